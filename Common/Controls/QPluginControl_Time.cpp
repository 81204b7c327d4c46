#include "Common/Controls/QPluginControl_Time.h"

// The shared continuous part is built by the concrete class.
QPluginControl_Time::QPluginControl_Time()
{
    m_unit = "s";
}

int32_t QPluginControl_Time::ValueFromString(const char* i_text) const
{
    return ValueToNormalized(ReadText(i_text, "ms"));
}
