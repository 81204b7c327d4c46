#include "Effects/Equaliser/CNB7Algorithm.h"

#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "Common/XPlatform/XTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

constexpr double c_wordScale = 8388608.0;  // 2^23
// Bypassed, the card's treble word is -1/8: with the filter words at 0 its
// high-pass output is the negated input, which this gain turns back into
// the input once the card undoes the 1/8 scaling.
constexpr int32_t c_bypassTrebleWord = -1048576;
// Outputs beyond full scale leave as the float just above 1.
constexpr double c_outputLimit = 1.0000001;
constexpr float c_outputClip = 1.0000001192092896f;

// One tick of the 60 Hz tick count, and how long to sleep between looks.
constexpr auto c_tickPeriod = std::chrono::microseconds(16667);
constexpr auto c_tickPoll = std::chrono::microseconds(500);

int32_t Word(double i_x)
{
    return DoubleToInt32(i_x * c_wordScale, 0);
}

}  // namespace

CNB7Algorithm::CNB7Algorithm() : m_tickClock(&SystemClock()) {}

CNB7Algorithm::~CNB7Algorithm() = default;

void CNB7Algorithm::Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory)
{
    CPlugInAlgorithm::Initialize(i_inputs, i_channels, i_sampleRate, i_longHistory);
    // A rate of 0 (not yet known) is taken as the default rate rather than
    // dividing by it.
    const double fs = i_sampleRate > 0 ? double(i_sampleRate) : double(c_defaultSampleRate);
    m_centre = c_centreFrequency;
    m_dampingValue = c_damping;
    m_f = 2.0 * std::sin(std::numbers::pi * m_centre / fs);
    m_c = m_dampingValue * -m_f;
    m_k = 1.0 / m_dampingValue;
    m_glideStep = c_glideRate / fs;
    m_gainLow = m_gainBand = m_gainHigh = 0.0;
    m_bassDB = m_midDB = m_trebleDB = 0.0;
    const int32_t channels = std::clamp(i_channels, int32_t(0), c_maxChannels);
    for (int32_t ch = 0; ch < channels; ++ch)
        m_band[ch] = m_low[ch] = m_smoothedLow[ch] = 0.0;
    Reset();
}

void CNB7Algorithm::Reset()
{
    for (int32_t ch = 0; ch < c_maxChannels; ++ch) {
        m_low[ch] = 0.0;
        m_band[ch] = 0.0;
        m_smoothedLow[ch] = m_gainLow;
    }
}

int32_t CNB7Algorithm::GetLatency()
{
    return 0;
}

void CNB7Algorithm::UpdateCoefficients() {}

void CNB7Algorithm::SetBass(double i_dB)
{
    m_bassDB = i_dB;
    m_gainLow = std::pow(10.0, i_dB / 20.0) * c_bandScale;
}

void CNB7Algorithm::SetMid(double i_dB)
{
    m_midDB = i_dB;
    m_gainBand = std::pow(10.0, i_dB / 20.0) * c_bandScale;
}

void CNB7Algorithm::SetTreble(double i_dB)
{
    m_trebleDB = i_dB;
    m_gainHigh = ((-(std::pow(10.0, i_dB / 20.0) * c_bandScale)) * m_k) / c_bandScale;
}

double CNB7Algorithm::GetSmoothedLowGain(int32_t i_channel) const
{
    return i_channel >= 0 && i_channel < c_maxChannels ? m_smoothedLow[i_channel] : 0.0;
}

void CNB7Algorithm::SetFlag(bool i_bypassed)
{
    CPlugInAlgorithm::SetFlag(i_bypassed);
    // On the card the filter words and the gain words change one tick apart:
    // switching bypass off, the filter comes back before the gains; switching
    // it on, the gains go to pass-through before the filter stops.
    if (!i_bypassed) {
        UpdateCoefficients();
        WaitForNextTick();
        SetBass(m_bassDB);
        SetMid(m_midDB);
        SetTreble(m_trebleDB);
    } else {
        SetBass(m_bassDB);
        SetMid(m_midDB);
        SetTreble(m_trebleDB);
        WaitForNextTick();
        UpdateCoefficients();
    }
}

void CNB7Algorithm::WaitForNextTick() const
{
    const uint64_t start = GetTickCount(*m_tickClock);
    const auto deadline = std::chrono::steady_clock::now() + c_tickPeriod;
    while (GetTickCount(*m_tickClock) == start && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(c_tickPoll);
}

void CNB7Algorithm::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    const int32_t channels = std::min(i_channels, c_maxChannels);
    const double f = m_f;
    const double c = m_c;
    const double k = m_k;
    const double gainHigh = m_gainHigh;
    const double gainBand = m_gainBand;
    const double gainLow = m_gainLow;
    const double glide = m_glideStep;
    for (int32_t ch = 0; ch < channels; ++ch) {
        const float* in = i_in[ch];
        float* out = i_out[ch];
        double low = m_low[ch];
        double band = m_band[ch];
        double g = m_smoothedLow[ch];
        float peak = PeakSlot(ch);
        for (int32_t i = 0; i < i_frames; ++i) {
            const double x = std::clamp(double(DspFiniteInput(in[i])), -1.0, 1.0);
            low = low + f * band;
            const double e = k * low + band - x;
            band = band + c * e;
            const double y = e * gainHigh + (low * g + band * gainBand);
            float o;
            if (y > c_outputLimit)
                o = c_outputClip;
            else if (y < -c_outputLimit)
                o = -c_outputClip;
            else
                o = float(y);
            out[i] = o;
            peak = std::max(std::fabs(o), peak);
            g = g + (gainLow - g) * glide;
        }
        m_low[ch] = low;
        m_band[ch] = band;
        m_smoothedLow[ch] = g;
        StorePeakSlot(ch, peak);
    }
    // The equaliser runs at most two channels; any further output a host
    // asks for is silence rather than whatever the buffer held.
    for (int32_t ch = std::max(channels, int32_t(0)); ch < i_channels; ++ch)
        std::fill(i_out[ch], i_out[ch] + std::max(i_frames, int32_t(0)), 0.0f);
}

int32_t CNB7Algorithm::FrequencyWord() const
{
    return m_bypassed ? 0 : Word(m_f);
}

int32_t CNB7Algorithm::LowScaleWord() const
{
    return m_bypassed ? 0 : Word(m_k);
}

int32_t CNB7Algorithm::FeedbackWord() const
{
    return m_bypassed ? 0 : Word(m_c);
}

int32_t CNB7Algorithm::TrebleWord() const
{
    if (m_bypassed)
        return c_bypassTrebleWord;
    const double p = std::pow(10.0, m_trebleDB / 20.0);
    return DoubleToInt32((m_k / c_bandScale) * ((p * c_bandScale) * 0.125) * -c_wordScale, 0);
}

int32_t CNB7Algorithm::MidWord() const
{
    return m_bypassed ? 0 : DoubleToInt32((0.125 * m_gainBand) * -c_wordScale, 0);
}

int32_t CNB7Algorithm::BassWord() const
{
    return m_bypassed ? 0 : DoubleToInt32((0.125 * m_gainLow) * -c_wordScale, 0);
}

int64_t CNB7Algorithm::GlideWord() const
{
    return int64_t(Word(m_glideStep));
}

int64_t CNB7Algorithm::PackBassEntry(int64_t i_glideWord, int32_t i_bassWord)
{
    const uint64_t upper = uint64_t(i_glideWord) << 24;
    return int64_t(upper | (uint64_t(uint32_t(i_bassWord)) & 0xFFFFFFu));
}
