// The drum tool's trigger list for a host standing in for the tool's window.
#include "Quanbury/DrumToolEntries.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "HostABI/DrumToolEntries.h"
#include "HostLibrary/ProcessEntryCall.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/SKbxContext.h"

namespace {

using namespace zovud;

// Turns infinities into NaN as well, so the host has one value to test for.
double Feature(float i_value)
{
    return std::isfinite(i_value) ? double(i_value) : std::numeric_limits<double>::quiet_NaN();
}

// Copies the drum tool's triggers, sorted by position, into the host's array. The count is the
// full number even when fewer fit: 50 triggers with a capacity of 20 write 20 and report 50. A
// first call with capacity 0 and a null array therefore gives the size to allocate.
int32_t GetTriggers(ZvProcess* i_process, ZvDrumTrigger* o_triggers, int32_t i_capacity, int32_t* o_count)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        auto* tool = dynamic_cast<CKBXAudioSuite*>(&p);
        if (!tool)
            return HostErr::kUnsupported;
        int32_t& count = RequireOut(o_count);
        if (i_capacity < 0 || (i_capacity > 0 && !o_triggers))
            return HostErr::kBadParam;
        CKbxEventManager* list = tool->Context().eventManager;
        // Sorting a copy leaves the tool's own list in its order. Without an event manager the
        // copy stays empty and the count is 0.
        std::vector<SKbxEvent> events;
        const int32_t stored = list ? list->GetCount(CKbxEventManager::e_mainList) : 0;
        for (int32_t k = 0; k < stored; ++k)
            events.push_back(list->GetEvent(k));
        // Stable, so triggers that compare equal keep their list order from call to call.
        std::stable_sort(events.begin(), events.end(), &TriggerPositionLess);
        count = int32_t(events.size());
        for (size_t k = 0; k < events.size() && k < size_t(i_capacity); ++k) {
            const SKbxEvent& e = events[k];
            ZvDrumTrigger& out = o_triggers[k];
            out.position = e.position;
            out.loudness = Feature(e.loudness);
            out.onset = Feature(e.onset);
            out.similarity = Feature(e.similarity);
            // Scales full velocity 32767 to 1.0; 16384 gives about 0.5.
            out.velocity = double(e.velocity) / 32767.0;
            out.included = e.IsIncluded() ? 1 : 0;
            out.userEdited = (e.flags & SKbxEvent::e_userEdited) != 0 ? 1 : 0;
        }
        return 0;
    });
}

} // namespace

void* FindDrumToolEntry(const char* i_name)
{
    // The caller must cast the pointer back to GetTriggers' exact signature before calling it.
    if (i_name && std::strcmp(i_name, ZV_ENTRY_GET_DRUM_TRIGGERS) == 0)
        return reinterpret_cast<void*>(&GetTriggers);
    return nullptr;
}
