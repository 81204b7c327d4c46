#pragma once
// A filmstrip view (view kind "ToggleSwitch") whose click steps its control
// to the next value, back to the first after the last. Its strip holds one
// frame per step.
#include "Effects/Legacy/CZLibView.h"

class CToggleSwitch : public CZLibView {
public:
    int32_t Click(const ZvEventRecord& i_event) override;
};
