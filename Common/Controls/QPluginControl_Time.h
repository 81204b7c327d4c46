#pragma once
// A continuous control whose plain value is a time in seconds; a bare typed
// number means milliseconds.
#include "Common/Controls/QPluginControl_Continuous.h"

class QPluginControl_Time : public virtual QPluginControl_Continuous {
public:
    int32_t ValueFromString(const char* i_text) const override;

protected:
    QPluginControl_Time();
};
