/*
 * Gives controls a default that ignores changes and reports no flags, plus the bounded text copy
 * the subclasses share.
 */
#include "Common/Controls/QPluginControl.h"

#include <cstring>

void QPluginControl::SetDefaultNormalized(int32_t) {}

int32_t QPluginControl::GetHostFlag() const
{
    return 0;
}

int32_t QPluginControl::QueryControlFlag() const
{
    return 0;
}

void QPluginControl::CopyText(char* o_buffer, int32_t i_length, const char* i_text)
{
    if (o_buffer == nullptr || i_length < 0)
        return;
    const size_t length = i_text ? std::strlen(i_text) : 0;
    const size_t count = length < size_t(i_length) ? length : size_t(i_length);
    if (count > 0)
        std::memcpy(o_buffer, i_text, count);
    // The count is at most i_length, so the terminator still fits the i_length + 1 bytes.
    o_buffer[count] = '\0';
}
