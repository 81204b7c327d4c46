#pragma once
// How the trigger views (the waveform overlay and the timelines) ask their
// window about triggers and edit them, and steer the mouse pointer while they
// do. Positions are sample positions of the analysed audio; ids are trigger
// ids. A missing position is c_kbxNoPosition.
#include <cstdint>

class IQGfxEventWaveformClient {
public:
    virtual ~IQGfxEventWaveformClient() = default;

    virtual bool HasEvents() = 0;
    // 0 when there is no trigger.
    virtual int32_t GetNearestEventId(int64_t i_position) = 0;
    virtual int64_t GetEventPosition(int32_t i_id) = 0;
    // Non-zero when the trigger was stored at its new position.
    virtual int32_t MoveEvent(int32_t i_id, int64_t i_position) = 0;
    // 0..1.
    virtual float GetEventVelocity(int32_t i_id) = 0;
    virtual void AdjustEventVelocity(int32_t i_id, float i_delta) = 0;
    virtual bool AddEventAt(int64_t i_position) = 0;
    virtual bool DeleteEvent(int32_t i_id) = 0;
    // Returns the kind asked for before.
    virtual int32_t SetCursor(int32_t i_kind, float i_x, float i_y) = 0;
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;
};
