/*
 * Keeps a trigger list in memory that the event calls search and edit by id, and that a marker
 * source summarises as the lowest and highest velocity in a range. Both classes work on the same
 * vector, so an edit made through the window shows in the next marker query. The marker source
 * holds only a reference, so the window must outlive it. The list is unsorted and is scanned from
 * the front.
 */
#pragma once
// A stand-in for the drum window as the trigger views see it: triggers with
// ids, positions and velocities (0..1), every edit and cursor request
// recorded, and a marker source answering the velocities in trigger-list
// units (0..32767).
#include "PQM/Source/Waveform/IQGfxEventWaveformClient.h"
#include "PQM/Source/Waveform/IZebDataSource.h"
#include "PQM/Source/Detector/SKbxEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class CFakeTriggerWindow : public IQGfxEventWaveformClient {
public:
    struct STrigger {
        int32_t id;
        int64_t position;
        float velocity;
    };
    struct SCursor {
        int32_t kind;
        float x, y;
    };

    std::vector<STrigger> triggers;
    std::vector<SCursor> cursors;
    // Holds the positions passed to AddEventAt; moves, velocity changes and deletions show only in
    // triggers.
    std::vector<int64_t> added;
    // Counts up with each added trigger and is not wound back by a deletion, so a deleted id is
    // not handed out again.
    int32_t nextId = 100;

    // The pointer goes into the vector, so it is good only until a trigger is added or deleted.
    // With duplicate ids the first one listed wins.
    STrigger* Find(int32_t i_id)
    {
        for (STrigger& trigger : triggers)
            if (trigger.id == i_id)
                return &trigger;
        return nullptr;
    }

    bool HasEvents() override { return !triggers.empty(); }
    // Returns 0 for an empty list, so a test should not use 0 as a trigger id. The strict
    // comparison keeps the earlier entry on a tie: with 100 and 200 listed in that order, 150
    // gives the trigger at 100.
    int32_t GetNearestEventId(int64_t i_position) override
    {
        const STrigger* best = nullptr;
        for (const STrigger& trigger : triggers)
            if (!best || std::llabs(trigger.position - i_position) < std::llabs(best->position - i_position))
                best = &trigger;
        return best ? best->id : 0;
    }
    int64_t GetEventPosition(int32_t i_id) override
    {
        const STrigger* trigger = Find(i_id);
        return trigger ? trigger->position : c_kbxNoPosition;
    }
    int32_t MoveEvent(int32_t i_id, int64_t i_position) override
    {
        STrigger* trigger = Find(i_id);
        if (!trigger)
            return 0;
        trigger->position = i_position;
        return 1;
    }
    float GetEventVelocity(int32_t i_id) override
    {
        const STrigger* trigger = Find(i_id);
        return trigger ? trigger->velocity : 0.0f;
    }
    // The sum is not clamped: 0.9 plus 0.3 leaves 1.2. An unknown id is ignored.
    void AdjustEventVelocity(int32_t i_id, float i_delta) override
    {
        if (STrigger* trigger = Find(i_id))
            trigger->velocity += i_delta;
    }
    bool AddEventAt(int64_t i_position) override
    {
        added.push_back(i_position);
        triggers.push_back(STrigger{nextId++, i_position, 0.5f});
        return true;
    }
    bool DeleteEvent(int32_t i_id) override
    {
        const auto before = triggers.size();
        triggers.erase(std::remove_if(triggers.begin(), triggers.end(),
                                      [i_id](const STrigger& i_t) { return i_t.id == i_id; }),
                       triggers.end());
        return triggers.size() != before;
    }
    // Answers with the kind of the previous request, or 1 before the first one.
    int32_t SetCursor(int32_t i_kind, float i_x, float i_y) override
    {
        const int32_t before = cursors.empty() ? 1 : cursors.back().kind;
        cursors.push_back(SCursor{i_kind, i_x, i_y});
        return before;
    }
    void HideCursor() override {}
    void ShowCursor() override {}
};

// The window's triggers as markers.
class CFakeMarkerSource : public IZebDataSource {
public:
    explicit CFakeMarkerSource(CFakeTriggerWindow& i_window) : m_window(i_window) {}
    int32_t GetSampleRate() override { return 0; }
    ZebDataBounds GetRange() override { return {0, INT64_MAX}; }
    double GetValue(int64_t, int32_t) override { return std::nan(""); }
    // The range is half-open, so a trigger at m_end is left out. A velocity of 0.5 gives 16383.5,
    // which rounds to 16384. With no trigger in range the answer stays as ZebMinMax constructs it.
    ZebMinMax GetMinMax(const ZebDataBounds& i_range) override
    {
        ZebMinMax answer;
        for (const auto& trigger : m_window.triggers) {
            if (trigger.position < i_range.m_start || trigger.position >= i_range.m_end)
                continue;
            const double v = std::round(trigger.velocity * 32767.0);
            answer.m_min = std::min(answer.m_min, v);
            answer.m_max = std::max(answer.m_max, v);
        }
        return answer;
    }

private:
    CFakeTriggerWindow& m_window;
};
