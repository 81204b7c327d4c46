#pragma once
// The distortion pedal's numbers that the host engine and the DSP-card
// process share: the waveshaper, the over-sampling factor and the rates that
// follow from it, the feedback-loop coefficients, the resampling kernels and
// the mapping of the four control values onto engine parameters.
//
// Every coefficient of the drive stage is designed for the working rate
// Fw = fs x N at which the stage actually runs: N = 8 up to 50 kHz and 4
// above (the two audio loops of the host engine).
#include <algorithm>
#include <cmath>
#include <cstdint>

// Waveshaper constants: w(y) = 256 y (C|y| + A) / (D|y| + B) on y in -1..1.
constexpr double c_distortionShapeA = 0.0017391304347826088 / 1.0005;  // 0.04 / 23
constexpr double c_distortionShapeB = 0.0005 / 1.0005;
constexpr double c_distortionShapeC = 2.173913043478261e-5 / 1.0005;  // 0.0005 / 23
constexpr double c_distortionShapeD = 1.0 / 1.0005;

// The rational waveshaper after its clip to -1..1; beyond the clip it gives
// +-256 (C + A) / (D + B), about 0.4506.
inline double DistortionWaveshape(double i_y)
{
    // Written as min, max and fabs; the empty statement hides the clipped
    // value from the optimiser, which would otherwise split off the clipped
    // case (a constant) behind two branches that a driven signal
    // mispredicts about every other sample. Inlined into the stage's loop,
    // GCC 12 still makes the lower bound a compare and a branch (in every
    // clone). Predicted, that branch keeps the maximum off the loop's
    // chain: a form without it (the bounds as SSE minimum and maximum)
    // made the pedal about 4 % slower.
    double y = std::min(std::max(i_y, -1.0), 1.0);
#if defined(__x86_64__)
    __asm__("" : "+x"(y));
#endif
    const double a = std::fabs(y);
    // The 256 scales the numerator's constants rather than y: scaling by a
    // power of two is exact, so this is the same double as 256 y (C a + A)
    // over the denominator, for one multiplication less.
    return y * (256.0 * c_distortionShapeC * a + 256.0 * c_distortionShapeA) /
           (c_distortionShapeD * a + c_distortionShapeB);
}

// Highest host rate that runs the 8x loop.
constexpr int32_t c_distortionLowRateLimit = 50000;

// N: 8 at rates up to 50 kHz, 4 above.
int32_t DistortionOverSampling(int32_t i_sampleRate);
// Fw = N x fs, in Hz.
double DistortionWorkingRate(int32_t i_sampleRate);
// The DC blocker's pole R = 1 - 80 / Fw.
double DistortionDCCoefficient(int32_t i_sampleRate);
// Delay of the resampling chain in host samples: 77 for the 8x loop, 12 for
// the 4x loop.
int32_t DistortionLatency(int32_t i_sampleRate);

// Feedback-loop coefficients at working rate Fw:
//   e = (128 - (48000 / Fw) 64) / 16,  k2 = 0.5^e,  k1 = 1 - k2 0.5^0.875.
struct SDistortionFeedback {
    double m_k1;
    double m_k2;
};
SDistortionFeedback DistortionFeedbackCoefficients(double i_workingRate);

// Windowed sinc of phase p of M over L taps (Blackman window centred on
// t = i - L/2 + 1 - p/M), not normalised; nothing for L < 1.
void DesignDistortionKernel(double* o_kernel, int32_t i_phase, int32_t i_phaseCount, int32_t i_taps, float i_cutoff);

// The four kernels of the resampling chain.
constexpr int32_t c_distortionUpTaps = 71;      // 2x interpolation at fs
constexpr int32_t c_distortionShortTaps = 8;    // 4x interpolation
constexpr int32_t c_distortionOverTaps = 64;    // decimation by 4
constexpr int32_t c_distortionDecimTaps = 142;  // decimation by 2

struct SDistortionKernels {
    double m_up2x71[2 * c_distortionUpTaps];     // phase p at 71p
    double m_up4x8[4 * c_distortionShortTaps];   // phase q at 8q
    double m_decim64[c_distortionOverTaps];
    double m_decim142[c_distortionDecimTaps];
};
// Interpolators are scaled by their largest per-phase tap sum, decimators to
// a tap sum of 1.
void BuildDistortionKernels(SDistortionKernels& o_kernels);

// Control mapping. Each control value is clamped to 1..11 and mapped
// linearly onto n in 0..1.
struct SDistortionDrive {
    double m_damping;    // q of the drive filter
    double m_frequency;  // its corner in Hz
    double m_lowMix;     // share of its low-pass output
    double m_gain;       // drive gain in front of the waveshaper
    double m_bias;
};
// 'driv': P = 1000 10^(2n) - 986.6; q = 10000/(P + 1200) + 0.7,
// f = 8.4e6/(P + 1400) + 280, m = 0.95 P/102000 + 0.043,
// gain = (P/66 + 1) / 400, bias -0.0002.
SDistortionDrive DistortionDriveFromControl(double i_value);

struct SDistortionTone {
    double m_a1;  // pole
    double m_b0;  // gain of both input taps
};
// 'filt': a bilinear one-pole low-pass at 500 10^(1.57 n) Hz for working
// rate Fw: w = 2 pi f, T = 2 Fw, a1 = (T - w)/(T + w), b0 = w/(T + w).
SDistortionTone DistortionToneFromControl(double i_value, double i_workingRate);

// 'levl': 10^(1.8 n + 1.3) / 256.
double DistortionLevelFromControl(double i_value);
