/*
 * Checks how an FIR kernel is designed from a cascade of second-order sections. The tests set the
 * sample rate, load coefficients made for the rate the sections then run at, and call Process. The
 * cascade's impulse response is filtered again backwards, which cancels its phase and squares its
 * magnitude, and the resulting lags are mirrored around the kernel's centre. Below 50 kHz this is
 * done at twice the rate and then decimated through a half-band kernel. Independent versions of
 * both paths serve as references.
 */
#include "Common/DSP/CPrototypeFIR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Common/DSP/DspReference.h"

namespace {

using dspref::BiquadKind;

// Zero-phase lag sequence of a cascade computed from scratch: impulse
// response over m samples, then filtered backwards through fresh sections.
std::vector<double> ZeroPhaseLags(const std::vector<dspref::Coefficients>& i_cascade,
                                  double i_impulse, size_t i_m)
{
    // Sections work in place, one after another, each starting from zero history and reading what
    // the previous one wrote.
    auto run = [&](std::vector<double>& io_x, bool i_backwards) {
        for (const auto& c : i_cascade) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (size_t s = 0; s < io_x.size(); ++s) {
                double& v = io_x[i_backwards ? io_x.size() - 1 - s : s];
                const double y = c.b0 * v + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
                // The input has to enter the history before v is overwritten by the output,
                // because v refers to the buffer itself.
                x2 = x1, x1 = v, y2 = y1, y1 = y;
                v = y;
            }
        }
    };
    std::vector<double> x(i_m, 0.0);
    x[0] = i_impulse;
    run(x, false);
    // The backward pass turns the response into its autocorrelation: h = {1, 0.5} gives 1.25 at
    // lag 0 and 0.5 at lag 1. The impulse height enters once, so the result scales linearly with
    // it.
    run(x, true);
    return x;
}

// The kernel a decimating design must give: the mirrored lag sequence at
// twice the rate through the 52-tap half-band kernel, tap i centred on
// lag n - 2 - 2i.
std::vector<double> DecimatedReference(const std::vector<double>& i_lags, int32_t i_n)
{
    std::vector<double> out(static_cast<size_t>(i_n));
    for (int32_t i = 0; i < i_n; ++i) {
        double sum = 0.0;
        for (int32_t j = 0; j < 52; ++j) {
            // t runs from -25 to 26 and is 0 at j = 25, where the window argument is 26, the
            // middle of 52.
            const double t = double(j) - 25.0;
            const double d = dspref::Blackman(t + 26.0, 52.0) * dspref::Sinc(0.5 * t);
            // Negative lags read their mirror image through abs. For n = 64, tap 31 and j = 25 the
            // lag is 64 + 23 - 62 - 25 = 0, which makes tap n / 2 - 1 the centre.
            const int64_t lag = std::abs(int64_t(i_n) + 23 - 2 * i - j);
            sum += d * i_lags[size_t(lag)];
        }
        out[size_t(i)] = sum;
    }
    return out;
}

// The cascade must not be longer than the section count: an index out of range returns the shared
// fallback section, whose coefficients would then be overwritten.
void LoadCascade(CPrototypeFIR& io_fir, const std::vector<dspref::Coefficients>& i_cascade)
{
    for (size_t s = 0; s < i_cascade.size(); ++s) {
        const auto& c = i_cascade[s];
        io_fir.GetSection(uint32_t(s)).SetCoefficients(c.b0, c.b1, c.b2, c.a1, c.a2);
    }
}

// Discards what Process writes to standard error. GoogleTest allows one such capture at a time, so
// callers must not hold one open.
std::vector<double> Design(CPrototypeFIR& io_fir, int32_t i_n, double i_impulse)
{
    std::vector<double> kernel(static_cast<size_t>(i_n));
    ::testing::internal::CaptureStderr();
    io_fir.Process(kernel.data(), i_n, i_impulse);
    ::testing::internal::GetCapturedStderr();
    return kernel;
}

TEST(CPrototypeFIR, SectionsAndSampleRates)
{
    CPrototypeFIR fir(2);
    // Before any SetSampleRate call the getter gives 44100 itself, whereas setting 44100
    // explicitly gives the doubled 88200.
    EXPECT_EQ(fir.GetSampleRate(), 44100.0f);
    EXPECT_EQ(fir.GetSectionCount(), 2);
    // Fresh sections pass their input.
    EXPECT_EQ(fir.GetSection(0).m_b0, 1.0);
    EXPECT_EQ(fir.GetSection(1).m_a2, 0.0);
    // Out of range: one shared default section, never a real one.
    CBiquadT<double>& fallback = fir.GetSection(2);
    EXPECT_EQ(&fir.GetSection(0xFFFFFFFFu), &fallback);
    EXPECT_NE(&fallback, &fir.GetSection(0));
    EXPECT_NE(&fallback, &fir.GetSection(1));

    fir.SetSampleRate(44100);
    EXPECT_EQ(fir.GetSampleRate(), 88200.0f);
    EXPECT_EQ(fir.GetSection(0).m_sampleRate, 88200.0f);
    EXPECT_EQ(fir.GetSection(1).m_sampleRate, 88200.0f);
    fir.SetSampleRate(96000);
    EXPECT_EQ(fir.GetSampleRate(), 96000.0f);
    EXPECT_EQ(fir.GetSection(1).m_sampleRate, 96000.0f);
    // The switch lies exactly at 50000: 49999 is doubled to 99998, while 50000 is kept.
    fir.SetSampleRate(49999);
    EXPECT_EQ(fir.GetSampleRate(), 99998.0f);
    fir.SetSampleRate(50000);
    EXPECT_EQ(fir.GetSampleRate(), 50000.0f);

    CPrototypeFIR none(0);
    EXPECT_EQ(none.GetSectionCount(), 0);
    // With no sections even index 0 is out of range, so both lookups return the same fallback.
    EXPECT_EQ(&none.GetSection(0), &none.GetSection(1));
}

TEST(CPrototypeFIR, PlainPathFoldsTheLagsAroundTheCentre)
{
    const std::vector<dspref::Coefficients> cascade = {
        dspref::Cookbook(BiquadKind::LowPass, 9000.0, 0.7, 96000.0)};
    CPrototypeFIR fir(1);
    fir.SetSampleRate(96000);
    LoadCascade(fir, cascade);
    // The design runs ten kernel lengths of response.
    std::vector<double> lags = ZeroPhaseLags(cascade, 0.5, 40);
    double four[4];
    fir.Process(four, 4, 0.5);
    // The centre is tap 4 / 2 - 1 = 1, so the lags run 1, 0, 1, 2 and the right side is one tap
    // longer.
    EXPECT_NEAR(four[0], lags[1], 1e-15);
    EXPECT_NEAR(four[1], lags[0], 1e-15);
    EXPECT_NEAR(four[2], lags[1], 1e-15);
    EXPECT_NEAR(four[3], lags[2], 1e-15);

    // The lags are computed again because five taps use 50 samples of response, and the cut-off
    // point affects the values.
    lags = ZeroPhaseLags(cascade, 0.5, 50);
    double five[5];
    fir.Process(five, 5, 0.5);
    // Integer division keeps the centre at tap 1 for five taps, so the extra tap goes to the
    // right.
    const size_t order[] = {1, 0, 1, 2, 3};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(five[i], lags[order[i]], 1e-15) << i;
}

struct KernelCase {
    int32_t rate;
    int32_t taps;
};

class CPrototypeFIRKernel : public ::testing::TestWithParam<KernelCase> {};

// The kernel is linear phase about tap n/2 - 1 and its response is
// amplitude x |H|^2 of the cascade at the sections' own rate.
TEST_P(CPrototypeFIRKernel, ResponseIsAmplitudeTimesSquaredMagnitude)
{
    const KernelCase& kc = GetParam();
    CPrototypeFIR fir(2);
    fir.SetSampleRate(kc.rate);
    // Two rates are in play: the sections are designed at this one, 88200 for a requested 44100,
    // while the finished kernel is evaluated at the requested rate.
    const double fs = fir.GetSampleRate();
    const std::vector<dspref::Coefficients> cascade = {
        dspref::Cookbook(BiquadKind::LowPass, 6000.0, 0.7071, fs),
        dspref::Cookbook(BiquadKind::HighPass, 2000.0, 0.6, fs)};
    LoadCascade(fir, cascade);
    constexpr double kAmplitude = 0.47315;
    const std::vector<double> kernel = Design(fir, kc.taps, kAmplitude);

    // Phase is measured from the centre tap, so a symmetric kernel gives a real response and the
    // imaginary part should vanish.
    const double centre = double(kc.taps / 2 - 1);
    for (double f : {0.0, 500.0, 2000.0, 4000.0, 6000.0, 9000.0, 12000.0}) {
        const auto response = dspref::Dtft(kernel.data(), kernel.size(),
                                           2.0 * dspref::kPi * f / double(kc.rate), centre);
        // std::norm returns the squared magnitude, which is what one forward and one backward pass
        // produce.
        double h2 = 1.0;
        for (const auto& c : cascade)
            h2 *= std::norm(dspref::BiquadResponse(c, 2.0 * dspref::kPi * f / fs));
        EXPECT_NEAR(response.real(), kAmplitude * h2, 5e-4) << "f = " << f;
        EXPECT_NEAR(response.imag(), 0.0, 5e-4) << "f = " << f;
    }
}

// Tap counts grow with the rate, so each kernel spans about 1.45 ms. Two rates take the decimating
// path and two the plain one.
INSTANTIATE_TEST_SUITE_P(Rates, CPrototypeFIRKernel,
                         ::testing::Values(KernelCase{44100, 64}, KernelCase{48000, 70},
                                           KernelCase{96000, 140}, KernelCase{192000, 280}));

// Below 50 kHz the kernel is the decimated twice-rate design; short kernels
// (fewer taps than the decimator) read the mirrored lags instead of running
// off the front of the design buffer.
TEST(CPrototypeFIR, DecimatingPathForEveryLengthIncludingShortOnes)
{
    CPrototypeFIR fir(2);
    fir.SetSampleRate(44100);
    const std::vector<dspref::Coefficients> cascade = {
        dspref::Cookbook(BiquadKind::BandPass, 5000.0, 1.2, 88200.0),
        dspref::Cookbook(BiquadKind::AllPass, 2000.0, 0.9, 88200.0)};
    LoadCascade(fir, cascade);
    // The lengths are odd and even and lie on both sides of 26, half the decimator's length.
    for (int32_t n : {1, 2, 3, 4, 7, 8, 25, 26, 27, 28, 51, 64}) {
        const std::vector<double> kernel = Design(fir, n, 0.8);
        // The farthest lag read by the reference is n + 26, at the last tap with j = 51, so n + 27
        // samples are needed. For n = 1 that is 28, where ten kernel lengths would give only 10.
        const size_t m = size_t(std::max(10 * n, n + 27));
        const std::vector<double> expected = DecimatedReference(ZeroPhaseLags(cascade, 0.8, m), n);
        for (int32_t i = 0; i < n; ++i)
            EXPECT_NEAR(kernel[size_t(i)], expected[size_t(i)], 1e-13) << "n " << n << " tap " << i;
    }
}

TEST(CPrototypeFIR, PassThroughCascadeGivesACentredImpulse)
{
    for (int32_t rate : {44100, 96000}) {
        CPrototypeFIR fir(0);
        fir.SetSampleRate(rate);
        // Even lengths matter at the low rate: tap i is centred on lag n - 2 - 2i, which reaches 0
        // only for even n. The other taps then fall on zeros of the half-band kernel; an odd n
        // would spread the impulse.
        for (int32_t n : {4, 10, 64}) {
            const std::vector<double> kernel = Design(fir, n, 0.25);
            for (int32_t i = 0; i < n; ++i)
                EXPECT_NEAR(kernel[size_t(i)], i == n / 2 - 1 ? 0.25 : 0.0, 1e-15)
                    << rate << " n " << n << " tap " << i;
        }
    }
}

// A high rate after a low one must design at the plain rate, not decimate a
// kernel whose sections no longer run at twice the rate.
TEST(CPrototypeFIR, HighRateAfterLowRateUsesThePlainPath)
{
    const auto lp = dspref::Cookbook(BiquadKind::LowPass, 3000.0, 0.8, 96000.0);
    CPrototypeFIR reused(1), fresh(1);
    reused.SetSampleRate(44100);
    reused.SetSampleRate(96000);
    fresh.SetSampleRate(96000);
    LoadCascade(reused, {lp});
    LoadCascade(fresh, {lp});
    // Both objects must do identical arithmetic, so the kernels are compared exactly. Anything
    // left over from the first rate would show.
    EXPECT_EQ(Design(reused, 140, 1.0), Design(fresh, 140, 1.0));
}

TEST(CPrototypeFIR, ProcessFloatConvertsTheDoubleKernel)
{
    CPrototypeFIR fir(1);
    fir.SetSampleRate(48000);
    const auto c = dspref::Cookbook(BiquadKind::LowPass, 7000.0, 0.7, 96000.0);
    LoadCascade(fir, {c});
    const std::vector<double> reference = Design(fir, 70, 0.6);
    for (int32_t n : {70, 16, 70}) {  // grows, then reuses its scratch
        std::vector<float> kernel(size_t(n), -1.0f);
        ::testing::internal::CaptureStderr();
        fir.ProcessFloat(kernel.data(), n, 0.6);
        ::testing::internal::GetCapturedStderr();
        if (n == 70) {
            // The float kernel is the double kernel rounded once, so equality is exact even after
            // the shorter run in between.
            for (int32_t i = 0; i < n; ++i)
                EXPECT_EQ(kernel[size_t(i)], float(reference[size_t(i)])) << i;
        }
    }
    float untouched = 3.0f;
    // A length of zero is allowed and writes nothing.
    fir.ProcessFloat(&untouched, 0, 1.0);
    EXPECT_EQ(untouched, 3.0f);
}

// The decimating design's per-tap lines are diagnostics: only when asked
// for, and then on standard error, never on standard output, which carries
// the command-line host's results.
TEST(CPrototypeFIR, TapDiagnosticsGoToStandardErrorOnlyWhenAsked)
{
    CPrototypeFIR fir(1);
    fir.SetSampleRate(44100);
    std::vector<double> kernel(6);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // A new object has diagnostics off, so this decimating design must be silent.
    fir.Process(kernel.data(), 6, 1.0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    fir.SetDiagnostics(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    fir.Process(kernel.data(), 6, 1.0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    std::istringstream lines(err);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test for the tap number.
        EXPECT_EQ(line.rfind(std::to_string(count) + ": ", 0), 0u) << line;
        // The printed value has limited decimals, hence the wide tolerance.
        EXPECT_NEAR(std::stod(line.substr(line.find(": ") + 2)), kernel[size_t(count)], 1e-5);
        ++count;
    }
    EXPECT_EQ(count, 6);

    CPrototypeFIR plain(1);
    // The flag alone prints nothing: at 96000 there is no decimation, and the lines belong to that
    // path.
    plain.SetDiagnostics(true);
    plain.SetSampleRate(96000);
    ::testing::internal::CaptureStderr();
    plain.Process(kernel.data(), 6, 1.0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
