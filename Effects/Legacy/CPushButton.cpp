/*
 * Picks a frame from step, press and effect state.
 */
#include "Effects/Legacy/CPushButton.h"

#include <algorithm>

#include "Effects/Legacy/PressAndAdvance.h"

void CPushButton::SetState(int32_t i_state)
{
    if (i_state == m_state)
        return;
    m_state = i_state;
    // Without this, an update at an unchanged index could skip the copy.
    ForgetShownFrame();
}

int32_t CPushButton::GetFrameIndex()
{
    const int32_t frames = GetFrameCount();
    if (frames < 1)
        return 0;
    int32_t index = GetStep();
    const int32_t steps = GetNumSteps();
    const bool pressed = IsHighlighted();
    // With 2 steps and 4 frames, step 1 shows frame 2, or 3 while pressed.
    if (int64_t(frames) == 2 * int64_t(steps))
        index = 2 * index + (pressed ? 1 : 0);
    else if (pressed && frames > steps)
        return frames - 1;
    const int32_t frame = index + (index == m_state ? 1 : 0);
    // Keeps the added state frame inside the strip.
    return std::min(frame, frames - 1);
}

int32_t CPushButton::Click(const ZvEventRecord&)
{
    PressAndAdvance(*this);
    return 0;
}
