#include "Effects/Legacy/CLEDNumber.h"

#include <algorithm>

namespace {
// Frames of a digit strip: dark, then 0..9.
constexpr int32_t c_maxDigit = 9;
} // namespace

void CLEDNumber::SetDigit(int32_t i_digit, bool i_update)
{
    // A symbol the strip has no frame for is never asked of it.
    m_digit = std::clamp(i_digit, 0, c_maxDigit);
    m_frame = m_digit + 1;
    if (i_update)
        UpdateFromControl();
}

void CLEDNumber::Clear(bool i_update)
{
    SetDigit(0, false);
    SetBlank(true);
    if (i_update)
        UpdateFromControl();
}

void CLEDNumber::SetBlank(bool i_blank)
{
    m_frame = i_blank ? 0 : m_digit + 1;
}

int32_t CLEDNumber::GetDigit()
{
    return m_frame == 0 ? -1 : m_digit;
}
