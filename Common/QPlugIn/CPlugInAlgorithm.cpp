/*
 * Passes audio from input to output while metering both, either as a direct copy or through one
 * ring delay line per channel. Process takes the delayed path whenever a delay table exists. Peaks
 * gather in the inherited meter cache, input meters first and output meters after them, until a
 * PushBlock moves them into the history. Installing or removing the table frees memory that
 * Process uses, so neither may overlap a Process call.
 */
#include "Common/QPlugIn/CPlugInAlgorithm.h"

#include <algorithm>
#include <cmath>

#include "Common/DSP/DspCopyWithPeaks.h"

CPlugInAlgorithm::CPlugInAlgorithm() = default;

// The delay lines go before the meter cache's rings.
CPlugInAlgorithm::~CPlugInAlgorithm()
{
    RemoveDelayLines();
}

// Setting up the cache allocates rings and clears the meters, so this stays out of the render
// path. Unlike SetChannelCounts, it does not call OnChannelsChanged.
void CPlugInAlgorithm::Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory)
{
    m_inputCount = i_inputs;
    m_channelCount = i_channels;
    m_sampleRate = i_sampleRate;
    m_bypassed = false;
    CMeterCache::Setup(i_channels, i_sampleRate, i_longHistory);
}

void CPlugInAlgorithm::OnChannelsChanged(int32_t, int32_t) {}

void CPlugInAlgorithm::Analyze(float**, float**, int32_t, int32_t) {}

void CPlugInAlgorithm::SetFlag(bool i_bypassed)
{
    m_bypassed = i_bypassed;
}

float CPlugInAlgorithm::GetMinimum()
{
    return -1.0f;
}

double CPlugInAlgorithm::GetMaximum()
{
    return 1.0;
}

void CPlugInAlgorithm::SetChannelCounts(int32_t i_inputs, int32_t i_channels)
{
    if (i_inputs == m_inputCount && i_channels == m_channelCount)
        return;
    // Both counts are stored before the hook runs, so an override that reads the getters sees the
    // new ones.
    m_inputCount = i_inputs;
    m_channelCount = i_channels;
    OnChannelsChanged(i_inputs, i_channels);
}

void CPlugInAlgorithm::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    if (m_delayLines) {
        ProcessDelayed(i_in, i_out, i_frames, i_channels);
        return;
    }
    // The output meters see the output buffer as it was before the copy,
    // which is the input itself when the host processes in place.
    for (int32_t c = 0; c < i_channels; ++c)
        PassThrough(i_in[c], i_out[c], i_frames, c, i_channels + c);
}

void CPlugInAlgorithm::PassThrough(const float* i_in, float* io_out, int32_t i_frames, int32_t i_inMeter,
                                   int32_t i_outMeter)
{
    // The peaks gathered so far go in as starting values, so several calls within one meter block
    // add up to one peak.
    float inPeak = PeakSlot(i_inMeter);
    float outPeak = PeakSlot(i_outMeter);
    DspCopyWithPeaks(i_in, io_out, i_frames, inPeak, outPeak);
    StorePeakSlot(i_inMeter, inPeak);
    StorePeakSlot(i_outMeter, outPeak);
}

void CPlugInAlgorithm::ProcessDelayed(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    const int32_t m = std::min(i_channels, m_delayLineCount);
    if (m < 1) {
        m_delayPosition = 0;
        return;
    }
    // Every line is m_delayLineLength long, so the position stays inside it
    // even if the latency reported later differs from the one installed.
    const int32_t length = m_delayLineLength;
    int32_t p = m_delayPosition;
    for (int32_t c = 0; c < m; ++c) {
        // All lines advance together, so each channel restarts from the shared position, which is
        // stored only after the last channel.
        p = m_delayPosition;
        float* line = m_delayLines[c].get();
        const float* in = i_in[c];
        float* out = i_out[c];
        for (int32_t k = 0; k < i_frames; ++k) {
            // Reading the slot before overwriting it gives a delay of exactly the line length:
            // with length 3, a sample written at frame 0 comes out at frame 3. The input is also
            // read before the output is written, so both may be the same buffer.
            const float d = line[p];
            line[p] = in[k];
            p = p + 1 == length ? 0 : p + 1;
            out[k] = d;
            SetPeak(c, std::fabs(d));
            SetPeak(m + c, std::fabs(d));
        }
    }
    m_delayPosition = p;
}

void CPlugInAlgorithm::InstallDelayLines(int32_t i_lineCount)
{
    // Removing first means that a latency below one sample leaves no table, and Process falls back
    // to the direct copy.
    RemoveDelayLines();
    const int32_t length = GetLatency();
    if (length < 1 || i_lineCount < 1)
        return;
    m_delayLines = std::make_unique<std::unique_ptr<float[]>[]>(size_t(i_lineCount));
    for (int32_t c = 0; c < i_lineCount; ++c)
        m_delayLines[c] = std::make_unique<float[]>(size_t(length));
    m_delayLineCount = i_lineCount;
    m_delayLineLength = length;
    m_delayPosition = 0;
}

void CPlugInAlgorithm::RemoveDelayLines()
{
    if (m_delayLines) {
        for (int32_t c = 0; c < m_delayLineCount; ++c)
            m_delayLines[c].reset();
        m_delayLines.reset();
    }
    m_delayLineCount = 0;
    m_delayLineLength = 0;
    m_delayPosition = 0;
}
