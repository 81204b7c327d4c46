#pragma once
// The tape delay's numbers that the host engine and the DSP-card process
// share: ring sizes by rate class, the fractional-delay kernels, the head
// tables, the flutter filters and the DC-blocker pole.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr int32_t c_tapeDelayTaps = 30;           // interpolation taps N
constexpr int32_t c_tapeDelayPhases = 512;        // kernel phases (513 stored)
constexpr int32_t c_tapeDelayTableSize = (c_tapeDelayPhases + 1) * c_tapeDelayTaps;  // 15390
constexpr int32_t c_tapeDelayHeadEntries = 12;
constexpr int32_t c_tapeDelayCombCentre = c_tapeDelayTaps / 2 - 1;  // 14

// Rate class 0 below 51001 Hz, 1 below 102001 Hz, 2 below 204001 Hz; -1 for
// any other rate (including 0 and below).
int32_t TapeDelayRateClass(int32_t i_sampleRate);
// Record ring length M: 30, 42, 50 by class; 0 without a class.
int32_t TapeDelayRecordRingLength(int32_t i_sampleRate);
// Saturation over-sampling F: 3, 2, 1 by class; 0 without a class.
int32_t TapeDelayOversampling(int32_t i_sampleRate);
// Tape line length L = 2 fs + 33.
inline int32_t TapeDelayLineLength(int32_t i_sampleRate) { return 2 * i_sampleRate + 33; }

// 513 phases of 30 taps: the normalised windowed sinc of phase p of 512 with
// cut-off 0.96, every value scaled by 0.93. Tap k of phase p weights the
// sample k - 14 - p/512 from the kernel centre. Returns the value count.
int32_t TapeDelayBuildInterpolationTable(double* o_table);

// Head tables per tape position entry j (0 = longest delay): comb period in
// samples, head gain, low-clip gain. Mode 0 Vintage, 1 Retro, 2 Modern;
// tone 0 Normal, 1 Dark, 2 Bright.
void TapeDelayBuildHeadTables(double* o_period, double* o_headGain, double* o_clipGain, int32_t i_sampleRate,
                              int32_t i_mode, int32_t i_tone);

// A direct-form-I biquad y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct STapeDelayBiquad {
    double m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
};
// The flutter noise filters for the flutter frequency f at the filter rate
// (44100 when 0): a high-pass at f/4, Q 1, and a low-pass at f, Q 10.
STapeDelayBiquad TapeDelayFlutterHighPass(double i_frequency, float i_rate);
STapeDelayBiquad TapeDelayFlutterLowPass(double i_frequency, float i_rate);

// The DC-blocker pole e: exp(-100 pi / fs), exp(-60 pi / fs) in mode Modern.
double TapeDelayDCBlockerPole(int32_t i_sampleRate, bool i_modern);

// cubic(x) = 1.5 x - 0.5 x^3 and clamp to -1 .. 1 - 2^-23 (NaN gives 0).
// A maximum, a minimum and a mask rather than branches: the audio loop
// clamps at every stage, and a branch on a noisy signal near full scale
// mispredicts. The maximum gives -1 for NaN, the mask then 0.
inline double TapeDelayClamp(double i_x)
{
    constexpr double c_top = 0.99999988079071044921875;
#if defined(__SSE2__)
    const __m128d x = _mm_set_sd(i_x);
    const __m128d within = _mm_min_sd(_mm_max_sd(x, _mm_set_sd(-1.0)), _mm_set_sd(c_top));
    return _mm_cvtsd_f64(_mm_and_pd(within, _mm_cmpord_sd(x, x)));
#else
    if (i_x > c_top)
        return c_top;
    if (i_x >= -1.0)
        return i_x;
    return i_x < -1.0 ? -1.0 : 0.0;
#endif
}
inline double TapeDelayCubic(double i_x) { return 1.5 * i_x - 0.5 * i_x * i_x * i_x; }

// The saturation's state-variable filter at frequency f1, damping q and
// band feedback f2. Bs + (Ls q + Bs - us) f2, with the new Ls = Ls + f1 Bs
// put in, is Bs (1 + f2 + f1 q f2) + Ls q f2 - us f2 in the old states: one
// multiply-add from one Bs to the next, and each state reaches the other's
// next value in at most two, where writing it as the steps read takes a
// subtraction and three multiply-adds.
struct STapeDelaySaturationFilter {
    double m_f1, m_q, m_f2, m_qf2, m_bandGain;

    STapeDelaySaturationFilter(double i_f1, double i_q, double i_f2)
        : m_f1(i_f1), m_q(i_q), m_f2(i_f2), m_qf2(i_q * i_f2), m_bandGain(1.0 + i_f2 + i_f1 * m_qf2)
    {
    }
    // One step on the clamped input us: the low and band states move on,
    // the high output is returned. Always inline, so that it takes the
    // instruction set of the loop that calls it.
    [[gnu::always_inline]] inline double Step(double i_us, double& io_low, double& io_band) const
    {
        const double rest = io_band - i_us;
        const double fromLow = io_low * m_qf2 - i_us * m_f2;
        io_low += m_f1 * io_band;
        const double high = io_low * m_q + rest;
        io_band = m_bandGain * io_band + fromLow;
        return high;
    }
};

// The samples between a sample entering the tape delay and its echo, beyond
// the delay D (in samples) the tape line is read at: the head comb's direct
// tap lies 15 + trunc(P) samples back on the record ring (P the comb period
// of the head table at D), the saturation's up- and down-sampler add
// 24 - (F - 1) / F samples, the tone low-pass of coefficient c (1 - c) / c,
// and the read-back kernel's centre lies 14 samples after the read start. The
// delay control subtracts it, so an echo comes back at the time set (give or
// take the wow's swing).
double TapeDelayEchoPathSamples(int32_t i_sampleRate, double i_delaySamples, double i_toneCoefficient);
