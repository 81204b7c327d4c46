#pragma once
// What the drum tool's tests read back from the trigger list after a run,
// and the detection settings a run is made with.
#include "PQM/Source/CKBX.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Detector/SKbxEvent.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kbxtest {

inline std::vector<SKbxEvent> StoredEvents(CKbxEventManager& i_events)
{
    std::vector<SKbxEvent> events;
    for (int32_t k = 0; k < i_events.GetCount(CKbxEventManager::e_mainList); ++k)
        events.push_back(i_events.GetEvent(k));
    return events;
}

inline std::vector<int64_t> IncludedPositions(CKbxEventManager& i_events)
{
    std::vector<int64_t> positions;
    for (const SKbxEvent& e : StoredEvents(i_events))
        if (e.IsIncluded())
            positions.push_back(e.position);
    return positions;
}

// Equal records but for their ids, which are fresh in every run.
inline bool SameRecords(const std::vector<SKbxEvent>& i_a, const std::vector<SKbxEvent>& i_b)
{
    if (i_a.size() != i_b.size())
        return false;
    for (size_t k = 0; k < i_a.size(); ++k) {
        SKbxEvent a = i_a[k];
        SKbxEvent b = i_b[k];
        a.id = b.id = 0;
        if (std::memcmp(&a, &b, sizeof a) != 0)
            return false;
    }
    return true;
}

// The detection controls at their defaults, handed to the plug-in object as
// the shell would.
inline void SetDetectionDefaults(CKBX& io_plugIn)
{
    for (auto [index, value] : {std::pair{CKBX::e_minLength, 0.016}, {CKBX::e_filtering, 1.0},
                                {CKBX::e_loudness, 1.0}, {CKBX::e_sensitivity, 1.0},
                                {CKBX::e_compression, 0.5}, {CKBX::e_level, 0.6}})
        io_plugIn.OnControlValueChanged(index, nullptr, value);
}

} // namespace kbxtest
