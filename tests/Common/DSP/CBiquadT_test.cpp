/*
 * Checks a second-order filter section against reference designs. Coefficients are loaded first,
 * then a unit impulse is run through Process, and the Fourier transform of the output is compared
 * with the response the design formulas give. The section remembers two past inputs and two past
 * outputs between calls, so a measurement has to start on a fresh or reset section.
 */
#include "Common/DSP/CBiquadT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Common/DSP/DspReference.h"

namespace {

using dspref::BiquadKind;
using dspref::Complex;

// Five values are enough because the set is already divided by a0, which is therefore 1.
CBiquadT<double> MakeSection(const dspref::Coefficients& i_c)
{
    CBiquadT<double> section;
    section.SetCoefficients(i_c.b0, i_c.b1, i_c.b2, i_c.a1, i_c.a2);
    return section;
}

// The section must be at rest on entry, or the tail of earlier input is added to the response. It
// is left holding the history of this run.
std::vector<double> ImpulseResponse(CBiquadT<double>& io_section, size_t i_length)
{
    std::vector<double> h(i_length);
    for (size_t i = 0; i < i_length; ++i)
        h[i] = io_section.Process(i == 0 ? 1.0 : 0.0);
    return h;
}

TEST(CBiquadT, NewSectionPassesInputUnchanged)
{
    CBiquadT<double> section;
    EXPECT_EQ(section.m_sampleRate, 0.0f);
    // Exact equality shows that no earlier sample leaks in: 1e-30 and the values around it must
    // come out without any residue.
    for (double x : {0.5, -1.25, 3.0, 0.0, 1e-30, -7.0})
        EXPECT_EQ(section.Process(x), x);
}

TEST(CBiquadT, ResetClearsHistoryButKeepsCoefficients)
{
    const auto c = dspref::Cookbook(BiquadKind::LowPass, 1000.0, 0.7071, 48000.0);
    CBiquadT<double> used = MakeSection(c);
    // These samples leave nonzero history behind, without which the checks after Reset would prove
    // nothing.
    for (int i = 0; i < 37; ++i)
        used.Process(std::sin(0.3 * i));
    used.Reset();
    EXPECT_EQ(used.m_x1, 0.0);
    EXPECT_EQ(used.m_x2, 0.0);
    EXPECT_EQ(used.m_y1, 0.0);
    EXPECT_EQ(used.m_y2, 0.0);

    // With equal coefficients and cleared history both sections do the same arithmetic, so their
    // outputs are compared without a tolerance.
    CBiquadT<double> fresh = MakeSection(c);
    for (int i = 0; i < 50; ++i) {
        const double x = std::cos(0.17 * i);
        EXPECT_EQ(used.Process(x), fresh.Process(x));
    }
}

// One filter design: f0 and fs are in Hz, and q sets the damping.
struct DesignCase {
    BiquadKind kind;
    double f0, q, fs;
};

class CBiquadTResponse : public ::testing::TestWithParam<DesignCase> {};

// The section, loaded with a textbook coefficient set, must realise the
// analogue prototype at the pre-warped frequencies (checked through the
// Fourier transform of its impulse response, phase included), and its whole
// magnitude response must be the one its coefficients define.
TEST_P(CBiquadTResponse, ImpulseResponseSpectrumMatchesTextbookDesign)
{
    const DesignCase& d = GetParam();
    const auto c = dspref::Cookbook(d.kind, d.f0, d.q, d.fs);
    CBiquadT<double> section = MakeSection(c);

    constexpr size_t kLength = 16384;
    const std::vector<double> h = ImpulseResponse(section, kLength);
    // The response is endless in theory and is cut here. A tail that had not died away would
    // appear as an error in the spectrum and not as the wrong length it really is.
    ASSERT_LT(std::abs(h[kLength - 1]), 1e-12) << "impulse response has not decayed";

    std::vector<Complex> spectrum(h.begin(), h.end());
    dspref::Fft(spectrum);
    // The impulse response is real, so the bins above the middle mirror those below it and need no
    // check. Taking every seventh bin still covers the range up to half the sample rate.
    for (size_t k = 0; k <= kLength / 2; k += 7) {
        const double w = 2.0 * dspref::kPi * double(k) / double(kLength);
        EXPECT_NEAR(std::abs(spectrum[k]), std::abs(dspref::BiquadResponse(c, w)), 1e-9)
            << "bin " << k;
    }

    // Some of these frequencies pass fs / 2: five times 12000 is 60000 at a rate of 44100. The
    // transform of a sampled signal repeats every fs, so the comparison needs a reference that
    // repeats likewise.
    for (double ratio : {0.0, 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0}) {
        const double f = d.f0 * ratio;
        const double w = 2.0 * dspref::kPi * f / d.fs;
        const Complex measured = dspref::Dtft(h.data(), h.size(), w);
        const Complex expected = dspref::AnalogResponse(d.kind, f, d.f0, d.q, d.fs);
        // Comparing real and imaginary parts separately catches phase errors that a magnitude
        // check would miss.
        EXPECT_NEAR(measured.real(), expected.real(), 1e-9) << "f = " << f;
        EXPECT_NEAR(measured.imag(), expected.imag(), 1e-9) << "f = " << f;
    }
}

TEST_P(CBiquadTResponse, KeyPointsOfTheResponse)
{
    const DesignCase& d = GetParam();
    CBiquadT<double> section = MakeSection(dspref::Cookbook(d.kind, d.f0, d.q, d.fs));
    const std::vector<double> h = ImpulseResponse(section, 16384);
    auto gain = [&](double f) {
        return std::abs(dspref::Dtft(h.data(), h.size(), 2.0 * dspref::kPi * f / d.fs));
    };
    // The bilinear transform puts infinite analogue frequency at fs / 2, so the limits of the
    // analogue curve can be tested there directly.
    const double dc = gain(0.0), atF0 = gain(d.f0), nyquist = gain(d.fs / 2.0);
    switch (d.kind) {
    case BiquadKind::LowPass:
        EXPECT_NEAR(dc, 1.0, 1e-9);
        // At f0 the terms s^2 and 1 cancel and only s / Q remains, so the gain equals Q: 2.5 for
        // the second low-pass case.
        EXPECT_NEAR(atF0, d.q, 1e-9);
        EXPECT_NEAR(nyquist, 0.0, 1e-9);
        break;
    case BiquadKind::HighPass:
        EXPECT_NEAR(dc, 0.0, 1e-9);
        EXPECT_NEAR(atF0, d.q, 1e-9);
        EXPECT_NEAR(nyquist, 1.0, 1e-9);
        break;
    case BiquadKind::BandPass:
        EXPECT_NEAR(dc, 0.0, 1e-9);
        // The band-pass is scaled to a peak of 1 whatever its Q.
        EXPECT_NEAR(atF0, 1.0, 1e-9);
        EXPECT_NEAR(nyquist, 0.0, 1e-9);
        break;
    case BiquadKind::AllPass: {
        for (double f : {0.0, d.f0 / 3.0, d.f0, 3.0 * d.f0, d.fs / 2.0})
            EXPECT_NEAR(gain(f), 1.0, 1e-9) << "f = " << f;
        const Complex atCut =
            dspref::Dtft(h.data(), h.size(), 2.0 * dspref::kPi * d.f0 / d.fs);
        // Rounding decides whether arg returns plus or minus pi on the negative real axis, hence
        // the absolute value.
        EXPECT_NEAR(std::abs(std::arg(atCut)), dspref::kPi, 1e-9);  // -180 degrees at f0
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Textbook, CBiquadTResponse,
    ::testing::Values(DesignCase{BiquadKind::LowPass, 1000.0, 0.7071067811865476, 48000.0},
                      DesignCase{BiquadKind::LowPass, 12000.0, 2.5, 44100.0},
                      DesignCase{BiquadKind::HighPass, 120.0, 0.8, 44100.0},
                      DesignCase{BiquadKind::HighPass, 5000.0, 0.5, 96000.0},
                      DesignCase{BiquadKind::BandPass, 2000.0, 4.0, 48000.0},
                      DesignCase{BiquadKind::BandPass, 300.0, 0.9, 44100.0},
                      DesignCase{BiquadKind::AllPass, 800.0, 0.7071067811865476, 44100.0},
                      DesignCase{BiquadKind::AllPass, 9000.0, 3.0, 88200.0}),
    [](const ::testing::TestParamInfo<DesignCase>& i_info) {
        // Each kind occurs twice, so the index is added to give the unique names GoogleTest
        // requires.
        return dspref::KindName(i_info.param.kind) + std::to_string(i_info.index);
    });

}  // namespace
