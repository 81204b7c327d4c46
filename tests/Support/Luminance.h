#pragma once
// The relative luminance of a 0x..RRGGBB pixel word: its sRGB components
// decoded to linear light and weighted as the eye weighs them, so a test can
// say one pixel reads far darker than another.
#include <cmath>
#include <cstdint>

namespace testsupport {

inline double Luminance(uint32_t i_word)
{
    const auto linear = [](uint32_t i_byte) {
        const double c = double(i_byte & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(i_word >> 16) + 0.7152 * linear(i_word >> 8) + 0.0722 * linear(i_word);
}

} // namespace testsupport
