#pragma once
// Zoned buttons (view kind "NoteValueButtons") whose first zone stands for a
// free setting: clicking it while free returns to the last note value chosen
// (step 4 before any). Zones run along the horizontal axis; mode and axis
// are not used.
#include "Effects/Legacy/CZonedButton.h"

class CNoteValueButtons : public CZonedButton {
public:
    static constexpr int32_t c_initialRemembered = 4;

    int32_t Click(const ZvEventRecord& i_event) override;
    int32_t GetRememberedStep() const { return m_remembered; }
    // The effect tells the buttons the note value it took (a free step,
    // 0, is not remembered).
    void SetRememberedStep(int32_t i_step)
    {
        if (i_step > 0)
            m_remembered = i_step;
    }

private:
    int32_t m_remembered = c_initialRemembered;
};
