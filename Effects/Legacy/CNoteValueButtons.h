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

private:
    int32_t m_remembered = c_initialRemembered;
};
