#include "Common/DSP/DspFiniteInput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using limits = std::numeric_limits<float>;

TEST(DspFiniteInput, NonFiniteSamplesBecomeSilenceOrFullScaleAndFiniteOnesPass)
{
    const struct {
        float in;
        float out;
    } cases[] = {
        {limits::quiet_NaN(), 0.0f},
        {-limits::quiet_NaN(), 0.0f},
        {limits::signaling_NaN(), 0.0f},
        {limits::infinity(), 1.0f},
        {-limits::infinity(), -1.0f},
        // Finite samples pass untouched, beyond full scale too: clipping is
        // each engine's own business.
        {limits::max(), limits::max()},
        {-limits::max(), -limits::max()},
        {3.5f, 3.5f},
        {-0.25f, -0.25f},
        {limits::denorm_min(), limits::denorm_min()},
    };
    for (const auto& c : cases) {
        const float out = DspFiniteInput(c.in);
        EXPECT_TRUE(std::isfinite(out)) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    // The sign of a zero is kept.
    EXPECT_TRUE(std::signbit(DspFiniteInput(-0.0f)));
}

} // namespace
