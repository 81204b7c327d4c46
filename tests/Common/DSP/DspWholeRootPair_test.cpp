#include "Common/DSP/DspWholeRootPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Common/DSP/DspFixedPoint.h"
#include "Common/DSP/DspWholeRootRounded.h"

namespace {

double Element(__m128d i_v, int i_index)
{
    double v[2];
    _mm_storeu_pd(v, i_v);
    return v[i_index];
}

// The two-wide whole root of x 2^48 scaled back by 2^-24, which is what
// DspFixedSqrt answers for x.
__m128d WholeRootPair(__m128d i_x)
{
    const __m128d r = DspWholeRootPair(_mm_mul_pd(i_x, _mm_set1_pd(281474976710656.0)));
    return _mm_mul_pd(r, _mm_set1_pd(1.0 / 16777216.0));
}

// The same with the SSE4.1 steps, built where they may run.
__attribute__((target("avx2"))) __m128d WholeRootPairRounded(__m128d i_x)
{
    const __m128d t = DspWholeRootArgumentRounded(_mm_mul_pd(i_x, _mm_set1_pd(281474976710656.0)));
    const __m128d r = DspWholeRootOfSquareRootRounded(_mm_sqrt_pd(t));
    return _mm_mul_pd(r, _mm_set1_pd(1.0 / 16777216.0));
}

// Both elements against the scalar root, bit for bit; the pair's order kept.
void ExpectScalar(__m128d (*i_root)(__m128d), double i_a, double i_b, int64_t& io_mismatches)
{
    const __m128d r = i_root(_mm_set_pd(i_b, i_a));
    if (Element(r, 0) != DspFixedSqrt(i_a) && ++io_mismatches <= 5)
        ADD_FAILURE() << "x = " << i_a;
    if (Element(r, 1) != DspFixedSqrt(i_b) && ++io_mismatches <= 5)
        ADD_FAILURE() << "x = " << i_b;
}

// The root answers alike for all t = trunc(x 2^48) strictly between two
// neighbouring squares, so the squares, their neighbours on both sides and
// arguments with a fraction (just below the next whole number, and a half),
// for every root up to 2^24, meet every answer and every rounding edge
// (the whole root's nearest-whole and nearest-odd grids among them).
void ExpectEveryInterval(__m128d (*i_root)(__m128d))
{
    int64_t mismatches = 0;
    for (int64_t s = 0; s <= (int64_t(1) << 24); ++s) {
        const double square = double(s * s);
        const double below = std::max(0.0, square - 1.0);
        ExpectScalar(i_root, std::ldexp(square, -48), std::ldexp(square + 1.0, -48), mismatches);
        ExpectScalar(i_root, std::ldexp(below, -48), std::ldexp(std::nextafter(square, 0.0), -48), mismatches);
        ExpectScalar(i_root, std::ldexp(square + 0.5, -48), std::ldexp(below + 0.5, -48), mismatches);
    }
    EXPECT_EQ(mismatches, 0);
}

void ExpectOutsideTheRange(__m128d (*i_root)(__m128d))
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[] = {0.0,  -0.0, -1e-300, -4.0, -inf, nan, 1e-320, 1e-15, 3.6e-15, 0.25, 0.5, 1.0 - 1e-16,
                            1.0,  1.5,  1e30,    inf};
    int64_t mismatches = 0;
    for (const double a : cases)
        for (const double b : cases)
            ExpectScalar(i_root, a, b, mismatches);
    EXPECT_EQ(mismatches, 0);
}

TEST(DspWholeRootPair, MatchesTheScalarRootOnEveryInterval)
{
    ExpectEveryInterval(WholeRootPair);
}

TEST(DspWholeRootPair, ArgumentsOutsideTheRangeAreHeldAsTheScalarHoldsThem)
{
    ExpectOutsideTheRange(WholeRootPair);
}

TEST(DspWholeRootRounded, MatchesTheScalarRootOnEveryInterval)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "the processor has no AVX2";
    ExpectEveryInterval(WholeRootPairRounded);
}

TEST(DspWholeRootRounded, ArgumentsOutsideTheRangeAreHeldAsTheScalarHoldsThem)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "the processor has no AVX2";
    ExpectOutsideTheRange(WholeRootPairRounded);
}

}  // namespace
