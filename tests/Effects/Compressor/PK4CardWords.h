#pragma once
// How the compressor's DSP-card words carry their values, for tests that
// decode them (unit tests through the library's memory, end-to-end tests
// through the host simulator), and the one-pole coefficient from its
// definition that several of those values come from.
#include <cmath>
#include <numbers>

#include "tests/Support/CardWords.h"

namespace pk4_test {

// The compressor's writers clip at the ends of the word's range.
constexpr testsupport::WordFormat c_plainWord = testsupport::c_fraction24.Clipped();
// A biquad's b0, b1, b2 are written halved, a1 and a2 halved and negated.
constexpr testsupport::WordFormat c_feedForwardWord = c_plainWord.Scaled(0.5);
constexpr testsupport::WordFormat c_feedBackWord = c_plainWord.Scaled(0.5).Negated();
// The detector gain as -(k / 32), the output gain as gain / 64, the DC
// filter's input coefficient as c x 128.
constexpr testsupport::WordFormat c_compressWord = c_plainWord.Scaled(1.0 / 32.0).Negated();
constexpr testsupport::WordFormat c_outputWord = testsupport::c_fraction24.Scaled(1.0 / 64.0);
constexpr testsupport::WordFormat c_dcInputWord = c_plainWord.Scaled(128.0);
// Follower coefficients as 48-bit fractions of 8c.
constexpr testsupport::WordFormat c_followerEntry = testsupport::c_long48.Scaled(8.0);

// First words of the three sections in block 1 (one channel).
constexpr int32_t c_allPassWord = 0, c_lowPassWord = 7, c_highPassWord = 20;

// c(f): 1 - (y - sqrt(y^2 - 1)) with y = 2 - cos(2 pi f / rate).
inline double OnePoleReference(double i_frequency, double i_rate)
{
    const double y = 2.0 - std::cos(2.0 * std::numbers::pi * i_frequency / i_rate);
    return 1.0 - (y - std::sqrt(y * y - 1.0));
}

} // namespace pk4_test
