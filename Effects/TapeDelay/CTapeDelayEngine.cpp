#include "Effects/TapeDelay/CTapeDelayEngine.h"
#include "Effects/TapeDelay/TapeDelayLanes.h"

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr auto c_relaxed = std::memory_order_relaxed;
constexpr int32_t c_taps = c_tapeDelayTaps;
constexpr double c_two32 = 1.0 / 4294967296.0;
// Taps per phase of the saturation's over-sampler.
constexpr int32_t c_resamplerTaps = 24;
// Samples per chunk of the loop's stages.
constexpr int32_t c_chunk = 64;

double Round24(double i_x)
{
    return std::trunc(i_x * 8388608.0) / 8388608.0;
}

// The largest of i_reads[0 .. i_count), i_count > 0; four lanes at a time.
inline double FurthestRead(const double* i_reads, int32_t i_count)
{
    TLanes top = TLanes{} + i_reads[0];
    int32_t i = 0;
    for (; i + c_lanes <= i_count; i += c_lanes) {
        TLanes r;
        LoadLanes(r, i_reads + i);
        top = r > top ? r : top;
    }
    double furthest = std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
    for (; i < i_count; ++i)
        furthest = std::max(furthest, i_reads[i]);
    return furthest;
}

// Whether i_values[0 .. i_count) all equal i_value, four lanes at a time.
inline bool AllAt(const double* i_values, int32_t i_count, double i_value)
{
    typedef int64_t TMask __attribute__((vector_size(32)));
    TMask differ = {};
    int32_t i = 0;
    for (; i + c_lanes <= i_count; i += c_lanes) {
        TLanes v;
        LoadLanes(v, i_values + i);
        differ |= v != i_value;
    }
    bool all = (differ[0] | differ[1] | differ[2] | differ[3]) == 0;
    for (; i < i_count; ++i)
        all &= i_values[i] == i_value;
    return all;
}

// o_inputs[i] = DspFiniteInput(i_in[i]) as doubles, four at a time where
// all four are finite.
inline void ReadInputs(const float* i_in, int32_t i_count, double* o_inputs)
{
    typedef int32_t TBits __attribute__((vector_size(16)));
    int32_t i = 0;
    for (; i + c_lanes <= i_count; i += c_lanes) {
        TFloatLanes x;
        std::memcpy(&x, i_in + i, sizeof x);
        TBits bits;
        std::memcpy(&bits, &x, sizeof bits);
        // A magnitude at or below the largest float's: finite.
        const TBits finite = (bits & 0x7fffffff) <= 0x7f7fffff;
        if ((finite[0] & finite[1] & finite[2] & finite[3]) != 0) {
            StoreLanes(o_inputs + i, __builtin_convertvector(x, TLanes));
        } else {
            for (int32_t s = 0; s < c_lanes; ++s)
                o_inputs[i + s] = DspFiniteInput(i_in[i + s]);
        }
    }
    for (; i < i_count; ++i)
        o_inputs[i] = DspFiniteInput(i_in[i]);
}

// The padded kernel i_fraction of the way from phase i_k0 to the next.
inline void InterpolateKernel(const double* i_k0, double i_fraction, double* o_taps)
{
#pragma GCC unroll 8
    for (int32_t t = 0; t < c_padded; t += c_lanes) {
        TLanes a, b;
        LoadLanes(a, i_k0 + t);
        LoadLanes(b, i_k0 + c_padded + t);
        StoreLanes(o_taps + t, a + (b - a) * i_fraction);
    }
}

double RunBiquad(const STapeDelayBiquad& i_q, double* io_state, double i_x)
{
    // io_state: x1, x2, y1, y2
    const double y = i_q.m_b0 * i_x + i_q.m_b1 * io_state[0] + i_q.m_b2 * io_state[1] - i_q.m_a1 * io_state[2] -
                     i_q.m_a2 * io_state[3];
    io_state[1] = io_state[0];
    io_state[0] = i_x;
    io_state[3] = io_state[2];
    io_state[2] = y;
    return y;
}

}  // namespace

CTapeDelayEngine::CTapeDelayEngine()
{
    Reset();
}

CTapeDelayEngine::~CTapeDelayEngine() = default;

bool CTapeDelayEngine::Initialize(int32_t i_sampleRate)
{
    m_sampleRate = 0;
    m_muteLeft.store(0, c_relaxed);
    m_line.clear();
    m_record.clear();
    m_upIn.clear();
    m_downIn.clear();
    m_resampler.reset();
    if (TapeDelayRateClass(i_sampleRate) < 0)
        return false;
    const double fs = double(i_sampleRate);
    m_lineLength = TapeDelayLineLength(i_sampleRate);
    // The line's first c_padded samples are kept again behind its end, so a
    // read never wraps.
    m_line.assign(size_t(m_lineLength + c_padded), 0.0);
    m_write = 0;
    m_target.store(double(m_lineLength - 4000) * 512.0, c_relaxed);
    m_p = m_q = m_target.load(c_relaxed);

    m_ringLength = TapeDelayRecordRingLength(i_sampleRate);
    // The record ring's entries in time order, then a chunk's new ones; the
    // comb's padded kernel reads two entries past the newest.
    m_record.assign(size_t(m_ringLength + c_chunk + c_padded - c_taps), 0.0);
    std::vector<double> table(size_t(c_tapeDelayTableSize), 0.0);
    TapeDelayBuildInterpolationTable(table.data());
    m_table.assign(size_t(c_tapeDelayPhases + 1) * c_padded, 0.0);
    for (int32_t p = 0; p <= c_tapeDelayPhases; ++p)
        std::copy_n(table.data() + p * c_taps, c_taps, m_table.data() + p * c_padded);

    m_x0 = 0x67452301u;
    m_x1 = 0xEFCDAB89u;
    m_headIndexScale = (44100.0 / fs) * (1.0 / 4194304.0);
    m_sampleRate = i_sampleRate;
    m_highPass = m_lowPass = STapeDelayBiquad();
    m_flutterVersion.fetch_add(1, c_relaxed);
    m_headVersion.fetch_add(1, c_relaxed);

    SetWowRate(2.0 * std::sin(2.7 * 3.14159265358979323846 / fs));
    m_quantScale.store(8192.0, c_relaxed);

    m_oversampling = TapeDelayOversampling(i_sampleRate);
    m_resampler = std::make_unique<CUpDownSampler>(m_oversampling, c_resamplerTaps, 0.88, true);
    // The over-sampler's inputs in time order: the window's older samples,
    // then a chunk's.
    m_upIn.assign(size_t(c_resamplerTaps - 1 + c_chunk), 0.0);
    // The down-sampler's inputs one row per phase of the over-sampling, each
    // like the up-sampler's.
    m_downIn.assign(size_t(m_oversampling * (c_resamplerTaps - 1 + c_chunk)), 0.0);

    m_dcPole.store(TapeDelayDCBlockerPole(i_sampleRate, false), c_relaxed);
    m_envRate = 0.1 * std::sqrt(44100.0 / fs);
    m_smoothing.store(DspOnePoleCoefficient(70.0, fs), c_relaxed);
    ApplyPendingDesigns();
    return true;
}

void CTapeDelayEngine::SetDelayGlide(double i_coefficient) { m_glide.store(i_coefficient, c_relaxed); }

void CTapeDelayEngine::SetDelaySamples(double i_samples)
{
    // The read window runs 30 taps ahead of its start and the wow swing
    // reaches a few dozen samples either way: keep the read on recorded
    // tape whatever the caller asks.
    const double longest = double(m_lineLength - 64);
    double d = i_samples == i_samples ? i_samples : 4000.0;
    d = std::clamp(d, double(c_taps), longest > c_taps ? longest : double(c_taps));
    m_target.store((double(m_lineLength) - d) * 512.0, c_relaxed);
}

void CTapeDelayEngine::SetFeedback(double i_send, double i_amount)
{
    m_send.store(i_send, c_relaxed);
    m_fbTarget.store(i_amount, c_relaxed);
}

void CTapeDelayEngine::SetInputGain(double i_gain) { m_ginTarget.store(i_gain, c_relaxed); }

void CTapeDelayEngine::SetBlend(double i_wet, double i_dry)
{
    m_wetTarget.store(i_wet, c_relaxed);
    m_dryTarget.store(i_dry, c_relaxed);
}

void CTapeDelayEngine::SetOutputGain(double i_gain) { m_goutTarget.store(i_gain, c_relaxed); }

void CTapeDelayEngine::SetTapeBits(int32_t i_bits)
{
    const int32_t bits = std::clamp(i_bits, 1, 30);
    m_quantScale.store(std::trunc(std::pow(2.0, bits) + 0.5), c_relaxed);
}

void CTapeDelayEngine::SetWowAmDepth(double i_depth) { m_am.store(i_depth, c_relaxed); }

void CTapeDelayEngine::SetHiss(double i_coefficient, double i_level)
{
    m_hissCoeff.store(i_coefficient, c_relaxed);
    m_hissLevel.store(i_level, c_relaxed);
}

void CTapeDelayEngine::SetHeadComb(double i_amount, int32_t i_mode, int32_t i_tone)
{
    m_comb.store(i_amount, c_relaxed);
    m_headMode.store(i_mode, c_relaxed);
    m_headTone.store(i_tone, c_relaxed);
    m_headVersion.fetch_add(1, std::memory_order_release);
}

void CTapeDelayEngine::SetWowFlutter(double i_wowDepth, double i_flutterDepth, double i_flutterFrequency)
{
    m_wowDepth.store(i_wowDepth, c_relaxed);
    m_flutterDepth.store(i_flutterDepth, c_relaxed);
    m_flutterFrequency.store(i_flutterFrequency, c_relaxed);
    m_flutterVersion.fetch_add(1, std::memory_order_release);
}

void CTapeDelayEngine::SetWowRate(double i_coefficient)
{
    m_wowRate.store(Round24(i_coefficient), c_relaxed);
    m_wowVersion.fetch_add(1, std::memory_order_release);
}

void CTapeDelayEngine::SetDCBlocker(double i_pole) { m_dcPole.store(i_pole, c_relaxed); }
void CTapeDelayEngine::SetToneLowPass(double i_coefficient) { m_tone.store(i_coefficient, c_relaxed); }

void CTapeDelayEngine::SetSaturationFilter(double i_f1, double i_damping, double i_f2)
{
    m_f1.store(i_f1, c_relaxed);
    m_damping.store(i_damping, c_relaxed);
    m_f2.store(i_f2, c_relaxed);
}

void CTapeDelayEngine::SetLowClip(double i_drive, double i_bias, double i_gain)
{
    m_d1.store(i_drive, c_relaxed);
    m_b1.store(i_bias, c_relaxed);
    m_g1.store(i_gain, c_relaxed);
}

void CTapeDelayEngine::SetBandClip(double i_drive, double i_bias, double i_gain)
{
    m_d2.store(i_drive, c_relaxed);
    m_b2.store(i_bias, c_relaxed);
    m_g2.store(i_gain, c_relaxed);
}

void CTapeDelayEngine::SetHighClip(double i_drive, double i_offset, double i_gain)
{
    m_d3.store(i_drive, c_relaxed);
    m_o3.store(i_offset, c_relaxed);
    m_g3.store(i_gain, c_relaxed);
}

void CTapeDelayEngine::SetCompressorDrive(double i_drive) { m_compDrive.store(i_drive, c_relaxed); }
void CTapeDelayEngine::SetRecordGain(double i_gain) { m_recordGain.store(i_gain, c_relaxed); }

void CTapeDelayEngine::SetCompressor(double i_threshold, double i_makeup)
{
    m_threshold.store(i_threshold, c_relaxed);
    m_makeup.store(i_makeup, c_relaxed);
}

void CTapeDelayEngine::SetSmoothing(double i_coefficient) { m_smoothing.store(i_coefficient, c_relaxed); }

void CTapeDelayEngine::MuteRecord(int64_t i_samples) { m_muteLeft.store(std::max<int64_t>(i_samples, 0), c_relaxed); }

void CTapeDelayEngine::AdvanceRecordMute(int64_t i_samples)
{
    int64_t left = m_muteLeft.load(c_relaxed);
    while (left > 0 && !m_muteLeft.compare_exchange_weak(left, std::max<int64_t>(left - i_samples, 0), c_relaxed)) {
    }
}

void CTapeDelayEngine::Reset()
{
    m_peakIn = m_peakOut = 0.0;
    m_heldIn.store(0.0, c_relaxed);
    m_heldOut.store(0.0, c_relaxed);
    m_meterRequest.store(false, c_relaxed);
    m_Ls = m_Bs = m_toneState = m_env = 0.0;
    std::fill(m_line.begin(), m_line.end(), 0.0);
    std::fill(m_record.begin(), m_record.end(), 0.0);
    m_wet = m_wetTarget.load(c_relaxed);
    m_dry = m_dryTarget.load(c_relaxed);
    m_gin = m_ginTarget.load(c_relaxed);
    m_gout = m_goutTarget.load(c_relaxed);
    m_fb = m_fbTarget.load(c_relaxed);
    m_p = m_q = m_target.load(c_relaxed);
}

void CTapeDelayEngine::SettleRecordPath()
{
    if (m_sampleRate == 0)
        return;
    ApplyPendingDesigns();
    // In silence (the tone filter at 0 after Reset) the first DC blocker and
    // the compressor's output are 0, so the saturation's filter
    // rests at 0 and each band's soft clip gives its bias alone: the low
    // band's scaled by the low-clip gain at the tape position.
    const double u = std::clamp(m_p * m_headIndexScale, 0.0, double(c_tapeDelayHeadEntries - 1) - 1e-9);
    const int32_t j = int32_t(u);
    const double fr = u - double(j);
    const double C = m_clipGain[j] + (m_clipGain[j + 1] - m_clipGain[j]) * fr;
    const double low = TapeDelayCubic(TapeDelayClamp(m_b1.load(c_relaxed)));
    const double band = TapeDelayCubic(TapeDelayClamp(m_b2.load(c_relaxed)));
    const double high = TapeDelayCubic(TapeDelayClamp(-m_o3.load(c_relaxed)));
    const double rest = TapeDelayClamp(
        (low * C * m_g1.load(c_relaxed) + band * m_g2.load(c_relaxed) + high * m_g3.load(c_relaxed)) * 0.5);
    m_s1 = 0.0;
    std::fill(m_upIn.begin(), m_upIn.end(), 0.0);
    std::fill(m_downIn.begin(), m_downIn.end(), rest);
    // The down-sampler's output on that constant, which the DC blocker then
    // holds: its level is 0 from the first sample.
    const double* kernel = m_resampler->GetDecimationKernel();
    double decimated = 0.0;
    for (int32_t k = 0; k < m_oversampling * c_resamplerTaps; ++k)
        decimated += rest * kernel[k];
    m_s2 = decimated;
}

void CTapeDelayEngine::ApplyPendingDesigns()
{
    const uint32_t head = m_headVersion.load(std::memory_order_acquire);
    if (head != m_headApplied) {
        m_headApplied = head;
        TapeDelayBuildHeadTables(m_period, m_headGain, m_clipGain, m_sampleRate, m_headMode.load(c_relaxed),
                                 m_headTone.load(c_relaxed));
        m_headAt = std::numeric_limits<double>::quiet_NaN();
        m_combMadeFor = -1;
    }
    const uint32_t flutter = m_flutterVersion.load(std::memory_order_acquire);
    if (flutter != m_flutterApplied) {
        m_flutterApplied = flutter;
        const double f = m_flutterFrequency.load(c_relaxed);
        m_highPass = TapeDelayFlutterHighPass(f, float(m_sampleRate));
        m_lowPass = TapeDelayFlutterLowPass(f, float(m_sampleRate));
        std::fill(std::begin(m_hpState), std::end(m_hpState), 0.0);
        std::fill(std::begin(m_lpState), std::end(m_lpState), 0.0);
    }
    const uint32_t wow = m_wowVersion.load(std::memory_order_acquire);
    if (wow != m_wowApplied) {
        m_wowApplied = wow;
        m_ws = 0.5;
        m_wc = 0.0;
        m_kw = m_wowRate.load(c_relaxed);
    }
}

// Inlined into each of Process's builds, so it is compiled for each target.
//
// The loop runs in chunks, stage by stage: what does not depend on the
// recorded signal (the read position's glide, wow and flutter, the tape
// read, the output, the record ring and its comb) is computed for the whole
// chunk first, so only the compressor, the saturation's filter and the DC
// blockers remain serial, and the filters of the over-sampler become plain
// convolutions over the chunk. A chunk ends before a sample whose tape read
// would reach a sample recorded within the chunk, so every value is the one
// the sample-by-sample loop gives, up to the order of the sums (and, in the
// builds with multiply-add, the rounding of its products): the stages without
// feedback run on four samples side by side, the convolutions as running
// sums in kernel order and the interpolating reads' sums four at a time.
template <int32_t F>
__attribute__((always_inline)) inline void CTapeDelayEngine::Run(const float* i_in, float* o_out, int32_t i_frames)
{
    constexpr int32_t T = c_resamplerTaps;
    constexpr int32_t upHistory = T - 1;
    constexpr int32_t rowLength = upHistory + c_chunk;

    const double sp = m_smoothing.load(c_relaxed);
    const double wetT = m_wetTarget.load(c_relaxed), dryT = m_dryTarget.load(c_relaxed);
    const double ginT = m_ginTarget.load(c_relaxed), goutT = m_goutTarget.load(c_relaxed);
    const double fbT = m_fbTarget.load(c_relaxed), send = m_send.load(c_relaxed);
    const double target = m_target.load(c_relaxed), glide = m_glide.load(c_relaxed);
    const double dn = m_flutterDepth.load(c_relaxed), dw = m_wowDepth.load(c_relaxed);
    const double comb = m_comb.load(c_relaxed), tone = m_tone.load(c_relaxed);
    const double e = m_dcPole.load(c_relaxed), oneMinusE = 1.0 - e;
    const double cdrive = m_compDrive.load(c_relaxed);
    const double thr = m_threshold.load(c_relaxed), makeup = m_makeup.load(c_relaxed);
    const double am = m_am.load(c_relaxed), oneMinusAm = 1.0 - am;
    const double f1 = m_f1.load(c_relaxed), q = m_damping.load(c_relaxed), f2 = m_f2.load(c_relaxed);
    const double d1 = m_d1.load(c_relaxed), b1 = m_b1.load(c_relaxed), g1 = m_g1.load(c_relaxed);
    const double d2 = m_d2.load(c_relaxed), b2 = m_b2.load(c_relaxed), g2 = m_g2.load(c_relaxed);
    const double d3 = m_d3.load(c_relaxed), o3 = m_o3.load(c_relaxed), g3 = m_g3.load(c_relaxed);
    const double grec = m_recordGain.load(c_relaxed);
    const double qs = m_quantScale.load(c_relaxed), qsInv = 1.0 / qs;
    const double ch = m_hissCoeff.load(c_relaxed), hiss = m_hissLevel.load(c_relaxed);

    const int32_t L = m_lineLength;
    const int32_t M = m_ringLength;
    const double* H = m_table.data();
    double* line = m_line.data();
    double* record = m_record.data();
    double* upIn = m_upIn.data();
    double* downIn = m_downIn.data();
    const double* upKernels[F];
    for (int32_t k = 0; k < F; ++k)
        upKernels[k] = m_resampler->GetUpsampleKernel(k);
    const double* downKernel = m_resampler->GetDecimationKernel();
    const STapeDelayBiquad highPass = m_highPass, lowPass = m_lowPass;
    const double headIndexScale = m_headIndexScale;
    const double envRate = m_envRate;
    // The read position may not leave the line, whatever wow and flutter add.
    const double lowestRead = 0.0;
    const double highestRead = double(L - 1) * 512.0;

    // The loop's state lives in locals: the stores to the buffers could
    // otherwise alias the members, and every sample would reload them.
    double wet = m_wet, dry = m_dry, gin = m_gin, gout = m_gout, fb = m_fb;
    uint32_t x0 = m_x0, x1 = m_x1;
    double p = m_p, pq = m_q;
    double hp[4], lp[4];
    std::copy_n(m_hpState, 4, hp);
    std::copy_n(m_lpState, 4, lp);
    double ws = m_ws, wc = m_wc;
    const double kw = m_kw;
    double peakIn = m_peakIn, peakOut = m_peakOut;
    int32_t write = m_write;
    double toneState = m_toneState, s1 = m_s1, env = m_env, Ls = m_Ls, Bs = m_Bs, s2 = m_s2;
    double hissState = m_hissState;
    // Samples still to record muted.
    const int64_t muteAtStart = m_muteLeft.load(c_relaxed);
    int64_t muteLeft = muteAtStart;

    // Per sample of the chunk: the read position, the tape position, the
    // wow oscillator and the smoothed hiss, computed ahead (and kept for the
    // next chunk when the chunk ends early); the comb's output and the
    // low-clip gain; the over-sampled signal.
    double readAt[c_chunk], tapeAt[c_chunk], wowAt[c_chunk], hissAt[c_chunk];
    double combOut[c_chunk], clipGain[c_chunk];
    // The chunk's inputs, smoothed gains, tape reads and outputs.
    double inputs[c_chunk], wets[c_chunk], drys[c_chunk], gins[c_chunk], gouts[c_chunk], fbs[c_chunk];
    double reads[c_chunk];
    // Per sample of the chunk: the tape read's start, kernel and fraction;
    // the head comb's kernel, fraction, direct tap and gain.
    int32_t readStart[c_chunk], readKernel[c_chunk], combKernel[c_chunk], combDirect[c_chunk];
    double readFraction[c_chunk], combFraction[c_chunk], headGain[c_chunk];
    float outputs[c_chunk];
    // Per phase of the over-sampling: the up-sampler's output, the
    // state-variable filter's low, band and high outputs.
    double over[F][c_chunk], lows[F][c_chunk], bands[F][c_chunk], highs[F][c_chunk];
    double decimated[c_chunk];
    // The compressor's input and envelope; the record path's DC-blocked
    // level and recorded samples.
    double driven[c_chunk], envelopes[c_chunk], blocked[c_chunk], recorded[c_chunk];
    const double* downRows[F];
    double* overRows[F];
    for (int32_t k = 0; k < F; ++k) {
        downRows[k] = downIn + k * rowLength;
        overRows[k] = over[k];
    }
    int32_t ahead = 0;
    // The settings stand still for the block: a glide or a smoothed gain
    // that a step leaves where it was stays there, so its steps stop.
    bool delaySettled = false, gainsSettled = false;
    // The head tables' values at the tape position headAt, and the comb's
    // kernel between the phases at combMadeFor, combMadeAt of the way.
    double headAt = m_headAt;
    double headG = m_headG, headC = m_headC, headFraction = m_headFraction;
    int32_t headKernel = m_headKernel, headBehind = m_headBehind;
    int32_t combMadeFor = m_combMadeFor;
    double combMadeAt = m_combMadeAt;
    static_assert(sizeof m_combTaps == c_padded * sizeof(double), "the comb's kernel is padded");
    alignas(32) double combTaps[c_padded];
    std::copy_n(m_combTaps, c_padded, combTaps);

    for (int32_t done = 0; done < i_frames;) {
        const int32_t want = std::min(i_frames - done, c_chunk);
        for (; ahead < want; ++ahead) {
            const double noise = double(int32_t(x1)) * c_two32;
            x0 = x1 ^ x0;
            x1 = x0 + x1;
            if (!delaySettled) {
                const double pqBefore = pq, pBefore = p;
                pq += (target - pq) * glide;
                p += (pq - p) * glide;
                delaySettled = pq == pqBefore && p == pBefore;
            }
            const double fl = RunBiquad(lowPass, lp, RunBiquad(highPass, hp, noise));
            ws -= kw * wc;
            wc += kw * ws;
            readAt[ahead] = std::clamp(p + (fl * dn + wc * dw) * 512.0, lowestRead, highestRead);
            tapeAt[ahead] = p;
            wowAt[ahead] = ws;
            // The hiss smoother waits on nothing the signal does, so it runs
            // here beside the other chains that do not.
            hissState += (double(int32_t(x1)) * c_two32 - hissState) * ch;
            hissAt[ahead] = hissState;
        }
        // Sample i reads c_padded samples from `back` behind its write
        // position; the chunk's first i samples lie 1..i behind it. The
        // furthest read decides for the whole chunk when it stays clear of
        // them all (every delay but the shortest); only otherwise is each
        // sample's read looked at.
        int32_t n = want;
        if (L - (int32_t(FurthestRead(readAt, want)) >> 9) < want + c_padded) {
            n = 1;
            for (; n < want; ++n) {
                const int32_t lag = int32_t(readAt[n]) >> 9;
                const int32_t back = lag == 0 ? 0 : L - lag;
                if (back != 0 && back < n + c_padded)
                    break;
            }
        }

        // n is at most want, itself at most c_chunk, so the minimum changes
        // nothing; GCC loses that bound through the search above and, at
        // -O3, warns of lane stores past the chunk's buffers that cannot
        // happen. (An unreachable hint would not do: the sanitized build
        // turns it into a check.)
        const int32_t lanesEnd = std::min((n + c_lanes - 1) / c_lanes * c_lanes, c_chunk);
        // The inputs (one that is not a number enters as silence) and the
        // smoothed gains, one after the other; the lanes past the chunk's
        // end hold zeros.
        ReadInputs(i_in + done, n, inputs);
        // Settled gains over whole lanes enter the output as they stand;
        // otherwise per sample, the lanes past the chunk's end at zero.
        const bool gainsStand = gainsSettled && n == lanesEnd;
        if (!gainsStand) {
            int32_t i = 0;
            for (; i < n && !gainsSettled; ++i) {
                const double wetBefore = wet, dryBefore = dry, ginBefore = gin, goutBefore = gout, fbBefore = fb;
                wet += (wetT - wet) * sp;
                dry += (dryT - dry) * sp;
                gin += (ginT - gin) * sp;
                gout += (goutT - gout) * sp;
                fb += (fbT - fb) * sp;
                wets[i] = wet, drys[i] = dry, gins[i] = gin, gouts[i] = gout, fbs[i] = fb;
                gainsSettled = wet == wetBefore && dry == dryBefore && gin == ginBefore && gout == goutBefore &&
                               fb == fbBefore;
            }
            for (; i < n; ++i)
                wets[i] = wet, drys[i] = dry, gins[i] = gin, gouts[i] = gout, fbs[i] = fb;
            for (i = n; i < lanesEnd; ++i)
                inputs[i] = wets[i] = drys[i] = gins[i] = gouts[i] = fbs[i] = 0.0;
        }

        // Where each sample's reads start and which kernels they weigh by,
        // first, so the reads themselves do not wait on the arithmetic of
        // their addresses; the lanes past the chunk's end read as its last
        // sample does. The tape read:
        for (int32_t i = 0; i < lanesEnd; i += c_lanes) {
            TLanes r;
            TIntLanes at;
            if (i + c_lanes <= n) {
                LoadLanes(r, readAt + i);
                at = TIntLanes{0, 1, 2, 3} + i;
            } else {
                for (int32_t s = 0; s < c_lanes; ++s) {
                    at[s] = std::min(i + s, n - 1);
                    r[s] = readAt[at[s]];
                }
            }
            const TIntLanes ip = __builtin_convertvector(r, TIntLanes);
            TIntLanes w = write + at;
            w -= (w >= L) & L;
            TIntLanes start = (ip >> 9) + w;
            start -= (start >= L) & L;
            const TIntLanes kernel = (ip & 511) * c_padded;
            std::memcpy(readStart + i, &start, sizeof start);
            std::memcpy(readKernel + i, &kernel, sizeof kernel);
            StoreLanes(readFraction + i, r - __builtin_convertvector(ip, TLanes));
        }
        // The head tables at the tape position and the head comb on the
        // record ring: its newest c_taps entries, and the direct tap
        // 15 + trunc(P) entries behind the newest (modulo the ring's length).
        // The tape position only moves while the delay glides: a sample at
        // the position of the one before takes its values again, and a chunk
        // wholly at the position the values were made for (the delay
        // standing) takes them as they are.
        const bool standing = AllAt(tapeAt, n, headAt);
        const bool clipStands = standing && n == lanesEnd;
        if (standing) {
            if (!clipStands)
                std::fill_n(clipGain, n, headC);
        } else {
            for (int32_t i = 0; i < lanesEnd; ++i) {
                const int32_t at = std::min(i, n - 1);
                if (tapeAt[at] != headAt) {
                    headAt = tapeAt[at];
                    const double u = std::clamp(headAt * headIndexScale, 0.0, double(c_tapeDelayHeadEntries - 1) - 1e-9);
                    const int32_t j = int32_t(u);
                    const double fr = u - double(j);
                    const double P = m_period[j] + (m_period[j + 1] - m_period[j]) * fr;
                    headG = m_headGain[j] + (m_headGain[j + 1] - m_headGain[j]) * fr;
                    headC = m_clipGain[j] + (m_clipGain[j + 1] - m_clipGain[j]) * fr;

                    const int32_t jP = int32_t(P);
                    const double ph = (P - double(jP)) * 512.0;
                    const int32_t jph = std::min(int32_t(ph), c_tapeDelayPhases - 1);
                    headKernel = jph * c_padded;
                    headFraction = ph - double(jph);
                    headBehind = c_taps - 1 - c_tapeDelayCombCentre + jP;
                    while (headBehind >= M)
                        headBehind -= M;
                    while (headBehind < 0)
                        headBehind += M;
                }
                headGain[i] = headG;
                clipGain[i] = headC;
                combKernel[i] = headKernel;
                combFraction[i] = headFraction;
                combDirect[i] = M + at - headBehind;
            }
        }

        // The tape read, four samples at a time.
        TapeReadLanes(line, H, readStart, readKernel, readFraction, reads, n);

        // Input gain, output and meters, record ring.
        {
            TLanes peakA = {}, peakO = {};
            const STapeDelayMixGains settled = {TLanes{} + gin, TLanes{} + dry, TLanes{} + wet, TLanes{} + gout,
                                                 TLanes{} + fb};
            for (int32_t i = 0; i < n; i += c_lanes) {
                TLanes x, y, o, r;
                LoadLanes(x, inputs + i);
                LoadLanes(y, reads + i);
                STapeDelayMixGains g;
                if (gainsStand) {
                    g = settled;
                } else {
                    LoadLanes(g.m_in, gins + i);
                    LoadLanes(g.m_dry, drys + i);
                    LoadLanes(g.m_wet, wets + i);
                    LoadLanes(g.m_out, gouts + i);
                    LoadLanes(g.m_feedback, fbs + i);
                }
                MixLanes(x, y, g, send, o, r, peakA, peakO);
                StoreLanes(record + M + i, r);
                const TFloatLanes f = __builtin_convertvector(o, TFloatLanes);
                std::memcpy(outputs + i, &f, sizeof f);
            }
            for (int32_t s = 0; s < c_lanes; ++s) {
                peakIn = std::max(peakIn, peakA[s]);
                peakOut = std::max(peakOut, peakO[s]);
            }
            std::copy_n(outputs, n, o_out + done);
        }

        // The head comb, four samples at a time as the tape read, through
        // the kernel between its two phases: the comb's period follows the
        // tape position, so that kernel is made again only when it moves.
        if (standing) {
            if (headKernel != combMadeFor || headFraction != combMadeAt) {
                combMadeFor = headKernel;
                combMadeAt = headFraction;
                InterpolateKernel(H + combMadeFor, combMadeAt, combTaps);
            }
            const TLanes G = TLanes{} + headG;
            for (int32_t i = 0; i < n; i += c_lanes) {
                TLanes partial[c_lanes], direct, z;
                if (i + c_lanes <= n) {
                    for (int32_t s = 0; s < c_lanes; ++s)
                        DotLanes(record + M + i + s - (c_taps - 1), combTaps, partial[s]);
                    LoadLanes(direct, record + M + i - headBehind);
                } else {
                    for (int32_t s = 0; s < c_lanes; ++s) {
                        const int32_t at = std::min(i + s, n - 1);
                        DotLanes(record + M + at - (c_taps - 1), combTaps, partial[s]);
                        direct[s] = record[M + at - headBehind];
                    }
                }
                SumLanes(partial[0], partial[1], partial[2], partial[3], z);
                TLanes v = (direct - z * comb) * G;
                ClampLanes(v);
                StoreLanes(combOut + i, v);
            }
        } else {
            for (int32_t i = 0; i < n; i += c_lanes) {
                TLanes partial[c_lanes], fraction, direct, G, z;
                for (int32_t s = 0; s < c_lanes; ++s) {
                    const int32_t at = std::min(i + s, n - 1);
                    if (combKernel[i + s] != combMadeFor || combFraction[i + s] != combMadeAt) {
                        combMadeFor = combKernel[i + s];
                        combMadeAt = combFraction[i + s];
                        InterpolateKernel(H + combMadeFor, combMadeAt, combTaps);
                    }
                    DotLanes(record + M + at - (c_taps - 1), combTaps, partial[s]);
                    direct[s] = record[combDirect[i + s]];
                }
                SumLanes(partial[0], partial[1], partial[2], partial[3], z);
                LoadLanes(fraction, combFraction + i);
                LoadLanes(G, headGain + i);
                TLanes v = (direct - z * comb) * G;
                ClampLanes(v);
                StoreLanes(combOut + i, v);
            }
        }

        // Tone, DC blocker, drive, compressor, wow amplitude modulation.
        // The filters and the envelope one sample after the other, then the
        // gain and the modulation four lanes at a time.
        for (int32_t i = 0; i < n; ++i) {
            const double v = combOut[i];
            toneState += (v - toneState) * tone;
            s1 = toneState * oneMinusE + e * s1;
            const double hd = TapeDelayClamp((toneState - s1) * cdrive);
            double dd = std::fabs(hd) - thr;
            if (dd < 0.0009)
                dd = 0.0009;
            env += dd * envRate * (dd - env);
            driven[i] = hd;
            envelopes[i] = env;
        }
        {
            int32_t i = 0;
            for (; i + c_lanes <= n; i += c_lanes) {
                TLanes hd, en, w;
                LoadLanes(hd, driven + i);
                LoadLanes(en, envelopes + i);
                LoadLanes(w, wowAt + i);
                TLanes g = (1.0 - en) * hd * makeup;
                ClampLanes(g);
                TLanes m = 2.0 * w;
                ClampLanes(m);
                StoreLanes(upIn + upHistory + i, (m * am + oneMinusAm) * g * 0.625);
            }
            for (; i < n; ++i) {
                const double g = TapeDelayClamp((1.0 - envelopes[i]) * driven[i] * makeup);
                const double m = TapeDelayClamp(2.0 * wowAt[i]);
                upIn[upHistory + i] = (m * am + oneMinusAm) * g * 0.625;
            }
        }

        // The saturation over-sampled: up, the state-variable filter (the
        // one serial part), the three soft-clipped bands side by side, down.
        Convolve<1, F, T, 4>(&upIn, upKernels, overRows, n);
        const STapeDelaySaturationFilter filter(f1, q, f2);
        for (int32_t k = 0; k < F; ++k)
            for (int32_t i = 0; i < lanesEnd; i += c_lanes) {
                TLanes u;
                LoadLanes(u, over[k] + i);
                ClampLanes(u);
                StoreLanes(over[k] + i, u);
            }
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t k = 0; k < F; ++k) {
                highs[k][i] = filter.Step(over[k][i], Ls, Bs);
                lows[k][i] = Ls;
                bands[k][i] = Bs;
            }
        }
        // The lanes past the chunk's end hold zeros, not whatever was there.
        for (int32_t i = n; i % c_lanes != 0; ++i) {
            clipGain[i] = 0.0;
            for (int32_t k = 0; k < F; ++k)
                lows[k][i] = bands[k][i] = highs[k][i] = 0.0;
        }
        const TLanes standingClip = TLanes{} + headC;
        for (int32_t k = 0; k < F; ++k) {
            double* row = downIn + k * rowLength + upHistory;
            for (int32_t i = 0; i < n; i += c_lanes) {
                TLanes c1, c2, c3, C = standingClip;
                LoadLanes(c1, lows[k] + i);
                LoadLanes(c2, bands[k] + i);
                LoadLanes(c3, highs[k] + i);
                if (!clipStands)
                    LoadLanes(C, clipGain + i);
                c1 = c1 * d1 + b1;
                ClipLanes(c1);
                c2 = c2 * d2 + b2;
                ClipLanes(c2);
                c3 *= d3;
                ClampLanes(c3);
                c3 -= o3;
                ClipLanes(c3);
                TLanes sum = (c1 * C * g1 + c2 * g2 + c3 * g3) * 0.5;
                ClampLanes(sum);
                StoreLanes(row + i, sum);
            }
        }
        double* decimatedRow = decimated;
        Convolve<F, 1, T, 8>(downRows, &downKernel, &decimatedRow, n);

        // Record onto the tape. The record level is clamped, so its product
        // with the quantiser's scale (at most 2^30) lies well inside the
        // integers: the conversion truncates without a range check.
        const int32_t muted = int32_t(std::min<int64_t>(muteLeft, n));
        muteLeft -= muted;
        // The DC blocker one sample after the other, then the record level,
        // the quantiser and the hiss four lanes at a time, then onto the line
        // (the first c_padded samples kept again behind its end) in runs up
        // to its end.
        for (int32_t i = 0; i < n; ++i) {
            const double zd = decimated[i];
            s2 = zd * oneMinusE + e * s2;
            blocked[i] = zd - s2;
        }
        {
            int32_t i = 0;
            const TLanes recordGain = TLanes{} + grec;
            for (; i + c_lanes <= n; i += c_lanes) {
                TLanes level, h, gain = recordGain;
                if (i < muted)
                    for (int32_t s = 0; s < c_lanes; ++s)
                        gain[s] = i + s < muted ? 0.0 : grec;
                LoadLanes(level, blocked + i);
                LoadLanes(h, hissAt + i);
                TLanes rr = level * gain;
                ClampLanes(rr);
                const TIntLanes steps = __builtin_convertvector(rr * qs, TIntLanes);
                StoreLanes(recorded + i, __builtin_convertvector(steps, TLanes) * qsInv + h * hiss);
            }
            for (; i < n; ++i) {
                const double rr = TapeDelayClamp(blocked[i] * (i < muted ? 0.0 : grec));
                recorded[i] = double(int32_t(rr * qs)) * qsInv + hissAt[i] * hiss;
            }
        }
        for (int32_t i = 0; i < n;) {
            const int32_t run = std::min(n - i, L - write);
            std::copy_n(recorded + i, run, line + write);
            if (write < c_padded)
                std::copy_n(recorded + i, std::min(run, c_padded - write), line + write + L);
            write += run;
            if (write == L)
                write = 0;
            i += run;
        }

        // The histories move to the front for the next chunk.
        std::copy_n(record + n, M, record);
        std::copy_n(upIn + n, upHistory, upIn);
        for (int32_t k = 0; k < F; ++k)
            std::copy_n(downIn + k * rowLength + n, upHistory, downIn + k * rowLength);
        ahead -= n;
        std::copy_n(readAt + n, ahead, readAt);
        std::copy_n(tapeAt + n, ahead, tapeAt);
        std::copy_n(wowAt + n, ahead, wowAt);
        std::copy_n(hissAt + n, ahead, hissAt);
        done += n;
    }

    m_wet = wet, m_dry = dry, m_gin = gin, m_gout = gout, m_fb = fb;
    m_x0 = x0, m_x1 = x1;
    m_p = p, m_q = pq;
    std::copy_n(hp, 4, m_hpState);
    std::copy_n(lp, 4, m_lpState);
    m_ws = ws, m_wc = wc;
    m_peakIn = peakIn, m_peakOut = peakOut;
    m_write = write;
    m_toneState = toneState, m_s1 = s1, m_env = env, m_Ls = Ls, m_Bs = Bs, m_s2 = s2;
    m_hissState = hissState;
    m_headAt = headAt;
    m_headG = headG, m_headC = headC, m_headFraction = headFraction;
    m_headKernel = headKernel, m_headBehind = headBehind;
    m_combMadeFor = combMadeFor, m_combMadeAt = combMadeAt;
    std::copy_n(combTaps, c_padded, m_combTaps);
    // A mute set while the loop ran stands as set.
    int64_t expected = muteAtStart;
    if (muteLeft != muteAtStart)
        m_muteLeft.compare_exchange_strong(expected, muteLeft, c_relaxed);
}

ZOVUD_REGISTER_CLONES void CTapeDelayEngine::Process(const float* const* i_in, float* const* o_out, int32_t i_frames)
{
    if (i_frames <= 0)
        return;
    float* out = o_out[0];
    if (m_sampleRate == 0) {
        std::fill(out, out + i_frames, 0.0f);
        return;
    }
    const CDenormalScope flush;
    ApplyPendingDesigns();
    // One loop per over-sampling, so the saturation's phases and the
    // resampler's kernels have fixed lengths.
    switch (m_oversampling) {
    case 1:
        Run<1>(i_in[0], out, i_frames);
        break;
    case 2:
        Run<2>(i_in[0], out, i_frames);
        break;
    default:
        Run<3>(i_in[0], out, i_frames);
        break;
    }

    if (m_meterRequest.load(std::memory_order_acquire)) {
        m_heldIn.store(m_peakIn, c_relaxed);
        m_heldOut.store(m_peakOut, c_relaxed);
        m_peakIn = m_peakOut = 0.0;
        m_meterRequest.store(false, std::memory_order_release);
    }
}

void CTapeDelayEngine::GetMeters(int32_t* o_values)
{
    double in = m_heldIn.load(c_relaxed);
    double out = m_heldOut.load(c_relaxed);
    if (in > 1.0) {
        in = 1.0;
        m_heldIn.store(in, c_relaxed);
    }
    if (out > 1.0) {
        out = 1.0;
        m_heldOut.store(out, c_relaxed);
    }
    o_values[0] = DoubleToInt32(in * 2147483632.0, 0);
    o_values[1] = DoubleToInt32(out * 2147483632.0, 0);
    m_meterRequest.store(true, std::memory_order_release);
}
