#pragma once
// The three-band equaliser's UI object: its editor is a 440 by 136 canvas
// with the background picture, one filmstrip knob per gain and a filmstrip
// meter of the first output.
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

#include <cstdint>

class CNB7UI : public CKelvoyPlugInUI {
public:
    static constexpr int32_t c_width = 440;
    static constexpr int32_t c_height = 136;

    void SetUIShell(IQPlugInUIShellInterface* i_shell) override;
};
