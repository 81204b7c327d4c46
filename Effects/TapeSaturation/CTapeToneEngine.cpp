/*
 * Runs the filter, soft clip and gain stages on blocks of float samples and tracks the output
 * peak. Setters store parameters in atomics, and ProcessSamples loads them before its loops, so a
 * change is heard from the next block. Filter states carry over between blocks until ResetState
 * clears them. The sample rate must be set before SetupFilter, since a later rate change does not
 * recompute the coefficients.
 */
#include "Effects/TapeSaturation/CTapeToneEngine.h"

#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <cmath>

namespace {

constexpr auto c_relaxed = std::memory_order_relaxed;

// A NaN fails both comparisons and passes through, so the input needs its finite check before this
// clamp.
double Clamp1(double i_x)
{
    return i_x > 1.0 ? 1.0 : (i_x < -1.0 ? -1.0 : i_x);
}

}  // namespace

CTapeToneEngine::CTapeToneEngine() = default;

void CTapeToneEngine::SetupFilter(double i_frequency)
{
    const STapeToneFilter filter = TapeToneFilter(i_frequency, m_sampleRate);
    m_frequency.store(filter.m_frequency, c_relaxed);
    m_f.store(filter.m_f, c_relaxed);
    m_c.store(filter.m_c, c_relaxed);
    m_k.store(filter.m_k, c_relaxed);
    m_highGain.store(filter.m_highGain, c_relaxed);
}

STapeToneFilter CTapeToneEngine::GetFilter() const
{
    STapeToneFilter filter;
    filter.m_frequency = m_frequency.load(c_relaxed);
    filter.m_f = m_f.load(c_relaxed);
    filter.m_c = m_c.load(c_relaxed);
    filter.m_k = m_k.load(c_relaxed);
    filter.m_highGain = m_highGain.load(c_relaxed);
    return filter;
}

void CTapeToneEngine::SetDriveGain(double i_gain)
{
    m_drive.store(i_gain, c_relaxed);
}

void CTapeToneEngine::SetOutputGain(double i_gain)
{
    m_output.store(i_gain, c_relaxed);
}

// The states are plain doubles, so this must not run at the same time as ProcessSamples.
void CTapeToneEngine::ResetState()
{
    for (int32_t ch = 0; ch < c_maxChannels; ++ch)
        m_band[ch] = m_low[ch] = 0.0;
}

void CTapeToneEngine::ProcessSamples(const float* const* i_in, float* const* o_out, int32_t i_frames,
                                     int32_t i_channels)
{
    const CDenormalScope flush;
    const double f = m_f.load(c_relaxed);
    const double c = m_c.load(c_relaxed);
    const double k = m_k.load(c_relaxed);
    const double hg = m_highGain.load(c_relaxed);
    const double g = m_drive.load(c_relaxed);
    const double o = m_output.load(c_relaxed);
    const int32_t channels = i_channels < c_maxChannels ? i_channels : c_maxChannels;
    for (int32_t ch = 0; ch < channels; ++ch) {
        const float* in = i_in[ch];
        float* out = o_out[ch];
        double band = m_band[ch];
        double low = m_low[ch];
        for (int32_t n = 0; n < i_frames; ++n) {
            // The input clip; a sample that is not a number enters as
            // silence rather than poisoning the filter for good.
            const double xc = Clamp1(DspFiniteInput(in[n]));
            // The order matters: low takes the previous band, h takes the new low and the previous
            // band, and band is updated last. From cleared states an input of 1 gives low 0, h -1
            // and band -c.
            low += f * band;
            const double h = low * k + band - xc;
            band += h * c;
            // Drive acts on the low and band parts; the high part is clamped without it.
            const double y = (TapeToneSoftClip(g * low) + TapeToneSoftClip(g * band) + Clamp1(h) * hg) * o;
            const float sample = float(Clamp1(y));
            out[n] = sample;
            const float magnitude = std::fabs(sample);
            if (magnitude > m_runningPeak)
                m_runningPeak = magnitude;
            // Answers a request from GetMeter. The peak is stored before the flag is cleared, and
            // m_runningPeak is touched by this loop alone, so it needs no atomic.
            if (m_handOver.load(std::memory_order_acquire)) {
                m_heldPeak.store(m_runningPeak, c_relaxed);
                m_runningPeak = 0.0f;
                m_handOver.store(false, std::memory_order_release);
            }
        }
        m_band[ch] = band;
        m_low[ch] = low;
    }
    for (int32_t ch = channels; ch < i_channels; ++ch)
        for (int32_t n = 0; n < i_frames; ++n)
            o_out[ch][n] = 0.0f;
}

int32_t CTapeToneEngine::GetMeter()
{
    // Returns the peak from the last completed hand-over, then asks for the next one. The first
    // read therefore gives 0, and reads with no audio between them repeat the same value.
    const int32_t value = DoubleToInt32(double(m_heldPeak.load(c_relaxed)) * 2147483647.0, 0);
    m_handOver.store(true, std::memory_order_release);
    return value;
}
