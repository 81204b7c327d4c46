#include "Common/DSP/DspWholeRootPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Common/DSP/DspFixedPoint.h"

namespace {

double Element(__m128d i_v, int i_index)
{
    double v[2];
    _mm_storeu_pd(v, i_v);
    return v[i_index];
}

// Both elements, scaled back, against the scalar root bit for bit (a -0
// would differ from +0 here); the pair's order kept.
void ExpectScalar(double i_a, double i_b, int64_t& io_mismatches)
{
    const __m128d r = DspWholeRootPair(_mm_set_pd(i_b * 281474976710656.0, i_a * 281474976710656.0));
    const double x[2] = {i_a, i_b};
    for (int e = 0; e < 2; ++e) {
        const double got = std::ldexp(Element(r, e), -24), want = DspFixedSqrt(x[e]);
        if (std::memcmp(&got, &want, sizeof got) != 0 && ++io_mismatches <= 5)
            ADD_FAILURE() << "x = " << x[e] << ": " << got << " against " << want;
    }
}

// The root answers alike for all t = trunc(x 2^48) strictly between two
// neighbouring squares, so the squares, their neighbours on both sides and
// arguments with a fraction (just below the next whole number, and a half),
// for every root up to 2^24, meet every answer and every rounding edge of
// the nearest-whole and nearest-odd grids.
TEST(DspWholeRootPair, MatchesTheScalarRootOnEveryInterval)
{
    int64_t mismatches = 0;
    for (int64_t s = 0; s <= (int64_t(1) << 24); ++s) {
        const double square = double(s * s);
        const double below = std::max(0.0, square - 1.0);
        ExpectScalar(std::ldexp(square, -48), std::ldexp(square + 1.0, -48), mismatches);
        ExpectScalar(std::ldexp(below, -48), std::ldexp(std::nextafter(square, 0.0), -48), mismatches);
        ExpectScalar(std::ldexp(square + 0.5, -48), std::ldexp(below + 0.5, -48), mismatches);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DspWholeRootPair, ArgumentsOutsideTheRangeAreHeldAsTheScalarHoldsThem)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[] = {0.0,   -0.0,        -1e-300, -4.0, -inf, nan, 1e-320, 1e-15, 3.6e-15, 0.25,
                            0.5,   1.0 - 1e-16, 1.0,     1.5,  1e30, inf};
    int64_t mismatches = 0;
    for (const double a : cases)
        for (const double b : cases)
            ExpectScalar(a, b, mismatches);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
