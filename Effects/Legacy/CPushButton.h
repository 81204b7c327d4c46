#pragma once
// A filmstrip button (view kind "CPushButton") that advances its control by
// one step on every release and shows a pressed look while held: with two
// frames per step, frame 2 x step (+1 pressed); otherwise, pressed, its last
// frame. A state set by the effect shows the frame after its step's.
#include <cstdint>

#include "Effects/Legacy/CZLibView.h"

class CPushButton : public CZLibView {
public:
    void SetState(int32_t i_state);
    int32_t GetState() const { return m_state; }

    int32_t GetFrameIndex() override;
    int32_t Click(const ZvEventRecord& i_event) override;

private:
    int32_t m_state = -1;
};
