#pragma once
// A filmstrip button (view kind "CHoverButton") with two frames per step,
// plain and hovered: the hovered look follows the mouse on idle calls; a
// click advances the control by one step on the release.
#include "Effects/Legacy/CZLibView.h"

class CHoverButton : public CZLibView {
public:
    int32_t GetFrameIndex() override;
    int32_t Click(const ZvEventRecord& i_event) override;
    void Idle(const ZvEventRecord& i_event) override;
    bool IsHovered() const { return m_hovered; }

private:
    bool m_hovered = false;
};
