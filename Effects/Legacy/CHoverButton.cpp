/*
 * Chooses the filmstrip frame from the control's step and the hover state, which idle calls
 * refresh from the mouse position.
 */
#include "Effects/Legacy/CHoverButton.h"

#include <algorithm>

#include "Effects/Legacy/PressAndAdvance.h"
#include "Platform/EditorEvents.h"

int32_t CHoverButton::GetFrameIndex()
{
    const int32_t frames = GetFrameCount();
    if (frames < 1)
        return 0;
    // Step 1 while hovered gives frame 2 * 1 + 1 = 3; a shorter strip shows its last frame
    // instead.
    return std::min(2 * GetStep() + (m_hovered ? 1 : 0), frames - 1);
}

int32_t CHoverButton::Click(const ZvEventRecord&)
{
    PressAndAdvance(*this);
    return 0;
}

void CHoverButton::Idle(const ZvEventRecord& i_event)
{
    zovud::QDPoint mouse;
    zovud::GetMouse(&mouse);
    const zovud::QDRect& rect = GetViewRect();
    const bool hovered = mouse.h >= rect.left && mouse.h < rect.right && mouse.v >= rect.top && mouse.v < rect.bottom;
    if (hovered != m_hovered) {
        m_hovered = hovered;
        ForgetShownFrame();
        UpdateFromControl();
    }
    CZLibView::Idle(i_event);
}
