/*
 * Checks the distortion's design functions against formulas written out independently in the
 * tests. The two kernel tests have BuildDistortionKernels fill an SDistortionKernels, then compare
 * its arrays tap by tap with ReferenceTap, or by their gain at chosen frequencies. The remaining
 * tests pass plain numbers to free functions and share no state, so their order does not matter.
 * Tight tolerances go with closed forms, wide ones with rounded figures.
 */
#include "Effects/Distortion/DistortionDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "Common/DSP/DspReference.h"

namespace {

constexpr double c_pi = std::numbers::pi;

// The windowed sinc written out from its textbook parts.
double ReferenceTap(int32_t i_k, int32_t i_phase, int32_t i_phases, int32_t i_taps, float i_cutoff)
{
    // Distance from the kernel's centre, which each phase shifts by a fraction of a sample. With
    // 64 taps and phase 0, t runs from -31 to 32, where the window falls to 0.42 - 0.5 + 0.08 = 0.
    const double t = double(i_k) - 0.5 * i_taps + 1.0 - double(i_phase) / double(i_phases);
    const double window = 0.42 + 0.5 * std::cos(2.0 * c_pi * t / i_taps) + 0.08 * std::cos(4.0 * c_pi * t / i_taps);
    return window * dspref::Sinc(double(i_cutoff) * t);
}

struct SKernelCase {
    const char* name;
    int32_t phases;
    int32_t taps;
    // Single precision, so the reference widens the same rounded number: 0.92f lies about 1.7e-8
    // from 0.92, far more than the 1e-12 tolerance.
    float cutoff;
    bool interpolator;  // scaled by the largest phase sum, else by the total
};

TEST(DistortionDesign, KernelsAreScaledWindowedSincs)
{
    SDistortionKernels kernels;
    BuildDistortionKernels(kernels);
    const SKernelCase cases[] = {
        {"up 2x71", 2, 71, 0.92f, true},
        {"up 4x8", 4, 8, float(21.0 / 22.0), true},
        {"decimator 64", 1, 64, 0.15f, false},
        {"decimator 142", 1, 142, 0.46f, false},
    };
    // Paired with cases by index, so both lists must keep the same order.
    const double* built[] = {kernels.m_up2x71, kernels.m_up4x8, kernels.m_decim64, kernels.m_decim142};
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        const SKernelCase& kc = cases[c];
        std::vector<double> ref(size_t(kc.phases * kc.taps));
        std::vector<double> sums(size_t(kc.phases), 0.0);
        for (int32_t p = 0; p < kc.phases; ++p)
            for (int32_t k = 0; k < kc.taps; ++k) {
                ref[size_t(p * kc.taps + k)] = ReferenceTap(k, p, kc.phases, kc.taps, kc.cutoff);
                sums[size_t(p)] += ref[size_t(p * kc.taps + k)];
            }
        // With one phase the largest sum is the total, so the same expression normalises the
        // decimators to unity gain at DC. With several phases, one common divisor preserves their
        // relative levels.
        const double scale = *std::max_element(sums.begin(), sums.end());
        for (size_t k = 0; k < ref.size(); ++k)
            EXPECT_NEAR(built[c][k], ref[k] / scale, 1e-12) << "tap " << k;
        // Every phase of an interpolator passes DC at no more than unity.
        for (int32_t p = 0; p < kc.phases; ++p) {
            double sum = 0.0;
            for (int32_t k = 0; k < kc.taps; ++k)
                sum += built[c][p * kc.taps + k];
            EXPECT_LE(sum, 1.0 + 1e-12);
            EXPECT_GT(sum, 0.95);
        }
    }
}

TEST(DistortionDesign, DecimatorsPassTheBandAndStopAboveIt)
{
    SDistortionKernels kernels;
    BuildDistortionKernels(kernels);
    // Cut-offs relative to the Nyquist frequency of the rate the taps run at.
    struct {
        const double* kernel;
        size_t taps;
        double cutoff;
    } const cases[] = {{kernels.m_decim142, 142, 0.46}, {kernels.m_decim64, 64, 0.15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps);
        // The argument is a fraction of Nyquist, so 1 maps to pi radians per sample. The highest
        // point probed is 2 * 0.46 = 0.92, still below Nyquist.
        const auto gain = [&](double i_relative) {
            return std::abs(dspref::Dtft(c.kernel, c.taps, c_pi * i_relative));
        };
        EXPECT_NEAR(gain(0.0), 1.0, 1e-12);
        EXPECT_NEAR(gain(c.cutoff * 0.4), 1.0, 0.01);
        EXPECT_NEAR(gain(c.cutoff), 0.5, 0.05);  // a windowed sinc's half-amplitude point
        EXPECT_LT(gain(c.cutoff * 2.0), 2e-3);  // well into the stop band
    }
}

TEST(DistortionDesign, WaveshaperFollowsItsRationalCurveAndSaturates)
{
    // Dividing by 1.0005 makes d + b equal 1, so the value at y = 1 reduces to 256 (a + c) = 256 *
    // 0.0405 / 23.0115, about 0.4506.
    const double a = 0.04 / 23.0 / 1.0005, b = 0.0005 / 1.0005, c = 0.0005 / 23.0 / 1.0005, d = 1.0 / 1.0005;
    for (double y : {0.0, 1e-6, 1e-4, 0.0005, 0.003, 0.02, 0.1, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(y);
        const double expected = 256.0 * y * (c * y + a) / (d * y + b);
        EXPECT_NEAR(DistortionWaveshape(y), expected, 1e-12);
        EXPECT_DOUBLE_EQ(DistortionWaveshape(-y), -DistortionWaveshape(y));
    }
    const double saturated = 256.0 * (c + a) / (d + b);
    EXPECT_NEAR(saturated, 0.4506, 1e-4);
    // The input has to be limited to 1 before the curve is applied, because the c * y term would
    // otherwise keep the output rising.
    for (double y : {1.0, 1.0001, 3.0, 1e9})
        EXPECT_NEAR(DistortionWaveshape(y), saturated, 1e-12);
    EXPECT_NEAR(DistortionWaveshape(-50.0), -saturated, 1e-12);
    // Small signals see a gain of 256 A / B, about 890.
    EXPECT_NEAR(DistortionWaveshape(1e-9) / 1e-9, 256.0 * a / b, 0.01);
}

TEST(DistortionDesign, RatesFollowTheLoopThatRuns)
{
    // The factor drops from 8 to 4 between 50000 and 88200 Hz. At 44100 Hz the working rate is 8 *
    // 44100 = 352800 Hz, and the DC coefficient 1 - 80 / 352800 is about 0.99977.
    struct {
        int32_t rate, factor, latency;
    } const cases[] = {{44100, 8, 77}, {48000, 8, 77}, {50000, 8, 77},      {88200, 4, 12},
                       {96000, 4, 12}, {176400, 4, 12}, {192000, 4, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(DistortionOverSampling(c.rate), c.factor);
        EXPECT_EQ(DistortionLatency(c.rate), c.latency);
        EXPECT_DOUBLE_EQ(DistortionWorkingRate(c.rate), double(c.factor) * c.rate);
        EXPECT_DOUBLE_EQ(DistortionDCCoefficient(c.rate), 1.0 - 80.0 / (double(c.factor) * c.rate));
    }
}

TEST(DistortionDesign, FeedbackCoefficients)
{
    for (double fw : {352800.0, 384000.0, 768000.0}) {
        SCOPED_TRACE(fw);
        const SDistortionFeedback k = DistortionFeedbackCoefficients(fw);
        // At 384000 Hz the exponent is (128 - 8) / 16 = 7.5, so k2 is about 0.00552 and k1 about
        // 0.99699.
        const double e = (128.0 - 64.0 * 48000.0 / fw) / 16.0;
        EXPECT_NEAR(k.m_k2, std::exp2(-e), 1e-15);
        EXPECT_NEAR(k.m_k1, 1.0 - k.m_k2 * std::exp2(-0.875), 1e-15);
        EXPECT_GT(k.m_k1, 0.99);
        EXPECT_LT(k.m_k1, 1.0);
    }
}

TEST(DistortionDesign, ControlMappingEnds)
{
    const SDistortionDrive low = DistortionDriveFromControl(1.0);
    EXPECT_NEAR(low.m_damping, 8.94, 0.005);
    EXPECT_NEAR(low.m_frequency, 6223.0, 1.0);
    EXPECT_NEAR(low.m_lowMix, 0.0431, 0.0001);
    EXPECT_NEAR(low.m_gain, 0.00301, 0.00001);
    EXPECT_DOUBLE_EQ(low.m_bias, -0.0002);
    const SDistortionDrive high = DistortionDriveFromControl(11.0);
    EXPECT_NEAR(high.m_damping, 0.800, 0.001);
    EXPECT_NEAR(high.m_frequency, 363.7, 0.1);
    EXPECT_NEAR(high.m_lowMix, 0.965, 0.001);
    EXPECT_NEAR(high.m_gain, 3.75, 0.005);
    // Values beyond the knob's range are taken at its ends.
    EXPECT_DOUBLE_EQ(DistortionDriveFromControl(-4.0).m_gain, low.m_gain);
    EXPECT_DOUBLE_EQ(DistortionDriveFromControl(40.0).m_gain, high.m_gain);

    // The three points lie on the exponent 1.3 + 0.18 (v - 1), which gives 2.2 at position 6. The
    // 1/256 is the reciprocal of the factor in the waveshaper's curve.
    EXPECT_NEAR(DistortionLevelFromControl(1.0), std::pow(10.0, 1.3) / 256.0, 1e-12);
    EXPECT_NEAR(DistortionLevelFromControl(11.0), std::pow(10.0, 3.1) / 256.0, 1e-12);
    EXPECT_NEAR(DistortionLevelFromControl(6.0), std::pow(10.0, 2.2) / 256.0, 1e-12);
}

TEST(DistortionDesign, ToneFilterIsABilinearLowPassAtTheKnobsCorner)
{
    const double fw = 352800.0;
    struct {
        double value, corner;
    } const cases[] = {{1.0, 500.0}, {6.0, 500.0 * std::pow(10.0, 0.785)}, {11.0, 500.0 * std::pow(10.0, 1.57)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const SDistortionTone tone = DistortionToneFromControl(c.value, fw);
        // H(z) = b0 (1 + z^-1) / (1 - a1 z^-1)
        const auto h = [&](double i_f) {
            const std::complex<double> z1 = std::polar(1.0, -2.0 * c_pi * i_f / fw);
            return std::abs(tone.m_b0 * (1.0 + z1) / (1.0 - tone.m_a1 * z1));
        };
        // Unity at DC ties the coefficients together: b0 = (1 - a1) / 2.
        EXPECT_NEAR(h(0.0), 1.0, 1e-12);
        // The bilinear transform without pre-warping puts the analogue corner
        // w at the digital frequency (Fw / pi) atan(w / 2 Fw).
        const double digitalCorner = fw / c_pi * std::atan(2.0 * c_pi * c.corner / (2.0 * fw));
        EXPECT_NEAR(h(digitalCorner), std::sqrt(0.5), 1e-9);
        // Warping grows with the corner: 18577 Hz lands near 18410 Hz, 0.9% low and just inside
        // the 1% allowed.
        EXPECT_NEAR(digitalCorner, c.corner, c.corner * 0.01);
    }
    EXPECT_NEAR(500.0 * std::pow(10.0, 1.57), 18577.0, 1.0);  // "about 18.6 kHz"
}

}  // namespace
