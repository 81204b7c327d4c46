#include "Effects/Limiter/CMaximizerEngine.h"

#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr auto c_relaxed = std::memory_order_relaxed;

// The input clamp; a sample that is not a number enters as silence.
float ClampInput(float i_v)
{
    return std::clamp(DspFiniteInput(i_v), -1.0f, 1.0f);
}

// A value per channel (two lanes used of four).
typedef float TPair __attribute__((vector_size(16)));
typedef int32_t TPairBits __attribute__((vector_size(16)));

TPair Both(float i_x)
{
    return TPair{i_x, i_x, 0.0f, 0.0f};
}

TPair Magnitude(TPair i_x)
{
    const TPairBits mask = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    return TPair(TPairBits(i_x) & mask);
}

// Per lane: the attack coefficient while the input is above the follower,
// else the release.
void Follow(TPair i_x, TPair& io_e, TPair i_attack, TPair i_release)
{
    io_e += (i_x - io_e) * (i_x > io_e ? i_attack : i_release);
}

constexpr int32_t c_part = 64;

// The outputs for the gains g in force and the delayed samples x:
// clamp(x / g ceiling) per channel, the gain reduction's minimum
// threshold / g and the output peaks. Four samples at a time (the same
// arithmetic lane by lane), the rest one by one.
void WriteOutputs(const float* i_gains, const float* i_xL, const float* i_xR, int32_t i_count, float i_threshold,
                  float i_ceiling, float* o_outL, float* o_outR, float& io_gmin, float& io_peakL, float& io_peakR)
{
    typedef float TVec __attribute__((vector_size(16)));
    const TVec one = {1.0f, 1.0f, 1.0f, 1.0f};
    const TVec top = one * i_ceiling, bottom = -top, threshold = one * i_threshold;
    TVec gmin = one * io_gmin, peakL = one * io_peakL, peakR = one * io_peakR;
    auto clamp = [&](TVec i_v) {
        const TVec low = i_v < bottom ? bottom : i_v;
        return top < low ? top : low;
    };
    auto magnitude = [](TVec i_v) { return i_v < 0.0f ? -i_v : i_v; };
    int32_t k = 0;
    for (; k + 4 <= i_count; k += 4) {
        TVec g, xL, xR;
        std::memcpy(&g, i_gains + k, sizeof g);
        std::memcpy(&xL, i_xL + k, sizeof xL);
        std::memcpy(&xR, i_xR + k, sizeof xR);
        const TVec h = one / g;
        const TVec reduction = h * threshold;
        gmin = reduction < gmin ? reduction : gmin;
        // Rounding in the mean may leave g a few units in the last place
        // below the delayed sample; the ceiling holds regardless.
        const TVec oL = clamp(h * xL * i_ceiling);
        const TVec oR = clamp(h * xR * i_ceiling);
        std::memcpy(o_outL + k, &oL, sizeof oL);
        std::memcpy(o_outR + k, &oR, sizeof oR);
        const TVec mL = magnitude(oL), mR = magnitude(oR);
        peakL = peakL < mL ? mL : peakL;
        peakR = peakR < mR ? mR : peakR;
    }
    for (int32_t j = 0; j < 4; ++j) {
        io_gmin = std::min(gmin[j], io_gmin);
        io_peakL = std::max(io_peakL, peakL[j]);
        io_peakR = std::max(io_peakR, peakR[j]);
    }
    for (; k < i_count; ++k) {
        const float h = 1.0f / i_gains[k];
        io_gmin = std::min(h * i_threshold, io_gmin);
        const float oL = std::clamp(h * i_xL[k] * i_ceiling, -i_ceiling, i_ceiling);
        const float oR = std::clamp(h * i_xR[k] * i_ceiling, -i_ceiling, i_ceiling);
        o_outL[k] = oL;
        o_outR[k] = oR;
        io_peakL = std::max(io_peakL, std::fabs(oL));
        io_peakR = std::max(io_peakR, std::fabs(oR));
    }
}

}  // namespace

CMaximizerEngine::CMaximizerEngine()
{
    for (auto& slot : m_ring)
        slot.store(1.0f, c_relaxed);
    Initialize(44100);
}

void CMaximizerEngine::Initialize(int32_t i_sampleRate)
{
    m_sampleRate = i_sampleRate;
    m_blocks = LookAheadBlocksForRate(i_sampleRate);
    m_n = c_lookAheadBlockSize * m_blocks;
    m_chunk = MaximizerChunkLength(i_sampleRate);
    std::fill(std::begin(m_xL), std::end(m_xL), 0.0f);
    std::fill(std::begin(m_xR), std::end(m_xR), 0.0f);
    std::fill(std::begin(m_level), std::end(m_level), 0.0f);
    std::fill(std::begin(m_target), std::end(m_target), 1.0f);
    std::fill(std::begin(m_blockMax), std::end(m_blockMax), 0.0f);
    std::fill(std::begin(m_suffixMax), std::end(m_suffixMax), 0.0f);
    m_othersMax = 0.0f;
    m_sum = double(m_n);
    m_i = 0;
    m_lowL = m_lowR = m_bandL = m_bandR = 0.0f;
    m_eLL = m_eLR = m_eBL = m_eBR = m_eHL = m_eHR = 0.0f;
    m_g = 1.0f;
    m_pInL.store(0.0f, c_relaxed);
    m_pInR.store(0.0f, c_relaxed);
    m_pOutL.store(0.0f, c_relaxed);
    m_pOutR.store(0.0f, c_relaxed);
    DesignCrossover();
}

void CMaximizerEngine::SetThreshold(double i_linear)
{
    m_threshold.store(float(i_linear), c_relaxed);
}

void CMaximizerEngine::SetCeiling(double i_linear)
{
    m_ceiling.store(float(i_linear), c_relaxed);
}

void CMaximizerEngine::SetCrossover(float i_frequency, float /*i_damping*/)
{
    m_crossoverFrequency.store(i_frequency, c_relaxed);
    DesignCrossover();
}

void CMaximizerEngine::DesignCrossover()
{
    const double fc = 2.0 * std::sin(double(m_crossoverFrequency.load(c_relaxed)) * 3.14159265358979 /
                                     double(m_sampleRate > 0 ? m_sampleRate : 44100));
    m_f.store(float(fc), c_relaxed);
    m_kH.store(float(MaximizerRateCompensation(m_sampleRate)), c_relaxed);
}

void CMaximizerEngine::SetHighAttack(double i_coefficient) { m_aH.store(float(i_coefficient), c_relaxed); }
void CMaximizerEngine::SetHighRelease(double i_coefficient) { m_rH.store(float(i_coefficient), c_relaxed); }
void CMaximizerEngine::SetBandAttack(double i_coefficient) { m_aB.store(float(i_coefficient), c_relaxed); }
void CMaximizerEngine::SetBandRelease(double i_coefficient) { m_rB.store(float(i_coefficient), c_relaxed); }
void CMaximizerEngine::SetLowAttack(double i_coefficient) { m_aL.store(float(i_coefficient), c_relaxed); }
void CMaximizerEngine::SetLowRelease(double i_coefficient) { m_rL.store(float(i_coefficient), c_relaxed); }
void CMaximizerEngine::SetSensitivity(double i_sensitivity) { m_sensitivity.store(float(i_sensitivity), c_relaxed); }

void CMaximizerEngine::ApplyModeSettings(const SMaximizerModeSettings& i_settings)
{
    SetLowAttack(i_settings.m_lowAttack);
    SetLowRelease(i_settings.m_lowRelease);
    SetBandAttack(i_settings.m_bandAttack);
    SetBandRelease(i_settings.m_bandRelease);
    SetHighAttack(i_settings.m_highAttack);
    SetHighRelease(i_settings.m_highRelease);
    SetCrossover(i_settings.m_crossover, 1.0f);
    SetSensitivity(i_settings.m_sensitivity);
}

void CMaximizerEngine::SetEditorAttached(bool i_attached)
{
    m_editor.store(i_attached, c_relaxed);
}

void CMaximizerEngine::StorePeak(std::atomic<float>& io_peak, float i_value)
{
    float current = io_peak.load(c_relaxed);
    while (i_value > current && !io_peak.compare_exchange_weak(current, i_value, c_relaxed))
        ;
}

void CMaximizerEngine::ProcessSamples(const float* const* i_in, float* const* o_out, int32_t i_frames)
{
    const CDenormalScope flush;
    const float threshold = m_threshold.load(c_relaxed);
    const float ceiling = m_ceiling.load(c_relaxed);
    const float f = m_f.load(c_relaxed);
    const float nf = -f;
    const float kH = m_kH.load(c_relaxed);
    const float aL = m_aL.load(c_relaxed), rL = m_rL.load(c_relaxed);
    const float aB = m_aB.load(c_relaxed), rB = m_rB.load(c_relaxed);
    const float aH = m_aH.load(c_relaxed), rH = m_rH.load(c_relaxed);
    const float s = m_sensitivity.load(c_relaxed);
    const bool editor = m_editor.load(c_relaxed);
    const int32_t n = m_n;
    const int32_t blocks = m_blocks;
    // The crossover's damping is fixed at 1, so the filter's low output
    // enters the high-pass sum unscaled (a product with 1 is exact).
    // The division of the mean costs more than the rest of the loop's
    // arithmetic; for a window length that is a power of two (the 44.1 and
    // 48 kHz windows) the product with the reciprocal is the same double.
    const bool scaleExactly = (n & (n - 1)) == 0;
    const double inverseN = 1.0 / double(n);

    const float* inL = i_in[0];
    const float* inR = i_in[1];
    float* outL = o_out[0];
    float* outR = o_out[1];
    float pInL = 0.0f, pInR = 0.0f, pOutL = 0.0f, pOutR = 0.0f;

    // The loop's state lives in locals: the output stores could otherwise
    // alias the members, and every sample would reload them from memory.
    // The two channels' filters and followers run side by side, lane 0 the
    // left and lane 1 the right: the same arithmetic, one instruction for
    // both.
    TPair low = {m_lowL, m_lowR}, band = {m_bandL, m_bandR};
    TPair eLow = {m_eLL, m_eLR}, eBand = {m_eBL, m_eBR}, eHigh = {m_eHL, m_eHR};
    const TPair fv = Both(f), nfv = Both(nf), kHv = Both(kH), half = Both(0.5f);
    const TPair aLv = Both(aL), rLv = Both(rL), aBv = Both(aB), rBv = Both(rB), aHv = Both(aH), rHv = Both(rH);
    float g = m_g;
    int32_t i = m_i;
    double sum = m_sum;
    float othersMax = m_othersMax;
    float blockMax = m_blockMax[i >> 4];

    int32_t w = m_w.load(c_relaxed);
    int32_t done = 0;
    // The outputs of a part of the chunk (at most one window long) are
    // formed after its loop, in one pass over its gains and the delayed
    // samples it found on the lines: the division and the output arithmetic
    // leave the serial loop.
    float gains[c_part], delayedL[c_part], delayedR[c_part];
    while (done < i_frames) {
        const int32_t count = std::min(i_frames - done, m_chunk);
        float gmin = m_ring[w].load(c_relaxed);
        for (int32_t part = done; part < done + count;) {
            const int32_t length = std::min({done + count - part, c_part, n});
            for (int32_t j = 0, e = i; j < length; ++j) {
                delayedL[j] = m_xL[e];
                delayedR[j] = m_xR[e];
                if (++e == n)
                    e = 0;
            }
            for (int32_t k = part; k < part + length; ++k) {
                // All inputs of the part are read before its outputs are
                // written, so the buffers may be shared.
                const float sampleL = inL[k];
                const float sampleR = inR[k];
                gains[k - part] = g;

                const float vL = ClampInput(sampleL);
                const float vR = ClampInput(sampleR);
                const float absL = std::fabs(vL);
                const float absR = std::fabs(vR);

                const TPair v = {vL, vR};
                low += fv * band;
                const TPair hp = low + band - v * half;
                band += hp * nfv;

                Follow(Magnitude(low), eLow, aLv, rLv);
                Follow(Magnitude(band), eBand, aBv, rBv);
                Follow(Magnitude(hp * kHv), eHigh, aHv, rHv);

                const TPair envelopes = (eHigh + eBand + eLow) * Both(s);
                const float env = std::max(envelopes[0], envelopes[1]);
                pInL = std::max(pInL, absL);
                pInR = std::max(pInR, absR);
                const float level = std::max(absR, std::max(absL, env));

                m_level[i] = level;
                m_xL[i] = vL;
                m_xR[i] = vR;

                // The window maximum without a scan: the other sub-blocks' maxima
                // cannot change while this sub-block fills, so their maximum is
                // taken once at its start; within it the new entries' running
                // maximum meets the maximum of the entries not yet overwritten,
                // kept as suffix maxima when the sub-block last completed.
                const int32_t j = i >> 4;
                const int32_t slot = i & 15;
                if (slot == 0) {
                    blockMax = 0.0f;
                    float others = 0.0f;
                    for (int32_t b = 0; b < blocks; ++b)
                        if (b != j)
                            others = std::max(m_blockMax[b], others);
                    othersMax = others;
                }
                blockMax = std::max(level, blockMax);
                m_blockMax[j] = blockMax;
                const float older = slot == 15 ? 0.0f : m_suffixMax[i + 1];
                const float windowMax = std::max(std::max(blockMax, older), othersMax);
                if (slot == 15) {
                    float tail = 0.0f;
                    for (int32_t e = i; e > i - 16; --e) {
                        tail = std::max(m_level[e], tail);
                        m_suffixMax[e] = tail;
                    }
                }

                // The mean as a running sum in double precision: the targets
                // are floats of a limited range, so the sum is exact and cannot
                // drift; it is summed afresh once per window all the same.
                const float targetValue = windowMax > threshold ? windowMax : threshold;
                sum += double(targetValue) - double(m_target[i]);
                m_target[i] = targetValue;
                if (i == n - 1) {
                    double fresh = 0.0;
                    for (int32_t e = 0; e < n; ++e)
                        fresh += double(m_target[e]);
                    sum = fresh;
                }
                g = scaleExactly ? float(sum * inverseN) : float(sum / double(n));

                if (++i == n)
                    i = 0;
            }
            WriteOutputs(gains, delayedL, delayedR, length, threshold, ceiling, outL + part, outR + part, gmin, pOutL,
                         pOutR);
            part += length;
        }
        m_ring[w].store(gmin, c_relaxed);
        if (editor) {
            w = (w + 1) % c_ringSize;
            m_w.store(w, std::memory_order_release);
        }
        done += count;
    }
    m_lowL = low[0], m_lowR = low[1], m_bandL = band[0], m_bandR = band[1];
    m_eLL = eLow[0], m_eLR = eLow[1], m_eBL = eBand[0], m_eBR = eBand[1], m_eHL = eHigh[0], m_eHR = eHigh[1];
    m_g = g;
    m_i = i;
    m_sum = sum;
    m_othersMax = othersMax;
    StorePeak(m_pInL, pInL);
    StorePeak(m_pInR, pInR);
    StorePeak(m_pOutL, pOutL);
    StorePeak(m_pOutR, pOutR);
}

CMaximizerEngine::SMeterRead CMaximizerEngine::GetMeters(int32_t i_channels, int32_t* o_values, char* o_clips)
{
    SMeterRead read;
    const float inL = m_pInL.exchange(0.0f, c_relaxed);
    const float inR = m_pInR.exchange(0.0f, c_relaxed);
    const float outL = m_pOutL.exchange(0.0f, c_relaxed);
    const float outR = m_pOutR.exchange(0.0f, c_relaxed);
    const bool stereo = i_channels == 2;
    const float peaks[4] = {inL, stereo ? inR : outL, outL, outR};
    const int32_t levels = stereo ? 4 : 2;
    for (int32_t k = 0; k < levels; ++k) {
        o_values[k] = DoubleToInt32(double(peaks[k]) * 2147483647.0, 0);
        o_clips[k] = peaks[k] > 0.9999999f ? 1 : 0;
        read.m_clipped = read.m_clipped || o_clips[k] != 0;
    }

    float gain = 1.0f;
    int32_t r = m_r.load(c_relaxed);
    const int32_t w = m_w.load(std::memory_order_acquire);
    while (r != w) {
        gain = std::min(m_ring[r].load(c_relaxed), gain);
        m_ring[r].store(1.0f, c_relaxed);
        r = (r + 1) % c_ringSize;
        read.m_gainConsumed = true;
    }
    m_r.store(r, c_relaxed);
    o_values[levels] = DoubleToInt32(double(gain) * 2147483647.0, 0);
    o_clips[levels] = 0;
    read.m_count = levels + 1;
    return read;
}
