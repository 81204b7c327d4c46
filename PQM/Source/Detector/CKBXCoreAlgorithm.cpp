#include "PQM/Source/Detector/CKBXCoreAlgorithm.h"

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspDot.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "PQM/Source/Detector/IKbxSelectionSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double c_defaultParameters[CKBXCoreAlgorithm::c_parameterCount] = {
    3000.0,  // detection envelope rise (Hz)
    18.0,    // detection envelope fall
    400.0,   // slow envelope rise
    15.0,    // slow envelope fall
    15.0,    // onset envelope fall
    400.0,   // envelope high-pass corner
    2.5,     // envelope high-pass Q
};

// The pattern spans 2600 samples at 44.1 kHz, fewer at higher rates.
constexpr int64_t c_patternSpan = 114660000;
// Three samples of gate look-ahead at 44.1 kHz.
constexpr int64_t c_lookAheadSpan = 132300;
constexpr int64_t c_minimumLengthAt44k = 315;
// Floor of the hit energy, so that a hit over digital silence still gets a
// finite loudness.
constexpr double c_energyFloor = 1e-30;

double RateOf(int32_t i_rate)
{
    return i_rate > 0 ? double(i_rate) : 44100.0;
}

void SetOnePole(CLowPassT<double>& io_filter, double i_frequency, double i_rate)
{
    io_filter.m_sampleRate = float(i_rate);
    io_filter.SetCoefficient(DspOnePoleCoefficient(i_frequency, i_rate));
}

void SetHighPass(CBiquadT<double>& io_filter, double i_w, double i_alpha, double i_rate)
{
    const double a0 = 1.0 + i_alpha;
    const double cw = std::cos(i_w);
    io_filter.m_sampleRate = float(i_rate);
    io_filter.SetCoefficients((1.0 + cw) / 2.0 / a0, -(1.0 + cw) / a0, (1.0 + cw) / 2.0 / a0, -2.0 * cw / a0,
                              (1.0 - i_alpha) / a0);
    io_filter.Reset();
}

template <typename T>
T SoftClip(T i_h)
{
    return 1.5 * i_h - 0.5 * i_h * i_h * i_h;
}

// A frame of the input as the detector reads it: the channels' mean, a
// damaged sample made 0 so that it cannot latch a filter.
inline float MonoInput(const float* i_left, const float* i_right, int32_t i_frame)
{
    const float x = i_right != nullptr ? (i_left[i_frame] + i_right[i_frame]) * 0.5f : i_left[i_frame];
    return std::isfinite(x) ? x : 0.0f;
}

// i_a > i_b ? i_then : i_else without a branch: on noise the envelopes turn
// from rising to falling at random, which a predicted branch pays for
// nearly every other sample. Either value is computed whole, so the pick
// changes no result.
inline double PickGreater(double i_a, double i_b, double i_then, double i_else)
{
    typedef double TPair __attribute__((vector_size(16)));
    const TPair a = {i_a, 0.0}, b = {i_b, 0.0}, t = {i_then, 0.0}, e = {i_else, 0.0};
    return (a > b ? t : e)[0];
}

// A copy of a CBiquadT<double> held in a local for a run, stepped by the
// section's own Process called directly (not through the virtual table),
// so that its state stays in registers; its history goes back after the
// run.
struct SLocalBiquad {
    explicit SLocalBiquad(const CBiquadT<double>& i_filter) : m_section(i_filter) {}
    double Step(double i_x) { return m_section.CBiquadT<double>::Process(i_x); }
    void StoreHistory(CBiquadT<double>& o_filter) const
    {
        o_filter.m_x1 = m_section.m_x1;
        o_filter.m_x2 = m_section.m_x2;
        o_filter.m_y1 = m_section.m_y1;
        o_filter.m_y2 = m_section.m_y2;
    }

    CBiquadT<double> m_section;
};

} // namespace

CKBXCoreAlgorithm::CKBXCoreAlgorithm()
{
    std::copy(std::begin(c_defaultParameters), std::end(c_defaultParameters), m_parameters);
    // Sized for the default rate, so that a pass before Initialize is safe.
    ApplyRate();
}

CKBXCoreAlgorithm::~CKBXCoreAlgorithm() = default;

void CKBXCoreAlgorithm::Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory)
{
    CPlugInAlgorithm::Initialize(i_inputs, i_channels, i_sampleRate, i_longHistory);
    ApplyRate();
}

void CKBXCoreAlgorithm::ApplyRate()
{
    const double rate = RateOf(GetSampleRate());
    const int64_t rateInt = int64_t(rate);

    m_capacity = int32_t(std::max<int64_t>(1, c_patternSpan / rateInt));
    m_pattern.Grow(uint64_t(m_capacity));
    m_shapedRing.Grow(uint64_t(m_capacity));
    m_rawRing.Grow(uint64_t(m_capacity));
    m_correlationRing.Grow(2 * uint64_t(m_capacity));

    // A 50 ms integrator of the raw energy.
    m_energyKeep = std::exp(-1.0 / (0.05 * rate));
    m_energyTake = 1.0 - m_energyKeep;

    m_minimumLength = int32_t(rateInt * c_minimumLengthAt44k / 44100);

    SetOnePole(m_gateRise, 500.0, rate);
    SetOnePole(m_gateFall, 100.0, rate);
    SetOnePole(m_gateOpen, 5000.0, rate);
    SetOnePole(m_gateClose, 30.0, rate);
    m_gateSetting = 0.0f;
    m_gateThreshold = 0.0f;
    m_lookAhead = int32_t(c_lookAheadSpan / rateInt);
}

void CKBXCoreAlgorithm::UpdateCoefficients()
{
    const double rate = RateOf(GetSampleRate());
    m_envelopeRise = DspOnePoleCoefficient(m_parameters[0], rate);
    m_envelopeFall = DspOnePoleCoefficient(m_parameters[1], rate);
    m_slowRise = DspOnePoleCoefficient(m_parameters[2], rate);
    m_slowFall = DspOnePoleCoefficient(m_parameters[3], rate);
    m_onsetFall = DspOnePoleCoefficient(m_parameters[4], rate);

    // 5 kHz low-pass, Q 0.9, ahead of the correlation.
    {
        const double w = 2.0 * std::numbers::pi * 5000.0 / rate;
        const double alpha = std::sin(w) / double(1.8f);
        const double a0 = 1.0 + alpha;
        const double cw = std::cos(w);
        m_correlationLowPass.m_sampleRate = float(rate);
        m_correlationLowPass.SetCoefficients((1.0 - cw) / 2.0 / a0, (1.0 - cw) / a0, (1.0 - cw) / 2.0 / a0,
                                             -2.0 * cw / a0, (1.0 - alpha) / a0);
        m_correlationLowPass.Reset();
    }
    // 2 Hz high-pass, Q 1.5, against offsets.
    {
        const double w = 2.0 * std::numbers::pi * 2.0 / rate;
        SetHighPass(m_inputHighPass, w, std::sin(w) / 3.0, rate);
    }
    // The envelope high-pass that tells quiet frames.
    {
        const double w = 2.0 * std::numbers::pi * double(float(m_parameters[5])) / rate;
        SetHighPass(m_envelopeHighPass, w, std::sin(w) / (2.0 * double(float(m_parameters[6]))), rate);
    }
}

void CKBXCoreAlgorithm::Reset()
{
    if (m_selectionSource != nullptr) {
        int64_t a = 0, b = 0, c = 0;
        m_selectionSource->GetSelection("Reset() ", &a, &b, &c);
        SetRange(a, b, c, false);
    }
    const int64_t lead = m_selection.m_start - m_before;
    m_position = lead <= 0 ? lead : 0;

    m_envelope = 0.0;
    m_slow = 0.0;
    m_onsetEnvelope = 0.0;
    UpdateCoefficients();

    m_open = false;
    m_openLength = 0;
    m_maxCorrelation = 0.0f;
    m_maxEnergy = 0.0;
    m_energy = 0.0;
    m_peak = 0.0;
    m_lastQuiet = 0;

    // The polarity follower keeps its state across passes.
    SetOnePole(m_polarityFollower, 50.0, RateOf(GetSampleRate()));
    m_gateRise.Reset();
    m_gateFall.Reset();
    m_gateOpen.Reset();
    m_gateClose.Reset();
}

void CKBXCoreAlgorithm::SetRange(int64_t i_reference, int64_t i_before, int64_t i_after, bool i_onlyIfChanged)
{
    if (i_onlyIfChanged && i_reference == m_reference && i_before == m_before && i_after == m_after)
        return;
    m_reference = i_reference;
    m_before = i_before;
    m_after = i_after;
    if (!m_windowLocked) {
        m_windowStart = std::max<int64_t>(0, m_selection.m_start - i_before);
        m_windowEnd = m_selection.m_end + i_after;
    }
    const bool nonEmpty = m_windowEnd > m_windowStart;
    if (!m_learning) {
        if (!i_onlyIfChanged) {
            if (m_coveredEnd <= m_coveredStart) {
                m_coveredStart = m_windowStart;
                m_coveredEnd = m_windowEnd;
            } else {
                m_coveredStart = std::min(m_coveredStart, m_windowStart);
                m_coveredEnd = std::max(m_coveredEnd, m_windowEnd);
            }
            if (nonEmpty)
                m_capture.AddSegment(uint64_t(m_windowStart), uint64_t(m_windowEnd));
        }
    } else if (nonEmpty) {
        m_learningCapture.AddSegment(uint64_t(m_windowStart), uint64_t(m_windowEnd));
    }
    m_windowLength = std::max<int64_t>(0, m_windowEnd - m_windowStart);
    // The stored audio always covers the window, also after a change that
    // only asked for changes, so that no pass can write past it.
    m_stored.Grow(uint64_t(m_windowLength));
}

void CKBXCoreAlgorithm::SetAnalysisWindow(int64_t i_start, int64_t i_end)
{
    m_windowStart = std::max<int64_t>(0, i_start);
    m_windowEnd = std::max(m_windowStart, i_end);
    m_windowLength = m_windowEnd - m_windowStart;
    m_stored.Grow(uint64_t(m_windowLength));
}

ZebDataBounds CKBXCoreAlgorithm::WindowAround(const ZebDataBounds& i_selection) const
{
    const int64_t start = std::max<int64_t>(0, i_selection.m_start - std::max<int64_t>(m_before, 0));
    return {start, std::max(start, i_selection.m_end + std::max<int64_t>(m_after, 0))};
}

void CKBXCoreAlgorithm::ClearCapturedAudio()
{
    m_capture.Clear();
    m_coveredStart = 0;
    m_coveredEnd = 0;
}

void CKBXCoreAlgorithm::SetParameter(int32_t i_index, double i_value)
{
    if (i_index >= 0 && i_index < c_parameterCount)
        m_parameters[i_index] = i_value;
}

double CKBXCoreAlgorithm::GetParameter(int32_t i_index) const
{
    return i_index >= 0 && i_index < c_parameterCount ? m_parameters[i_index] : 0.0;
}

void CKBXCoreAlgorithm::SetAnalysisPass(int32_t i_pass)
{
    m_pass = i_pass;
    switch (i_pass) {
    case 1: {
        m_vote = 0;
        m_gateThreshold = m_gateSetting;
        // The stored copy is written only when something reads it back:
        // the gate passes, or the accessor after a learning run, whose
        // capture is released at its end. Otherwise its pages stay
        // untouched, which on a long window saves as much fresh memory as
        // the capture takes.
        m_storedKept = m_gateThreshold > 0.0f || m_learning;
        int64_t before = 0, after = 0;
        if (m_selectionSource != nullptr)
            m_selectionSource->GetSelection("SetAnalysisPass() ", &m_reference, &before, &after);
        SetRange(m_reference, before, after, false);
        m_output.clear();
        break;
    }
    case 2:
        if (m_peak == 0.0)
            m_peak = 1.0;
        m_gain = 1.0 / (m_peak + 0.0000001);
        if (m_gateThreshold <= 0.0f)
            AdvancePass();
        break;
    case 4:
        if (m_gateThreshold <= 0.0f)
            AdvancePass();
        break;
    case c_closingPass:
        NotifyRangeChanged(m_windowStart, m_windowEnd);
        if (m_learning) {
            LearnInRange(m_selection);
            m_learningCapture.Clear();
            m_learning = false;
        }
        break;
    default:
        break;
    }
}

bool CKBXCoreAlgorithm::AdvancePass()
{
    SetAnalysisPass(m_pass + 1);
    return m_pass < c_closingPass;
}

float CKBXCoreAlgorithm::GetLoudnessAt(int64_t) const
{
    return std::numeric_limits<float>::quiet_NaN();
}

bool CKBXCoreAlgorithm::SetGate(float i_value)
{
    const float threshold = i_value > 0.0f ? float(DBToGain((1.0 - double(i_value) / 2.0) * -42.0)) : 0.0f;
    const bool changed = threshold != m_gateSetting;
    m_gateSetting = threshold;
    return changed;
}

std::vector<SKbxEvent> CKBXCoreAlgorithm::TakeNewTriggers()
{
    std::vector<SKbxEvent> taken;
    taken.swap(m_output);
    return taken;
}

float CKBXCoreAlgorithm::GetStoredSample(int64_t i_index) const
{
    if (i_index < 0 || i_index >= m_windowLength || uint64_t(i_index) >= m_stored.Size())
        return 0.0f;
    return m_storedKept ? m_stored.Data()[i_index] : m_capture.GetSample(m_windowStart + i_index);
}

// -- Passes ---------------------------------------------------------------

void CKBXCoreAlgorithm::Analyze(float** i_in, float**, int32_t i_frames, int32_t i_channels)
{
    const bool readsInput = m_pass == 1 || m_pass == 3 || m_pass == 4;
    if (!readsInput && m_pass != 2)
        return;
    if (readsInput && (i_in == nullptr || i_in[0] == nullptr))
        return;
    const float* left = readsInput ? i_in[0] : nullptr;
    const float* right = readsInput && i_channels == 2 ? i_in[1] : nullptr;
    // A pass never runs past the stored audio, whatever the window says.
    const int64_t end = std::min<int64_t>(m_windowLength, int64_t(m_stored.Size()));

    // The frames before the window are skipped; the window's frames go in
    // runs, the input mixed to mono (a damaged sample made 0, so that it
    // cannot latch a filter).
    for (int32_t f = 0; f < i_frames; ++f) {
        if (m_position < 0) {
            ++m_position;
            continue;
        }
        if (m_position >= end)
            return;
        if (m_pass == 2) {
            GateStep();
            ++m_position;
            continue;
        }
        const int32_t run = int32_t(std::min<int64_t>({int64_t(i_frames - f), end - m_position, c_detectRun}));
        if (m_pass == 1)
            CaptureRun(left, right, f, run);
        else
            DetectRun(left, right, f, run);
        f += run - 1;
    }
}

void CKBXCoreAlgorithm::GateStep()
{
    float* stored = m_stored.Data();
    const double a = std::fabs(double(stored[m_position]) * m_gain);
    // Envelope: a fast rise and a slower fall sharing one state.
    double env;
    if (a <= m_gateRise.m_y) {
        env = m_gateFall.Process(a);
        m_gateRise.m_y = env;
    } else {
        env = m_gateRise.Process(a);
        m_gateFall.m_y = env;
    }
    // Gain: opens fast, closes slowly, never below -40 dB.
    double g;
    if (env > double(m_gateThreshold)) {
        g = m_gateOpen.Process(1.0);
        m_gateClose.m_y = g;
    } else {
        g = m_gateClose.Process(0.01);
        m_gateOpen.m_y = g;
    }
    const int64_t j = m_position - m_lookAhead;
    if (j >= 0)
        stored[j] = float(double(stored[j]) * g);
}

namespace {

// The pattern correlation is the detector's widest loop: the shared dot
// product, whose summation order is the same in every clone.
ZOVUD_WIDE_CLONES double DotProduct(const double* i_a, const double* i_b, int32_t i_count)
{
    return DspDot(i_a, i_b, i_count);
}

} // namespace

void CKBXCoreAlgorithm::CaptureRun(const float* i_left, const float* i_right, int32_t i_from, int32_t i_count)
{
    // Each frame is captured (and stored, when a later pass reads it back),
    // and counts towards the peak and the polarity vote; the follower's
    // state and the tallies stay in locals for the run.
    float* const stored = m_storedKept ? m_stored.Data() : nullptr;
    CSpottyBuffer<float>& capture = m_learning ? m_learningCapture : m_capture;
    // A run that lies in one segment of the capture is written there
    // straight; one that does not goes sample by sample.
    const int64_t first = m_windowStart + m_position;
    float* direct = nullptr;
    if (first >= 0) {
        const SSpottySegment<float> segment = capture.FindSegment(uint64_t(first));
        if (segment.m_data != nullptr && uint64_t(first + i_count) <= segment.m_end)
            direct = segment.m_data + (uint64_t(first) - segment.m_start);
    }
    const double p = m_polarityFollower.m_p, c = m_polarityFollower.m_c;
    double e = m_polarityFollower.m_y;
    double peak = m_peak;
    int32_t vote = m_vote;
    for (int32_t k = 0; k < i_count; ++k) {
        const int32_t f = i_from + k;
        const float x = MonoInput(i_left, i_right, f);
        const int64_t position = m_position + k;
        if (stored != nullptr)
            stored[position] = x;
        if (direct != nullptr)
            direct[k] = x;
        else
            capture.SetSample(m_windowStart + position, x);
        const double a = std::fabs(double(x));
        peak = std::max(peak, a);
        e = p * e + c * a;
        if (a > 4.0 * e)
            vote += x > 0.0f ? 1 : -1;
    }
    m_polarityFollower.m_y = e;
    m_peak = peak;
    m_vote = vote;
    m_position += i_count;
}

void CKBXCoreAlgorithm::DetectRun(const float* i_left, const float* i_right, int32_t i_from, int32_t i_count)
{
    // The shaping runs ahead of the steps, so that its long chain of
    // products no longer holds up the envelopes that follow it: first the
    // input filter, stepped on a local copy for the run, then the soft
    // clips.
    const float* stored = m_stored.Data() + m_position;
    SLocalBiquad hp(m_inputHighPass);
    const double gain = m_gain;
    const bool live = m_pass == 3;
    for (int32_t k = 0; k < i_count; ++k) {
        const int32_t f = i_from + k;
        const float x = MonoInput(i_left, i_right, f);
        m_runLive[k] = x;
        const double in = (live ? double(x) : double(stored[k])) * gain;
        m_runShaped[k] = hp.Step(in);
    }
    hp.StoreHistory(m_inputHighPass);
    // The shaping, two samples a vector: the same products and differences
    // for each.
    typedef double TPair __attribute__((vector_size(16)));
    int32_t k = 0;
    for (; k + 2 <= i_count; k += 2) {
        TPair h;
        std::memcpy(&h, m_runShaped + k, sizeof h);
        h = SoftClip(SoftClip(SoftClip(h)));
        std::memcpy(m_runShaped + k, &h, sizeof h);
    }
    for (; k < i_count; ++k)
        m_runShaped[k] = SoftClip(SoftClip(SoftClip(m_runShaped[k])));
    DetectSteps(i_count);
}

void CKBXCoreAlgorithm::DetectSteps(int32_t i_count)
{
    // The envelopes' states stay in locals for the run: stored to the rings
    // through pointers, members would be read back at every step. A hit
    // that opens or closes (rare) goes through the members.
    double* const raw = m_rawRing.Data();
    double* const shaped = m_shapedRing.Data();
    double* const ring = m_correlationRing.Data();
    const double* const pattern = m_pattern.Data();
    const int32_t patternLength = m_patternLength;
    const int32_t minimumLength = m_minimumLength;
    const double energyKeep = m_energyKeep, energyTake = m_energyTake;
    const double envelopeRise = m_envelopeRise, envelopeFall = m_envelopeFall;
    const double slowRise = m_slowRise, slowFall = m_slowFall, onsetFall = m_onsetFall;
    SLocalBiquad lowPass(m_correlationLowPass);
    SLocalBiquad highPass(m_envelopeHighPass);
    int32_t ringIndex = m_ringIndex;
    double energy = m_energy, maxEnergy = m_maxEnergy, envelope = m_envelope, slow = m_slow;
    double onsetEnvelope = m_onsetEnvelope, maxOnset = m_maxOnset;
    float maxCorrelation = m_maxCorrelation;
    int64_t position = m_position, lastQuiet = m_lastQuiet;
    int32_t openLength = m_openLength;
    bool open = m_open;
    for (int32_t k = 0; k < i_count; ++k, ++position) {
        raw[ringIndex] = m_runLive[k];
        const double h = m_runShaped[k];
        shaped[ringIndex] = h;

        double corr = 0.0;
        if (patternLength > 0) {
            const double q = lowPass.Step(h);
            ring[ringIndex] = q;
            ring[ringIndex + patternLength] = q;
            if (++ringIndex >= patternLength)
                ringIndex = 0;
            // The L latest values, oldest first, lie contiguous in the
            // doubled ring.
            if (openLength >= 1)
                corr = DotProduct(ring + ringIndex, pattern, patternLength);
        }
        // With a pattern, the values here were written L - 1 frames ago: the
        // rest of the step runs that far behind the correlation.
        const int32_t i = ringIndex;

        energy = energyKeep * energy + energyTake * raw[i] * raw[i];
        maxEnergy = std::max(maxEnergy, energy);

        const double r = shaped[i] * shaped[i];
        envelope += (r - envelope) * PickGreater(r, envelope, envelopeRise, envelopeFall);
        const double m = std::sqrt(envelope + 0.000001);
        const double d = m - slow;
        slow += d * PickGreater(d, 0.0, slowRise, slowFall);
        const double o = m - slow;

        if (highPass.Step(m) < c_quietLevel)
            lastQuiet = position;

        onsetEnvelope = PickGreater(o, onsetEnvelope, o, onsetEnvelope + (o - onsetEnvelope) * onsetFall);

        if (onsetEnvelope - c_openLevel <= 0.0) {
            if (open) {
                m_lastHitLength = openLength;
                if (openLength > minimumLength) {
                    m_maxEnergy = maxEnergy;
                    m_maxOnset = maxOnset;
                    m_maxCorrelation = maxCorrelation;
                    EmitHit();
                }
                open = false;
            }
            openLength = 0;
            continue;
        }
        if (!open) {
            m_position = position;
            m_lastQuiet = lastQuiet;
            OpenHit();
            energy = m_energy;
            maxEnergy = m_maxEnergy;
            maxOnset = m_maxOnset;
            maxCorrelation = m_maxCorrelation;
            lastQuiet = m_lastQuiet;
            openLength = m_openLength;
            open = true;
        }
        ++openLength;
        maxOnset = std::max(maxOnset, onsetEnvelope);
        maxCorrelation = std::max(maxCorrelation, float(corr));
    }
    lowPass.StoreHistory(m_correlationLowPass);
    highPass.StoreHistory(m_envelopeHighPass);
    m_ringIndex = ringIndex;
    m_energy = energy;
    m_maxEnergy = maxEnergy;
    m_envelope = envelope;
    m_slow = slow;
    m_onsetEnvelope = onsetEnvelope;
    m_maxOnset = maxOnset;
    m_maxCorrelation = maxCorrelation;
    m_position = position;
    m_lastQuiet = lastQuiet;
    m_openLength = openLength;
    m_open = open;
}

void CKBXCoreAlgorithm::OpenHit()
{
    m_maxEnergy = 0.0;
    m_energy = 0.0;
    m_openLength = 0;
    m_maxOnset = 0.0;
    m_maxCorrelation = 0.0f;
    const int64_t start = (m_lastQuiet != 0 ? m_lastQuiet : m_position) - m_patternLength;
    m_hitStart = std::max<int64_t>(0, start);
    m_lastQuiet = 0;
    m_open = true;
}

void CKBXCoreAlgorithm::EmitHit()
{
    SKbxEvent e = MakeEmptyTrigger();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    e.position = m_windowStart + m_hitStart;
    e.loudness = float(std::log10(std::sqrt(std::max(m_maxEnergy, c_energyFloor))));
    e.loudnessNorm = nan;
    e.onset = float(std::pow(m_maxOnset, 0.1));
    e.onsetNorm = nan;
    e.similarity = m_maxCorrelation != 0.0f ? float(std::log10(double(m_maxCorrelation))) : nan;
    e.similarityNorm = nan;
    e.velocity = 0;
    e.userOffset = 0.0f;
    e.flags = m_pass == 3 && m_gateThreshold > 0.0f ? uint32_t(SKbxEvent::e_referenceOnly) : 0u;
    m_output.push_back(e);
}

// -- Learning -------------------------------------------------------------

void CKBXCoreAlgorithm::LearnInRange(const ZebDataBounds& i_range)
{
    // In a gated run the list holds the reference-only records of the live
    // audio and then those of the gated audio; only the latter are
    // candidates, so the search sees one position-ordered run.
    const SKbxEvent* best = nullptr;
    float bestOnset = 0.0f;
    for (const SKbxEvent& e : m_output) {
        if ((e.flags & SKbxEvent::e_referenceOnly) != 0)
            continue;
        if (e.position < i_range.m_start || e.position >= i_range.m_end)
            continue;
        if (e.onset > bestOnset) {
            bestOnset = e.onset;
            best = &e;
        }
    }
    if (best == nullptr) {
        m_output.clear();
        m_learntId = 0;
        return;
    }
    const int32_t id = best->id;
    const int64_t position = best->position;
    m_output.clear();
    m_learntId = id;
    LearnAt(position);
}

int32_t CKBXCoreAlgorithm::LearnAt(int64_t i_position)
{
    m_correlationLowPass.Reset();
    m_excerpt.Grow(uint64_t(m_capacity));
    m_pattern.Grow(uint64_t(m_capacity));
    // A new pattern replaces the old one, and it never reaches past the
    // learning capture: the pattern ends where the captured audio does.
    int32_t length = 0;
    float* excerpt = m_excerpt.Data();
    double* pattern = m_pattern.Data();
    for (int32_t i = 0; i < m_capacity; ++i) {
        const int64_t at = i_position + i;
        if (at < 0)
            break;
        const SSpottySegment<float> segment = m_learningCapture.FindSegment(uint64_t(at));
        if (segment.m_data == nullptr)
            break;
        const float v = segment.m_data[uint64_t(at) - segment.m_start];
        excerpt[i] = v;
        pattern[i] = m_correlationLowPass.Process(double(v));
        ++length;
    }
    std::fill(excerpt + length, excerpt + m_excerpt.Size(), 0.0f);
    m_patternLength = length;
    if (length == 0)
        m_learntId = 0;
    m_patternRange = {0, length};
    return length;
}

void CKBXCoreAlgorithm::ForgetPattern()
{
    m_patternLength = 0;
    m_learntId = 0;
    m_patternRange = {0, 0};
}

double CKBXCoreAlgorithm::GetPatternSample(int64_t i_index) const
{
    if (i_index < 0 || i_index >= m_patternLength || uint64_t(i_index) >= m_excerpt.Size())
        return 0.0;
    return double(m_excerpt.Data()[i_index]);
}
