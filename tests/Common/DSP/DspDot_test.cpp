#include "Common/DSP/DspDot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Against a plain running sum, for every length up to past the longest
// kernel (so every tail length and vector count is met), on data of mixed
// sign and magnitude: equal within rounding of the summed magnitudes.
TEST(DspDot, MatchesAPlainSumForEveryLength)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> a(160), b(160), c(160);
    for (size_t k = 0; k < a.size(); ++k) {
        a[k] = dist(rng) * std::pow(10.0, 3.0 * dist(rng));
        b[k] = dist(rng);
        c[k] = dist(rng) * 1e-3;
    }
    for (int32_t n = 0; n <= 150; ++n) {
        double plainB = 0.0, plainC = 0.0, scale = 0.0;
        for (int32_t k = 0; k < n; ++k) {
            plainB += a[size_t(k)] * b[size_t(k)];
            plainC += a[size_t(k)] * c[size_t(k)];
            scale += std::fabs(a[size_t(k)]);
        }
        const double tolerance = 1e-15 * (scale + 1.0) * 4.0;
        EXPECT_NEAR(DspDot(a.data(), b.data(), n), plainB, tolerance) << n;
        double y0 = -1.0, y1 = -1.0;
        DspDot2(a.data(), b.data(), c.data(), n, y0, y1);
        // The pair is the same sum twice, bit for bit.
        EXPECT_EQ(y0, DspDot(a.data(), b.data(), n)) << n;
        EXPECT_EQ(y1, DspDot(a.data(), c.data(), n)) << n;
        EXPECT_NEAR(y1, plainC, tolerance) << n;
    }
}

// A run of windows is each window's DspDot bit for bit, for every kernel
// length (every tail) and run length (every leftover past the groups of four).
TEST(DspDot, RunOfWindowsIsEachWindowsDot)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(300), k(150);
    for (double& v : x)
        v = dist(rng) * std::pow(10.0, 2.0 * dist(rng));
    for (double& v : k)
        v = dist(rng);
    for (int32_t n = 1; n <= 150; ++n)
        for (const int32_t outputs : {0, 1, 3, 4, 9, 150}) {
            std::vector<double> y(size_t(outputs) + 1, -7.0);
            DspDotRun(x.data(), k.data(), n, y.data(), outputs);
            for (int32_t i = 0; i < outputs; ++i)
                ASSERT_EQ(y[size_t(i)], DspDot(x.data() + i, k.data(), n)) << n << " " << i;
            EXPECT_EQ(y[size_t(outputs)], -7.0);  // nothing past the run
        }
}

TEST(DspDot, ZeroPaddedKernelsLeaveTheSumAlone)
{
    // A kernel padded with zeros past its taps reads two more samples and
    // must answer as the unpadded one would within rounding, whatever those
    // samples hold (finite).
    std::vector<double> x(32, 0.0), k(32, 0.0);
    for (size_t i = 0; i < 30; ++i) {
        x[i] = std::sin(double(i) * 0.7);
        k[i] = std::cos(double(i) * 0.3) / 30.0;
    }
    x[30] = 1e300;
    x[31] = -7.0;
    double plain = 0.0;
    for (size_t i = 0; i < 30; ++i)
        plain += x[i] * k[i];
    EXPECT_NEAR(DspDot(x.data(), k.data(), 32), plain, 1e-15);
}

}  // namespace
