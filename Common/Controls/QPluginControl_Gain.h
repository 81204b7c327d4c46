#pragma once
// A continuous control whose plain value is a linear gain, shown and typed
// in decibels.
#include "Common/Controls/QPluginControl_Continuous.h"

class QPluginControl_Gain : public virtual QPluginControl_Continuous {
public:
    static constexpr int32_t c_gainControlFlag = 8;

    int32_t QueryControlFlag() const override { return c_gainControlFlag; }
    int32_t ValueFromString(const char* i_text) const override;
    void GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const override;

protected:
    QPluginControl_Gain();
};
