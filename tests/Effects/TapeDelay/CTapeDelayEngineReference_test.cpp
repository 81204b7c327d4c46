// The tape delay engine against its loop written out plainly: every read a
// running sum in tap order over a ring indexed modulo its length, the
// over-sampler a direct convolution of its newest inputs. Every stage of the
// loop is at work (comb, tone, DC blockers, compressor, wow and flutter,
// three saturation bands, quantiser and hiss, feedback), over noise,
// impulses and full-scale signals at the three rate classes.
#include "Effects/TapeDelay/CTapeDelayEngine.h"

#include "Common/DSP/CUpDownSampler.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/TapeDelay/TapeDelayDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// One set of values drives both sides of the comparison: Configure hands it to the engine's
// setters and CPlainTapeDelay copies it. A field added here has to reach both, or the outputs
// part. The delay is kept in seconds so that one setting suits any rate: 0.35 is 15435 samples at
// 44100.
struct SSettings {
    double comb = 0.4;
    int32_t mode = 0, tone = 1;
    double toneLowPass = 0.6;
    double compThreshold = 0.3, makeup = 1.4, compDrive = 1.5;
    double am = 0.1;
    double wowDepth = 2.0, flutterDepth = 0.5, flutterFrequency = 210.0;
    double hissCoeff = 0.2, hissLevel = 0.001;
    int32_t bits = 13;
    double d1 = 0.8, b1 = 0.05, g1 = 0.9;
    double d2 = 0.6, b2 = 0.02, g2 = 0.5;
    double d3 = 0.4, o3 = 0.01, g3 = 0.3;
    double recordGain = 1.2, inputGain = 0.9, outputGain = 1.0;
    double wet = 0.5, dry = 0.7, send = 0.8, feedback = 0.6;
    double glide = 0.001;
    double delayFraction = 0.35;  // of a second
};

// The limits come from the design header, so changing them there moves the plain loop along with
// it.
double Clamp(double i_x)
{
    return TapeDelayClamp(i_x);
}

// Tables, lengths and filter coefficients come from the same design functions the engine's headers
// offer, so a mismatch points at the loop rather than at the design. State carries over from one
// Process call to the next, which lets the tests cut the signal into blocks.
class CPlainTapeDelay {
public:
    CPlainTapeDelay(int32_t i_rate, const SSettings& i_s) : m_s(i_s), m_rate(i_rate)
    {
        const double fs = double(i_rate);
        m_L = TapeDelayLineLength(i_rate);
        m_M = TapeDelayRecordRingLength(i_rate);
        m_F = TapeDelayOversampling(i_rate);
        m_line.assign(size_t(m_L), 0.0);
        m_ring.assign(size_t(m_M), 0.0);
        m_table.assign(size_t(c_tapeDelayTableSize), 0.0);
        TapeDelayBuildInterpolationTable(m_table.data());
        TapeDelayBuildHeadTables(m_period, m_headGain, m_clipGain, i_rate, i_s.mode, i_s.tone);
        m_hp = TapeDelayFlutterHighPass(i_s.flutterFrequency, float(i_rate));
        m_lp = TapeDelayFlutterLowPass(i_s.flutterFrequency, float(i_rate));
        const CUpDownSampler kernels(m_F, c_resamplerTaps, 0.88, true);
        // The kernels object dies with the constructor, so its taps are copied. The phases lie end
        // to end, phase p starting at p * c_resamplerTaps, which is how Process addresses them.
        for (int32_t p = 0; p < m_F; ++p)
            m_up.insert(m_up.end(), kernels.GetUpsampleKernel(p), kernels.GetUpsampleKernel(p) + c_resamplerTaps);
        m_down.assign(kernels.GetDecimationKernel(), kernels.GetDecimationKernel() + m_F * c_resamplerTaps);
        m_upIn.assign(size_t(c_resamplerTaps), 0.0);
        m_downIn.assign(size_t(m_F * c_resamplerTaps), 0.0);
        // Step of the wow oscillator, 2 sin(pi f / fs) for 2.7 Hz, cut down to a multiple of
        // 2^-23. At 44100 the product is about 3226.97, so the step is 3226 / 8388608.
        m_kw = std::trunc(2.0 * std::sin(2.7 * 3.14159265358979323846 / fs) * 8388608.0) / 8388608.0;
        m_dcPole = TapeDelayDCBlockerPole(i_rate, false);
        // Falls with the square root of the rate: 0.1 at 44100, about 0.048 at 192000.
        m_envRate = 0.1 * std::sqrt(44100.0 / fs);
        m_smoothing = DspOnePoleCoefficient(70.0, fs);
        // The tape position counts 1/512 samples, so 2^22 of them are 8192 samples: the head
        // tables advance one entry per 8192 samples at 44100, and per the same stretch of time at
        // other rates.
        m_headIndexScale = (44100.0 / fs) * (1.0 / 4194304.0);
        // Quantiser steps per unit: 13 bits give 8192. The clamp keeps the power between 2 and
        // 2^30.
        m_qs = std::trunc(std::pow(2.0, std::clamp(i_s.bits, 1, 30)) + 0.5);
        // At the shortest delay, c_taps, the read window ends exactly on the newest sample
        // written. One sample less would wrap its last tap round to the oldest entry. A fraction
        // of 0.0 lands on this limit.
        const double d = std::clamp(i_s.delayFraction * fs, double(c_taps), double(m_L - 64));
        // Positions are measured forward from the oldest entry in 1/512 samples, so a longer delay
        // is a smaller number. With a line of 1000 and a delay of 100 the target is 900 * 512 =
        // 460800.
        m_target = (double(m_L) - d) * 512.0;
        // Both glide stages start on the target and the gains below on their settings, so nothing
        // moves until Change is called.
        m_p = m_q = m_target;
        m_wet = i_s.wet, m_dry = i_s.dry, m_gin = i_s.inputGain, m_gout = i_s.outputGain, m_fb = i_s.feedback;
        // The saturation filter runs at the over-sampled rate, hence fs * m_F. Configure computes
        // the same expression for the engine, and the two must stay alike.
        const double f = 2.0 * std::sin(3.14159265358979 * 9000.0 / (fs * m_F));
        m_f1 = f, m_f2 = -f;
    }

    // A new delay (in samples), blend and input gain, reached as the engine
    // reaches them: the delay through the glide, the gains smoothed.
    void Change(double i_delay, double i_wet, double i_dry, double i_inputGain)
    {
        // Only the target moves here; Process brings the position to it. The limits repeat the
        // constructor's.
        m_target = (double(m_L) - std::clamp(i_delay, double(c_taps), double(m_L - 64))) * 512.0;
        m_s.wet = i_wet, m_s.dry = i_dry, m_s.inputGain = i_inputGain;
    }

    // A new comb amount and head tables for another mode and tone.
    void ChangeHeads(double i_comb, int32_t i_mode, int32_t i_tone)
    {
        // The tables switch at once, without a glide. Of the stored values the loop itself reads
        // only the comb amount; mode and tone act through the tables.
        TapeDelayBuildHeadTables(m_period, m_headGain, m_clipGain, m_rate, i_mode, i_tone);
        m_s.comb = i_comb, m_s.mode = i_mode, m_s.tone = i_tone;
    }

    // For one input sample the line is read and the output mixed first, then the record path runs
    // and writes the line last. The echo heard now therefore never contains the sample being
    // recorded, and feedback passes through the whole record path before it returns.
    void Process(const float* i_in, float* o_out, size_t i_count)
    {
        const SSettings& s = m_s;
        const double e = m_dcPole;
        for (size_t i = 0; i < i_count; ++i) {
            // NaN counts as silence, before it can enter the recirculating state.
            const double x = std::isnan(i_in[i]) ? 0.0 : double(i_in[i]);
            m_wet += (s.wet - m_wet) * m_smoothing;
            m_dry += (s.dry - m_dry) * m_smoothing;
            m_gin += (s.inputGain - m_gin) * m_smoothing;
            m_gout += (s.outputGain - m_gout) * m_smoothing;
            m_fb += (s.feedback - m_fb) * m_smoothing;
            // The signed reading of the word gives noise from -0.5 up to just below 0.5; the first
            // value is about -0.063. It is taken before the generator steps, while the hiss
            // further down reads the word after the step, so this sample's hiss noise is the next
            // sample's flutter noise.
            const double noise = double(int32_t(m_x1)) / 4294967296.0;
            // The second word adds the already updated first one, so these two lines cannot be
            // swapped. The unsigned sum wraps modulo 2^32.
            m_x0 = m_x1 ^ m_x0;
            m_x1 = m_x0 + m_x1;
            // Two one-pole stages in a row: m_q chases the target and m_p chases m_q, so the tape
            // position eases into a change instead of starting with a jolt.
            m_q += (m_target - m_q) * s.glide;
            m_p += (m_q - m_p) * s.glide;
            const double fl = Biquad(m_lp, m_lpState, Biquad(m_hp, m_hpState, noise));
            // The cosine half uses the sine half just updated. That order keeps the oscillation at
            // a steady size, about 0.5 from its starting values; using the old value in both lines
            // would make it grow.
            m_ws -= m_kw * m_wc;
            m_wc += m_kw * m_ws;

            // Flutter and wow are depths in samples, scaled to 1/512 units: a wow depth of 2.0
            // with a swing of 0.5 moves the read by one sample either way. The clamp keeps the
            // whole part a valid offset into the line.
            const double r = std::clamp(m_p + (fl * s.flutterDepth + m_wc * s.wowDepth) * 512.0, 0.0,
                                        double(m_L - 1) * 512.0);
            // Splits the position into whole samples, table row and remainder. For r = 1300.25, ip
            // is 1300, the offset 1300 >> 9 = 2, the row 1300 & 511 = 276 and the remainder 0.25.
            const int32_t ip = int32_t(r);
            const int32_t phase = ip & 511;
            double y0 = 0.0, y1 = 0.0;
            for (int32_t k = 0; k < c_taps; ++k) {
                // m_write is the next slot to be overwritten and so holds the oldest sample;
                // offsets count up from there towards the newest.
                const double v = m_line[size_t(((ip >> 9) + m_write + k) % m_L)];
                y0 += v * m_table[size_t(phase * c_taps + k)];
                // For phase 511 this reads row 512, so the table needs one row more than it has
                // phases.
                y1 += v * m_table[size_t((phase + 1) * c_taps + k)];
            }
            const double y = y0 + (y1 - y0) * (r - double(ip));

            const double a = Clamp(x * m_gin);
            o_out[i] = float(Clamp((a * m_dry + y * m_wet) * m_gout));
            // The dry send and the echo's feedback meet here, ahead of the comb. The write index
            // moves on before the comb reads, so its window includes this sample.
            m_ring[size_t(m_ringWrite)] = Clamp(y * m_fb + a * s.send);
            m_ringWrite = (m_ringWrite + 1) % m_M;

            // The unmodulated m_p is used, so wow and flutter do not disturb the head values.
            // Taking 1e-9 off the top keeps j + 1 inside the tables.
            const double u = std::clamp(m_p * m_headIndexScale, 0.0, double(c_tapeDelayHeadEntries - 1) - 1e-9);
            const int32_t j = int32_t(u);
            const double fr = u - double(j);
            const double P = m_period[j] + (m_period[j + 1] - m_period[j]) * fr;
            const double G = m_headGain[j] + (m_headGain[j + 1] - m_headGain[j]) * fr;
            const double C = m_clipGain[j] + (m_clipGain[j + 1] - m_clipGain[j]) * fr;

            // The comb's window: the newest c_taps record ring entries.
            const int32_t jP = int32_t(P);
            // Only the fraction of the comb period goes through the interpolation table: P = 3.75
            // gives jP = 3 and row 384. The minimum below keeps jph + 1 a valid row.
            const double ph = (P - double(jP)) * 512.0;
            const int32_t jph = std::min(int32_t(ph), c_tapeDelayPhases - 1);
            const int32_t base = (m_ringWrite + m_M - c_taps) % m_M;
            double z0 = 0.0, z1 = 0.0;
            for (int32_t k = 0; k < c_taps; ++k) {
                const double v = m_ring[size_t((base + k) % m_M)];
                z0 += v * m_table[size_t(jph * c_taps + k)];
                z1 += v * m_table[size_t((jph + 1) * c_taps + k)];
            }
            const double z = z0 + (z1 - z0) * (ph - double(jph));
            // The whole part of the period sets how far this read lies behind the window's centre
            // tap. The remainder of a negative number is negative in C++, so a length is added and
            // the remainder taken again: with a ring of 100, -8 becomes 92.
            const int32_t direct = ((base + c_tapeDelayCombCentre - jP) % m_M + m_M) % m_M;
            const double v = Clamp((m_ring[size_t(direct)] - z * s.comb) * G);

            m_toneState += (v - m_toneState) * s.toneLowPass;
            // A slow average of the toned signal; subtracting it on the next line removes DC.
            m_s1 = m_toneState * (1.0 - e) + e * m_s1;
            const double hd = Clamp((m_toneState - m_s1) * s.compDrive);
            // The envelope's step is scaled by dd, so a dd of zero below the threshold would
            // freeze the gain reduction where it stood. The floor lets it recover, slowly: at
            // 44100 by a fraction of 0.0009 * 0.1 = 0.00009 per sample.
            const double dd = std::max(std::fabs(hd) - s.compThreshold, 0.0009);
            m_env += dd * m_envRate * (dd - m_env);
            // Steady input at hd = 0.8 with threshold 0.3 settles the envelope at 0.5, so with a
            // makeup of 1.4 the result is 0.5 * 0.8 * 1.4 = 0.56.
            const double g = Clamp((1.0 - m_env) * hd * s.makeup);

            const double m = Clamp(2.0 * m_ws);
            // m runs between about -1 and 1, so a depth of 0.1 swings the level between 0.8 and
            // 1.0. One input is pushed here for m_F outputs, one per kernel phase.
            Push(m_upIn, (m * s.am + (1.0 - s.am)) * g * 0.625);
            for (int32_t k = 0; k < m_F; ++k) {
                const double us = Clamp(Newest(m_upIn, m_up.data() + k * c_resamplerTaps));
                // State-variable filter: the low band takes the old mid band, the high band takes
                // the new low, and the mid band then takes that high, so the order matters. The
                // input is subtracted in hs, which makes the high band come out inverted.
                m_Ls += m_f1 * m_Bs;
                const double hs = m_Ls * 1.0 + m_Bs - us;
                m_Bs += hs * m_f2;
                const double c1 = TapeDelayCubic(Clamp(m_Ls * s.d1 + s.b1));
                const double c2 = TapeDelayCubic(Clamp(m_Bs * s.d2 + s.b2));
                // The high band is clamped before its offset is subtracted and again after, unlike
                // the other two, whose bias is added ahead of a single clamp.
                const double c3 = TapeDelayCubic(Clamp(Clamp(hs * s.d3) - s.o3));
                Push(m_downIn, Clamp((c1 * C * s.g1 + c2 * s.g2 + c3 * s.g3) * 0.5));
            }
            // Evaluated once after the m_F pushes, since the outputs between would be dropped.
            const double zd = Newest(m_downIn, m_down.data());
            // The second DC blocker takes out the offset that the biased clipping of the three
            // bands brings in.
            m_s2 = zd * (1.0 - e) + e * m_s2;
            const double rr = Clamp((zd - m_s2) * s.recordGain);
            m_hissState += (double(int32_t(m_x1)) / 4294967296.0 - m_hissState) * s.hissCoeff;
            // Truncation goes towards zero: at 13 bits 0.3 * 8192 = 2457.6 is stored as 2457 /
            // 8192, about 0.29993. Hiss is added afterwards and so is not quantised.
            m_line[size_t(m_write)] = std::trunc(rr * m_qs) / m_qs + m_hissState * s.hissLevel;
            m_write = (m_write + 1) % m_L;
        }
    }

private:
    static constexpr int32_t c_taps = c_tapeDelayTaps;
    static constexpr int32_t c_resamplerTaps = 24;

    // io_s holds the last two inputs, then the last two outputs, newest first in each pair. The
    // older slot is filled before the newer one is overwritten.
    static double Biquad(const STapeDelayBiquad& i_q, double* io_s, double i_x)
    {
        const double y = i_q.m_b0 * i_x + i_q.m_b1 * io_s[0] + i_q.m_b2 * io_s[1] - i_q.m_a1 * io_s[2] -
                         i_q.m_a2 * io_s[3];
        io_s[1] = io_s[0], io_s[0] = i_x, io_s[3] = io_s[2], io_s[2] = y;
        return y;
    }
    // Oldest first: the history shifts by one each push.
    static void Push(std::vector<double>& io_history, double i_x)
    {
        std::rotate(io_history.begin(), io_history.begin() + 1, io_history.end());
        io_history.back() = i_x;
    }
    // Kernel tap 0 meets the oldest input, so the kernel must have as many taps as the history.
    static double Newest(const std::vector<double>& i_history, const double* i_kernel)
    {
        double sum = 0.0;
        for (size_t k = 0; k < i_history.size(); ++k)
            sum += i_history[k] * i_kernel[k];
        return sum;
    }

    SSettings m_s;
    int32_t m_rate = 0;
    int32_t m_L = 0, m_M = 0, m_F = 0;
    std::vector<double> m_line, m_ring, m_table, m_up, m_down, m_upIn, m_downIn;
    double m_period[c_tapeDelayHeadEntries] = {}, m_headGain[c_tapeDelayHeadEntries] = {},
           m_clipGain[c_tapeDelayHeadEntries] = {};
    STapeDelayBiquad m_hp, m_lp;
    double m_hpState[4] = {}, m_lpState[4] = {};
    double m_kw = 0.0, m_ws = 0.5, m_wc = 0.0;
    double m_dcPole = 0.0, m_envRate = 0.0, m_smoothing = 0.0, m_headIndexScale = 0.0, m_qs = 1.0;
    double m_target = 0.0, m_p = 0.0, m_q = 0.0, m_f1 = 0.0, m_f2 = 0.0;
    double m_wet = 0.0, m_dry = 0.0, m_gin = 0.0, m_gout = 0.0, m_fb = 0.0;
    // The generator has to start in the same state as the engine's, or flutter and hiss would
    // differ from the first samples on.
    uint32_t m_x0 = 0x67452301u, m_x1 = 0xEFCDAB89u;
    int32_t m_write = 0, m_ringWrite = 0;
    double m_toneState = 0.0, m_s1 = 0.0, m_s2 = 0.0, m_env = 0.0, m_Ls = 0.0, m_Bs = 0.0, m_hissState = 0.0;
};

// Initialize comes first because the filter coefficient needs the over-sampling factor, and Reset
// last because the plain loop starts with its delay and gains already at their settings. The
// return type must be void for ASSERT_TRUE to be usable here.
void Configure(CTapeDelayEngine& io_engine, int32_t i_rate, const SSettings& i_s)
{
    ASSERT_TRUE(io_engine.Initialize(i_rate));
    const double f = 2.0 * std::sin(3.14159265358979 * 9000.0 / (double(i_rate) * io_engine.GetOversampling()));
    io_engine.SetHeadComb(i_s.comb, i_s.mode, i_s.tone);
    io_engine.SetToneLowPass(i_s.toneLowPass);
    io_engine.SetDCBlocker(TapeDelayDCBlockerPole(i_rate, false));
    io_engine.SetCompressor(i_s.compThreshold, i_s.makeup);
    io_engine.SetCompressorDrive(i_s.compDrive);
    io_engine.SetWowAmDepth(i_s.am);
    io_engine.SetWowFlutter(i_s.wowDepth, i_s.flutterDepth, i_s.flutterFrequency);
    io_engine.SetHiss(i_s.hissCoeff, i_s.hissLevel);
    io_engine.SetTapeBits(i_s.bits);
    io_engine.SetSaturationFilter(f, 1.0, -f);
    io_engine.SetLowClip(i_s.d1, i_s.b1, i_s.g1);
    io_engine.SetBandClip(i_s.d2, i_s.b2, i_s.g2);
    io_engine.SetHighClip(i_s.d3, i_s.o3, i_s.g3);
    io_engine.SetRecordGain(i_s.recordGain);
    io_engine.SetInputGain(i_s.inputGain);
    io_engine.SetOutputGain(i_s.outputGain);
    io_engine.SetBlend(i_s.wet, i_s.dry);
    io_engine.SetFeedback(i_s.send, i_s.feedback);
    io_engine.SetDelayGlide(i_s.glide);
    io_engine.SetDelaySamples(i_s.delayFraction * double(i_rate));
    io_engine.Reset();
}

enum ESignal { e_noise, e_impulses, e_fullScale };

// The fixed seed gives the same signal on each run, so a failure can be repeated.
std::vector<float> MakeSignal(ESignal i_kind, size_t i_count)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(i_count, 0.0f);
    for (size_t n = 0; n < i_count; ++n) {
        switch (i_kind) {
        case e_noise:
            // Noise whose level swells between 0.05 and 0.95 about every 10472 samples, taking the
            // compressor through quiet and loud stretches.
            x[n] = uniform(rng) * float(0.05 + 0.9 * std::fabs(std::sin(double(n) * 0.0003)));
            break;
        case e_impulses:
            // Impulses at 7, 1506, 3005 and so on. The spacing is odd, so the index changes parity
            // and the sign alternates.
            x[n] = (n % 1499 == 7) ? (n % 2 ? 1.0f : -0.9f) : 0.0f;
            break;
        case e_fullScale:
            // A square wave of about 1571 samples a period, beyond 1 on both sides to drive the
            // clamps and lopsided to give the DC blockers an offset.
            x[n] = (std::sin(double(n) * 0.004) > 0.0 ? 1.5f : -1.3f) + 0.1f * uniform(rng);
            break;
        }
    }
    return x;
}

// The engine against the plain loop: within rounding of the plain loop's
// peak, which must be far from silence for the check to mean anything.
void ExpectWithinRounding(const std::vector<float>& i_out, const std::vector<float>& i_expected)
{
    double peak = 0.0, worst = 0.0;
    for (size_t n = 0; n < i_expected.size(); ++n) {
        peak = std::max(peak, std::fabs(double(i_expected[n])));
        worst = std::max(worst, std::fabs(double(i_out[n]) - double(i_expected[n])));
    }
    ASSERT_GT(peak, 0.05);
    // The tolerance follows the peak: at a peak of 0.5 the largest difference allowed is 5e-7.
    EXPECT_LE(worst, 1e-6 * peak);
}

struct SCase {
    int32_t rate;
    ESignal signal;
    double delayFraction;
};

class CTapeDelayEngineReference : public ::testing::TestWithParam<SCase> {};

TEST_P(CTapeDelayEngineReference, MatchesThePlainLoopWithinRounding)
{
    const SCase c = GetParam();
    SSettings settings;
    settings.delayFraction = c.delayFraction;
    CTapeDelayEngine engine;
    Configure(engine, c.rate, settings);
    CPlainTapeDelay plain(c.rate, settings);

    // Two and a half passes of the echo, so the feedback recirculates.
    const size_t count = size_t(2.5 * c.delayFraction * c.rate) + 4000;
    const std::vector<float> in = MakeSignal(c.signal, count);
    std::vector<float> out(count), expected(count);
    // Uneven blocks, longer and shorter than the delay.
    const size_t blocks[] = {1, 64, 333, 512, 17, 4096};
    for (size_t n = 0, b = 0; n < count; ++b) {
        // The last block is cut to what remains. The shortest delay gives only 4000 samples, less
        // than one round of the six sizes, so its 4096 block is cut to 3073.
        const size_t frames = std::min(blocks[b % 6], count - n);
        const float* inP[1] = {in.data() + n};
        float* outP[1] = {out.data() + n};
        engine.Process(inP, outP, int32_t(frames));
        plain.Process(in.data() + n, expected.data() + n, frames);
        n += frames;
    }
    ExpectWithinRounding(out, expected);
}

// The settings changed while it plays: the delay glides to a new length
// (the head tables and the comb's kernel follow the moving tape position)
// and the gains move to new values and settle again, at every rate class.
class CTapeDelayEngineChange : public ::testing::TestWithParam<int32_t> {};

TEST_P(CTapeDelayEngineChange, MatchesThePlainLoopAcrossAChange)
{
    const int32_t rate = GetParam();
    SSettings settings;
    settings.delayFraction = 0.05;
    settings.glide = 0.002;
    CTapeDelayEngine engine;
    Configure(engine, rate, settings);
    CPlainTapeDelay plain(rate, settings);
    const size_t count = size_t(0.4 * rate);
    const std::vector<float> in = MakeSignal(e_noise, count);
    std::vector<float> out(count), expected(count);
    const size_t blocks[] = {512, 7, 64, 1, 333};
    for (size_t n = 0, b = 0; n < count; ++b) {
        // Forty blocks are eight rounds of 917 samples, so the change falls at sample 7336, inside
        // even the shortest run of about 17640. Both sides change between blocks and thus on the
        // same sample.
        if (b == 40) {
            const double delay = 0.03 * rate, wet = 0.9, dry = 0.3, input = 0.6;
            engine.SetDelaySamples(delay);
            engine.SetBlend(wet, dry);
            engine.SetInputGain(input);
            plain.Change(delay, wet, dry, input);
        }
        const size_t frames = std::min(blocks[b % 5], count - n);
        const float* inP[1] = {in.data() + n};
        float* outP[1] = {out.data() + n};
        engine.Process(inP, outP, int32_t(frames));
        plain.Process(in.data() + n, expected.data() + n, frames);
        n += frames;
    }
    ExpectWithinRounding(out, expected);
}

// The mode and tone changed while the delay stands: the head values and the
// comb's kernel made for the standing tape position give way to the new
// tables' from the next block on, and again on a second change.
TEST_P(CTapeDelayEngineChange, MatchesThePlainLoopAcrossNewHeads)
{
    const int32_t rate = GetParam();
    SSettings settings;
    settings.delayFraction = 0.02;
    CTapeDelayEngine engine;
    Configure(engine, rate, settings);
    CPlainTapeDelay plain(rate, settings);
    const size_t count = size_t(0.3 * rate);
    const std::vector<float> in = MakeSignal(e_noise, count);
    std::vector<float> out(count), expected(count);
    const size_t blocks[] = {512, 7, 64, 1, 333};
    // Blocks 30 and 60 begin at samples 5502 and 11004, both within the roughly 13230 samples of
    // the 44100 run. The first change switches the comb off, the second brings it back stronger
    // under other tables.
    const struct {
        size_t block;
        double comb;
        int32_t mode, tone;
    } changes[] = {{30, 0.0, 2, 2}, {60, 0.7, 1, 0}};
    for (size_t n = 0, b = 0; n < count; ++b) {
        for (const auto& c : changes)
            if (b == c.block) {
                engine.SetHeadComb(c.comb, c.mode, c.tone);
                plain.ChangeHeads(c.comb, c.mode, c.tone);
            }
        const size_t frames = std::min(blocks[b % 5], count - n);
        const float* inP[1] = {in.data() + n};
        float* outP[1] = {out.data() + n};
        engine.Process(inP, outP, int32_t(frames));
        plain.Process(in.data() + n, expected.data() + n, frames);
        n += frames;
    }
    ExpectWithinRounding(out, expected);
}

// Both tests of the change fixture run at these three rates.
INSTANTIATE_TEST_SUITE_P(RateClasses, CTapeDelayEngineChange, ::testing::Values(44100, 96000, 192000));

// Delays from the shortest (the read window reaching the write position) and
// a few milliseconds (shorter than a block) to a second.
INSTANTIATE_TEST_SUITE_P(RatesAndSignals, CTapeDelayEngineReference,
                         ::testing::Values(SCase{44100, e_noise, 0.35}, SCase{44100, e_impulses, 0.002},
                                           SCase{44100, e_fullScale, 1.0}, SCase{96000, e_noise, 0.001}, SCase{96000, e_noise, 0.0},
                                           SCase{96000, e_impulses, 0.6}, SCase{96000, e_fullScale, 0.05},
                                           SCase{192000, e_noise, 0.2}, SCase{192000, e_impulses, 0.0005},
                                           SCase{192000, e_fullScale, 0.4}));

}  // namespace
