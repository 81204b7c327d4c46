#include "Effects/TapeDelay/CTapeDelayEngine.h"

#include "Common/DSP/DspDot.h"
#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr auto c_relaxed = std::memory_order_relaxed;
constexpr int32_t c_taps = c_tapeDelayTaps;
// Kernels are stored padded with zeros to a multiple of eight taps, so each
// read is whole vectors; the two extra samples it reads weigh nothing.
constexpr int32_t c_padded = 32;
static_assert(c_padded >= c_taps && c_padded % 8 == 0, "padded kernel length");
constexpr double c_two32 = 1.0 / 4294967296.0;

double Round24(double i_x)
{
    return std::trunc(i_x * 8388608.0) / 8388608.0;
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
    m_line.clear();
    m_ring.clear();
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
    m_ring.assign(size_t(2 * m_ringLength + c_padded - c_taps), 0.0);
    m_ringWrite = 0;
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
    m_resampler = std::make_unique<CUpDownSampler>(m_oversampling, 24, 0.88, true);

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

void CTapeDelayEngine::Reset()
{
    m_peakIn = m_peakOut = 0.0;
    m_heldIn.store(0.0, c_relaxed);
    m_heldOut.store(0.0, c_relaxed);
    m_meterRequest.store(false, c_relaxed);
    m_Ls = m_Bs = m_toneState = m_env = 0.0;
    // The DC blockers and the hiss smoother start from rest as well, so that
    // a reset engine fed silence stays silent.
    m_s1 = m_s2 = m_hissState = 0.0;
    std::fill(m_line.begin(), m_line.end(), 0.0);
    std::fill(m_ring.begin(), m_ring.end(), 0.0);
    if (m_resampler)
        m_resampler->Reset();
    m_wet = m_wetTarget.load(c_relaxed);
    m_dry = m_dryTarget.load(c_relaxed);
    m_gin = m_ginTarget.load(c_relaxed);
    m_gout = m_goutTarget.load(c_relaxed);
    m_fb = m_fbTarget.load(c_relaxed);
    m_p = m_q = m_target.load(c_relaxed);
}

void CTapeDelayEngine::ApplyPendingDesigns()
{
    const uint32_t head = m_headVersion.load(std::memory_order_acquire);
    if (head != m_headApplied) {
        m_headApplied = head;
        TapeDelayBuildHeadTables(m_period, m_headGain, m_clipGain, m_sampleRate, m_headMode.load(c_relaxed),
                                 m_headTone.load(c_relaxed));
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

ZOVUD_WIDE_CLONES void CTapeDelayEngine::Process(const float* const* i_in, float* const* o_out, int32_t i_frames)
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
    const float* in = i_in[0];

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
    const int32_t F = m_oversampling;
    const double* H = m_table.data();
    double* line = m_line.data();
    double* ring = m_ring.data();
    CUpDownSampler& resampler = *m_resampler;
    // The read position may not leave the line, whatever wow and flutter add.
    const double lowestRead = 0.0;
    const double highestRead = double(L - 1) * 512.0;

    for (int32_t i = 0; i < i_frames; ++i) {
        const double x = DspFiniteInput(in[i]);

        m_wet += (wetT - m_wet) * sp;
        m_dry += (dryT - m_dry) * sp;
        m_gin += (ginT - m_gin) * sp;
        m_gout += (goutT - m_gout) * sp;
        m_fb += (fbT - m_fb) * sp;

        const double noise = double(int32_t(m_x1)) * c_two32;
        m_x0 = m_x1 ^ m_x0;
        m_x1 = m_x0 + m_x1;

        m_q += (target - m_q) * glide;
        m_p += (m_q - m_p) * glide;

        const double fl = RunBiquad(m_lowPass, m_lpState, RunBiquad(m_highPass, m_hpState, noise));

        m_ws -= m_kw * m_wc;
        m_wc += m_kw * m_ws;

        // Tape read.
        const double r = std::clamp(m_p + (fl * dn + m_wc * dw) * 512.0, lowestRead, highestRead);
        const int32_t ip = int32_t(r);
        int32_t start = (ip >> 9) + m_write;
        if (start >= L)
            start -= L;
        const int32_t phase = ip & 511;
        const double frac = r - double(ip);
        const double* h0 = H + phase * c_padded;
        double y0, y1;
        DspDot2(line + start, h0, h0 + c_padded, c_padded, y0, y1);
        const double y = y0 + (y1 - y0) * frac;

        // Input, output and meters; a sample that is not a number enters
        // as silence (the clamp maps NaN to 0).
        const double a = TapeDelayClamp(x * m_gin);
        m_peakIn = std::max(m_peakIn, std::fabs(a));
        const double o = TapeDelayClamp((a * m_dry + y * m_wet) * m_gout);
        out[i] = float(o);
        m_peakOut = std::max(m_peakOut, std::fabs(o));

        // Record ring.
        const double t = TapeDelayClamp(y * m_fb + a * send);
        ring[m_ringWrite] = t;
        ring[m_ringWrite + M] = t;
        if (++m_ringWrite == M)
            m_ringWrite = 0;

        // Head tables at the tape position.
        const double u = std::clamp(m_p * m_headIndexScale, 0.0, double(c_tapeDelayHeadEntries - 1) - 1e-9);
        const int32_t j = int32_t(u);
        const double fr = u - double(j);
        const double P = m_period[j] + (m_period[j + 1] - m_period[j]) * fr;
        const double G = m_headGain[j] + (m_headGain[j + 1] - m_headGain[j]) * fr;
        const double C = m_clipGain[j] + (m_clipGain[j + 1] - m_clipGain[j]) * fr;

        // Head comb.
        const int32_t jP = int32_t(P);
        const double ph = (P - double(jP)) * 512.0;
        const int32_t jph = std::min(int32_t(ph), c_tapeDelayPhases - 1);
        int32_t base = m_ringWrite + (M - c_taps);
        if (base >= M)
            base -= M;
        const double* k0 = H + jph * c_padded;
        double z0, z1;
        DspDot2(ring + base, k0, k0 + c_padded, c_padded, z0, z1);
        const double z = z0 + (z1 - z0) * (ph - double(jph));
        int32_t d = base + c_tapeDelayCombCentre - jP;
        while (d >= M)
            d -= M;
        while (d < 0)
            d += M;
        const double v = TapeDelayClamp((ring[d] - z * comb) * G);

        // Tone, DC blocker, drive, compressor.
        m_toneState += (v - m_toneState) * tone;
        m_s1 = m_toneState * oneMinusE + e * m_s1;
        const double hd = TapeDelayClamp((m_toneState - m_s1) * cdrive);
        double dd = std::fabs(hd) - thr;
        if (dd < 0.0009)
            dd = 0.0009;
        m_env += dd * m_envRate * (dd - m_env);
        const double g = TapeDelayClamp((1.0 - m_env) * hd * makeup);

        // Wow amplitude modulation, then the saturation over-sampled.
        const double m = TapeDelayClamp(2.0 * m_ws);
        resampler.PushUpsampleInput((m * am + oneMinusAm) * g * 0.625);
        for (int32_t ph2 = 0; ph2 < F; ++ph2) {
            const double us = TapeDelayClamp(resampler.UpsampleOutput(ph2));
            m_Ls += f1 * m_Bs;
            const double hs = m_Ls * q + m_Bs - us;
            m_Bs += hs * f2;
            const double c1 = TapeDelayCubic(TapeDelayClamp(m_Ls * d1 + b1));
            const double c2 = TapeDelayCubic(TapeDelayClamp(m_Bs * d2 + b2));
            const double c3 = TapeDelayCubic(TapeDelayClamp(TapeDelayClamp(hs * d3) - o3));
            resampler.PushDownsampleInput(TapeDelayClamp((c1 * C * g1 + c2 * g2 + c3 * g3) * 0.5));
        }

        // Record onto the tape.
        const double zd = resampler.DownsampleOutput();
        m_s2 = zd * oneMinusE + e * m_s2;
        const double rr = TapeDelayClamp((zd - m_s2) * grec);
        m_hissState += (double(int32_t(m_x1)) * c_two32 - m_hissState) * ch;
        const double recorded = double(DoubleToInt32(rr * qs, 0)) * qsInv + m_hissState * hiss;
        line[m_write] = recorded;
        if (m_write < c_padded)
            line[m_write + L] = recorded;
        if (++m_write == L)
            m_write = 0;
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
