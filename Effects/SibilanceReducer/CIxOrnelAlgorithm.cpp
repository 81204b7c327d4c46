#include "Effects/SibilanceReducer/CIxOrnelAlgorithm.h"

#include <algorithm>
#include <cmath>

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspDot.h"
#include "Common/DSP/DspFiniteInput.h"
#include "Common/DSP/DspFixedPoint.h"
#include "Common/QPlugIn/QPlugInMath.h"

namespace {

constexpr double c_twoPi = 6.28318530717958;
// Design constants held in single precision by the original designs; the
// kernels match the card's only with exactly these values.
constexpr double c_highPassQ = double(1.52f);
constexpr double c_splitLowQ = double(1.1f);
constexpr double c_splitHighQ = double(0.8f);
constexpr double c_shelfQ = double(2.2f);
constexpr double c_peakOmega = 26389.378290154236;   // 2 pi 4200 Hz
constexpr double c_shelfOmega = 44610.61568097502;   // 2 pi 7100 Hz
constexpr double c_lawKnee = 0.03625;
constexpr double c_defaultFloor = 0.004;
constexpr double c_invertResidue = 0.992;

double SectionRate(const CBiquadT<double>& i_section)
{
    return i_section.m_sampleRate != 0.0f ? double(i_section.m_sampleRate) : 44100.0;
}

void SetSection(CBiquadT<double>& io_section, double i_b0, double i_b1, double i_b2, double i_a1, double i_a2)
{
    io_section.SetCoefficients(i_b0, i_b1, i_b2, i_a1, i_a2);
    io_section.Reset();
}

void SetLowPass(CBiquadT<double>& io_section, float i_frequency, double i_q)
{
    const double w = double(i_frequency) * c_twoPi / SectionRate(io_section);
    const double c = std::cos(w);
    const double alpha = std::sin(w) / i_q;
    const double d = 1.0 + alpha;
    const double b0 = (1.0 - c) * 0.5 / d;
    SetSection(io_section, b0, (1.0 - c) / d, b0, -2.0 * c / d, (1.0 - alpha) / d);
}

void SetHighPass(CBiquadT<double>& io_section, float i_frequency, double i_q)
{
    const double w = double(i_frequency) * c_twoPi / SectionRate(io_section);
    const double c = std::cos(w);
    const double alpha = std::sin(w) / i_q;
    const double d = 1.0 + alpha;
    const double b0 = (1.0 + c) * 0.5 / d;
    SetSection(io_section, b0, -(1.0 + c) / d, b0, -2.0 * c / d, (1.0 - alpha) / d);
}

} // namespace

int32_t IxOrnelKernelLength(int32_t i_sampleRate)
{
    const int32_t rounded = int32_t(std::trunc(double(i_sampleRate) * 64.0 / 44100.0 + 0.5));
    return (rounded + 1) & ~1;
}

CIxOrnelAlgorithm::CIxOrnelAlgorithm()
{
    m_curve.SetCoefficients(1.0, 0.113344, 0.0693, 7.69279, 4.32947, 0.0708673);
    m_normaliser = 1.0 / m_curve.Evaluate(c_lawKnee);
}

CIxOrnelAlgorithm::~CIxOrnelAlgorithm() = default;

void CIxOrnelAlgorithm::Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory)
{
    CPlugInAlgorithm::Initialize(i_inputs, i_channels, i_sampleRate, i_longHistory);
    CMeterCache::Setup(i_channels + 1, i_sampleRate, i_longHistory);
    // Meter 0 is a gain: until the first block it reads "no reduction".
    DeclareReductionMeter(0);
    SetReferenceFloor(c_defaultFloor);
    m_designer.SetSampleRate(i_sampleRate);
    m_smoothing = 1.0;
    m_len = IxOrnelKernelLength(i_sampleRate);
    m_centre = m_len / 2 - 1;
    // Cleared here, so a Process before the first Reset reads silence, not
    // whatever the allocation held.
    m_line.assign(size_t(m_len - 1 + c_chunk), 0.0);
    m_detected.assign(size_t(c_chunk), 0.0);
    m_referenced.assign(size_t(c_chunk), 0.0);
    m_lowBand.assign(size_t(c_chunk), 0.0);
    m_detectorKernel.assign(size_t(m_len), 0.0);
    m_splitKernel.assign(size_t(m_len), 0.0);
    m_referenceKernel.assign(size_t(m_len), 0.0);
    DesignReferenceKernel();
}

void CIxOrnelAlgorithm::DesignKernel(CPrototypeFIR& io_designer, std::vector<double>& o_kernel, double i_amplitude)
{
    std::vector<float> taps(o_kernel.size());
    io_designer.ProcessFloat(taps.data(), int32_t(taps.size()), i_amplitude);
    std::copy(taps.begin(), taps.end(), o_kernel.begin());
}

void CIxOrnelAlgorithm::DesignReferenceKernel()
{
    CPrototypeFIR designer(2);
    designer.SetSampleRate(m_sampleRate);

    CBiquadT<double>& peak = designer.GetSection(0);
    {
        const double a = std::sqrt(double(float(std::pow(10.0, 3.0 / 20.0))));
        const double w = c_peakOmega / SectionRate(peak);
        const double c = std::cos(w);
        const double alpha = std::sin(w) * 0.5;
        const double d = 1.0 + alpha / a;
        SetSection(peak, (1.0 + alpha * a) / d, -2.0 * c / d, (1.0 - alpha * a) / d, -2.0 * c / d,
                   (1.0 - alpha / a) / d);
    }
    CBiquadT<double>& shelf = designer.GetSection(1);
    {
        const double a = std::sqrt(double(float(std::pow(10.0, -1.25 / 20.0))));
        const double s = std::sqrt(a);
        const double w = c_shelfOmega / SectionRate(shelf);
        const double c = std::cos(w);
        const double alpha = std::sin(w) / c_shelfQ;
        const double d = (a + 1.0) - (a - 1.0) * c + 2.0 * s * alpha;
        SetSection(shelf, a * ((a + 1.0) + (a - 1.0) * c + 2.0 * s * alpha) / d,
                   -2.0 * a * ((a - 1.0) + (a + 1.0) * c) / d, a * ((a + 1.0) + (a - 1.0) * c - 2.0 * s * alpha) / d,
                   2.0 * ((a - 1.0) - (a + 1.0) * c) / d, ((a + 1.0) - (a - 1.0) * c - 2.0 * s * alpha) / d);
    }
    DesignKernel(designer, m_referenceKernel, std::pow(10.0, -6.5 / 20.0));
    // The card's resolution: 2^-24 steps, truncated toward zero.
    for (double& tap : m_referenceKernel)
        tap = double(float(DspQuantize24(2.0 * tap) * 0.5));
}

void CIxOrnelAlgorithm::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    if (i_frames < 1 || !i_out || i_channels < 1 || !i_out[0] || m_line.empty()) {
        PushBlock(std::max(i_frames, 0));
        return;
    }
    RunBlock(i_in ? i_in[0] : nullptr, i_out[0], i_frames);
    // A mono effect: further outputs, if a host gives any, stay silent.
    for (int32_t c = 1; c < i_channels; ++c)
        if (i_out[c])
            std::fill(i_out[c], i_out[c] + i_frames, 0.0f);
    PushBlock(i_frames);
}

void CIxOrnelAlgorithm::RunBlock(const float* i_in, float* o_out, int32_t i_frames)
{
    for (int32_t start = 0; start < i_frames; start += c_chunk)
        RunChunk(i_in ? i_in + start : nullptr, o_out + start, std::min(c_chunk, i_frames - start));
}

ZOVUD_WIDE_CLONES void CIxOrnelAlgorithm::RunChunk(const float* i_in, float* o_out, int32_t i_frames)
{
    const int32_t len = m_len;
    double* line = m_line.data();
    // The chunk's clipped samples after the len - 1 before them: sample i's
    // window of len samples starts at line[i].
    double* fresh = line + (len - 1);
    for (int32_t i = 0; i < i_frames; ++i) {
        const float x = i_in ? DspFiniteInput(i_in[i]) : 0.0f;
        fresh[i] = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
    }
    // The kernels look at the input only, so they run over the whole chunk
    // before the envelopes, which follow one another sample by sample.
    double* detected = m_detected.data();
    double* referenced = m_referenced.data();
    double* lowBand = m_lowBand.data();
    DspDotRun(line, m_detectorKernel.data(), len, detected, i_frames);
    DspDotRun(line, m_referenceKernel.data(), len, referenced, i_frames);
    if (m_splitOn && !m_bypassed)
        DspDotRun(line, m_splitKernel.data(), len, lowBand, i_frames);
    else
        std::fill_n(lowBand, i_frames, 0.0);

    // The envelopes and settings in locals: the output stores could alias
    // the members, which would put a store and a load into every step of
    // the envelopes' chains.
    double referenceEnv = m_referenceEnv;
    double detectorEnv = m_detectorEnv;
    double smoothedRatio = m_smoothedRatio;
    const double riseCoef = m_riseCoef, fallCoef = m_fallCoef, detectorCoef = m_detectorCoef;
    const double floorScaled = m_floorScaled, floor = m_floor, amount = m_amount, smoothing = m_smoothing;
    const double gainScale = m_gainScale, gainOffset = m_gainOffset, invertFactor = m_invertFactor;
    const double outputGain = m_effectiveOutputGain, listenMix = m_listenMix;
    const double* centred = line + m_centre;
    float smallestGain = 0.0f, largestOutput = 0.0f;
    for (int32_t i = 0; i < i_frames; ++i) {
        const double a = detected[i];
        const double r = referenced[i];
        const double l = lowBand[i];
        const double dry = centred[i];

        const double e = r * r - referenceEnv;
        referenceEnv += e * (e > 0.0 ? riseCoef : fallCoef);
        const double q = floorScaled / (DspFixedSqrt(std::min(1.0, 3.0 * referenceEnv)) + floor);
        detectorEnv += (a * a - detectorEnv) * detectorCoef;
        const double v = std::min(1.0, DspFixedSqrt(4.0 * detectorEnv) * (q * amount));
        smoothedRatio += (v - smoothedRatio) * smoothing;
        const double g = LawGain(smoothedRatio) * gainScale + gainOffset;
        smallestGain = i == 0 ? float(g) : std::min(smallestGain, float(g));

        double y = (g * (dry - l) + l - dry * invertFactor) * outputGain;
        y = y > 1.0 ? 1.0 : (y < -1.0 ? -1.0 : y);
        o_out[i] = float(y * (1.0 - listenMix) + a * listenMix);
        largestOutput = std::max(largestOutput, std::fabs(float(y)));
    }
    m_referenceEnv = referenceEnv;
    m_detectorEnv = detectorEnv;
    m_smoothedRatio = smoothedRatio;
    // The meters keep a block's extremes, so the chunk's are all they need.
    SetNegativePeak(0, smallestGain);
    SetPeak(1, largestOutput);
    // The newest len - 1 samples are the next chunk's history.
    std::copy(line + i_frames, line + i_frames + (len - 1), line);
}

void CIxOrnelAlgorithm::SetFlag(bool i_bypassed)
{
    CPlugInAlgorithm::SetFlag(i_bypassed);
    SetDryWet(m_dryWet);
    SetListen(m_listenOn != 0.0, m_listenLevel);
    SetBandSplit(m_splitOn);
    SetReEss(m_reEss);
    SetOutputGain(m_outputGain);
}

void CIxOrnelAlgorithm::Reset()
{
    m_referenceEnv = 0.0;
    m_detectorEnv = 0.0;
    m_smoothedRatio = 0.0;
    std::fill(m_line.begin(), m_line.end(), 0.0);
}

void CIxOrnelAlgorithm::SetFrequency(double i_frequency)
{
    m_internalFrequency = 0.9 * i_frequency;
    if (!HasKernels())
        return;
    const float frequency = float(m_internalFrequency);
    const double amplitude = 0.723 * std::pow(0.001 * m_internalFrequency, 0.125) * std::pow(10.0, -3.5 / 20.0);
    SetHighPass(m_designer.GetSection(0), frequency, c_highPassQ);
    SetHighPass(m_designer.GetSection(1), frequency, c_highPassQ);
    DesignKernel(m_designer, m_detectorKernel, amplitude);
    SetBandSplit(m_splitOn);
}

void CIxOrnelAlgorithm::SetBandSplit(bool i_on)
{
    if (!HasKernels())
        return;
    if (!i_on || m_bypassed) {
        std::fill(m_splitKernel.begin(), m_splitKernel.end(), 0.0);
    } else {
        SetLowPass(m_designer.GetSection(0), float(1.7 * m_internalFrequency), c_splitLowQ);
        SetLowPass(m_designer.GetSection(1), float(1.5 * m_internalFrequency), c_splitHighQ);
        DesignKernel(m_designer, m_splitKernel, 1.0);
    }
    m_splitOn = i_on;
}

void CIxOrnelAlgorithm::SetReEss(bool i_on)
{
    m_reEss = i_on;
    if (i_on && !m_bypassed) {
        m_bandOffset = 1.0;
        m_bandScale = -0.75;
    } else {
        m_bandOffset = 0.0;
        m_bandScale = 1.0;
    }
    SetDryWet(m_dryWet);
    SetListen(m_listenOn != 0.0, m_listenLevel);
}

void CIxOrnelAlgorithm::SetGainSmoothing(double i_coefficient)
{
    m_smoothing = i_coefficient;
}

void CIxOrnelAlgorithm::SetReductionAmount(double i_amount)
{
    m_amount = i_amount * m_amountScale;
}

void CIxOrnelAlgorithm::SetDetectorSpeed(double i_coefficient)
{
    m_detectorCoef = i_coefficient;
}

void CIxOrnelAlgorithm::SetEnvelopeCoefficients(double i_rise, double i_fall)
{
    m_riseCoef = i_rise;
    m_fallCoef = i_fall;
}

void CIxOrnelAlgorithm::SetDryWet(double i_wet)
{
    m_dryWet = i_wet;
    if (m_bypassed) {
        m_gainScale = 0.0;
        m_gainOffset = 1.0;
    } else {
        m_gainScale = i_wet * m_bandScale;
        m_gainOffset = (1.0 - i_wet) * m_bandScale + m_bandOffset;
    }
}

void CIxOrnelAlgorithm::SetListen(bool i_on, double i_level)
{
    m_listenLevel = i_level;
    m_listenOn = i_on ? 1.0 : 0.0;
    if (m_bypassed) {
        m_invertFactor = 0.0;
        m_listenMix = 0.0;
    } else {
        m_listenMix = m_listenOn;
        m_invertFactor = (m_bandOffset + m_bandScale) * i_level * c_invertResidue;
    }
}

void CIxOrnelAlgorithm::SetOutputGain(double i_gain)
{
    m_outputGain = i_gain;
    m_effectiveOutputGain = (m_bypassed || m_invertFactor != 0.0) ? 1.0 : i_gain;
}

void CIxOrnelAlgorithm::EnableReference(bool) {}

void CIxOrnelAlgorithm::SetResponse(int32_t i_type)
{
    double rise = 1000.0 / 798.0;
    double fall = 1000.0 / 642.0;
    if (i_type == e_responseX) {
        rise = 1000.0 / 140.0;
        fall = 1000.0 / 129.0;
    } else if (i_type == e_responseV) {
        rise = 40.0;
        fall = 1000.0 / 280.0;
    }
    SetEnvelopeCoefficients(DspOnePoleCoefficient(rise, m_sampleRate), DspOnePoleCoefficient(fall, m_sampleRate));
}

void CIxOrnelAlgorithm::SetReferenceFloor(double i_floor)
{
    m_floor = DspQuantize24(i_floor);
    m_floorScaled = DspQuantize24(m_floor * 0.9999);
    m_amountScale = DspQuantize24(0.025 / m_floorScaled);
}
