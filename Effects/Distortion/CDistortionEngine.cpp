#include "Effects/Distortion/CDistortionEngine.h"

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr auto c_relaxed = std::memory_order_relaxed;
constexpr double c_feedbackScale = 0.00390625;  // 2^-8

double Clamp1(double i_x)
{
    return i_x > 1.0 ? 1.0 : (i_x < -1.0 ? -1.0 : i_x);
}

}  // namespace

CDistortionEngine::CDistortionEngine() = default;

void CDistortionEngine::Initialize(int32_t i_sampleRate)
{
    m_sampleRate = i_sampleRate > 0 ? i_sampleRate : 0;
    m_workingRate = m_sampleRate > 0 ? DistortionWorkingRate(m_sampleRate) : 0.0;
    m_dcCoefficient = m_sampleRate > 0 ? DistortionDCCoefficient(m_sampleRate) : 0.0;
    m_glide = m_sampleRate > 0 ? 35.28 / double(m_sampleRate) : 0.0;
    m_resampler.Initialize();
    m_driveGain = m_level = 0.0;
    m_state = SStageState{};
    m_runningPeak = 0.0f;
}

void CDistortionEngine::StartAtRest()
{
    if (m_sampleRate <= 0)
        return;
    const SStageParameters p = LoadParameters();
    m_driveGain = p.m_driveTarget;
    m_level = p.m_levelTarget;
    m_resampler.Clear();
    // With silence in, the stage settles where the waveshaper's output w
    // feeds itself back: the feedback filter's steady output is s = gamma w,
    // the drive filter's band value 0 and its low value -h / c0 for the
    // input h = -clamp(-s / 256) / 2, so w = shape(bias + m gain low). The
    // right side falls as w rises (it is the loop's negative feedback), so
    // one w in the shaper's range solves it: found by halving.
    const bool loop = p.m_k2 != 0.0;
    const double oneLessK1 = 1.0 - p.m_k1;
    const double gamma = loop ? p.m_k2 * p.m_k2 / (oneLessK1 * oneLessK1 + p.m_k2 * p.m_k2) : 0.0;
    const auto lowFor = [&](double i_w) {
        const double h = -0.5 * Clamp1(-gamma * i_w * c_feedbackScale);
        return loop ? -h / p.m_c0 : 0.0;
    };
    const auto excess = [&](double i_w) {
        return DistortionWaveshape(p.m_lowMix * lowFor(i_w) * m_driveGain + p.m_bias) - i_w;
    };
    double below = -1.0, above = 1.0;  // the shaper's output stays within +-0.46
    for (int32_t k = 0; loop && k < 200; ++k) {
        const double middle = 0.5 * (below + above);
        if (middle <= below || middle >= above)
            break;
        if (excess(middle) > 0.0)
            below = middle;
        else
            above = middle;
    }
    const double w = loop ? 0.5 * (below + above) : DistortionWaveshape(p.m_bias);
    SStageState s{};
    s.m_dcPrevious = w;
    s.m_lastShape = w;
    if (loop) {
        s.m_low = lowFor(w);
        s.m_feedbackS = gamma * w;
        s.m_feedbackV = s.m_feedbackS * oneLessK1 / p.m_k2;
        s.m_feedbackRest = p.m_fbS * s.m_feedbackS + p.m_fbV * s.m_feedbackV;
    }
    m_state = s;
}

void CDistortionEngine::SetDrive(double i_gain, double i_bias)
{
    m_driveTarget.store(i_gain, c_relaxed);
    m_bias.store(i_bias, c_relaxed);
}

void CDistortionEngine::SetLevel(double i_gain)
{
    m_levelTarget.store(i_gain, c_relaxed);
}

void CDistortionEngine::SetToneFilter(double i_a1, double i_b0)
{
    m_toneA1.store(i_a1, c_relaxed);
    m_toneB0.store(i_b0, c_relaxed);
}

void CDistortionEngine::SetDriveFilter(double i_damping, double i_frequency, double i_lowMix)
{
    const double f = m_workingRate > 0.0 ? 2.0 * std::sin(std::numbers::pi * i_frequency / m_workingRate) : 0.0;
    m_svfF.store(f, c_relaxed);
    m_svfC1.store(-f * i_damping, c_relaxed);
    m_svfC0.store(1.0 / i_damping, c_relaxed);
    m_lowMix.store(i_lowMix, c_relaxed);
}

void CDistortionEngine::SetFeedbackLoop(bool i_on)
{
    SDistortionFeedback k{0.0, 0.0};
    if (i_on && m_workingRate > 0.0)
        k = DistortionFeedbackCoefficients(m_workingRate);
    m_k1.store(k.m_k1, c_relaxed);
    m_k2.store(k.m_k2, c_relaxed);
}

CDistortionEngine::SStageParameters CDistortionEngine::LoadParameters() const
{
    SStageParameters p{m_driveTarget.load(c_relaxed), m_bias.load(c_relaxed), m_levelTarget.load(c_relaxed),
                       m_svfF.load(c_relaxed),        m_svfC1.load(c_relaxed), m_svfC0.load(c_relaxed),
                       m_lowMix.load(c_relaxed),      m_toneB0.load(c_relaxed), m_toneA1.load(c_relaxed),
                       m_k1.load(c_relaxed),          m_k2.load(c_relaxed),    0.0,
                       0.0,                           0.0,                     0.0,
                       0.0};
    p.m_halfC1 = -0.5 * p.m_c1;
    // v' = k1 v + k2 (w - s) and s' = k1 s + k2 v' give
    // s' = (k1 - k2^2) s + k1 k2 v + k2^2 w.
    p.m_fbS = (p.m_k1 - p.m_k2 * p.m_k2) * c_feedbackScale;
    p.m_fbV = p.m_k1 * p.m_k2 * c_feedbackScale;
    p.m_fbW = p.m_k2 * p.m_k2 * c_feedbackScale;
    p.m_bandFromShape = p.m_halfC1 * p.m_fbW;
    return p;
}

// The steps form one loop: the waveshaper's output feeds the next step's
// input through the feedback filter, and that input feeds the filter in
// front of the waveshaper. The loop is the stage's cost, so it is kept to
// the few operations that need the previous output: while the input stays
// inside the clip (nearly always) the band value is linear in it, so the
// next waveshaper input is a sum formed beside the loop minus a multiple of
// the previous output. The clip test itself only steers a branch, on the
// input's magnitude: one compare rather than two. The filter states are
// still updated as written; only the rounding of the loop's sums differs.
[[gnu::always_inline]] inline double CDistortionEngine::LoopStep(double i_u, double i_gain, double i_shapeGain,
                                                                const SStageParameters& i_p, SStageState& io_s)
{
    const double previous = io_s.m_lastShape;
    const double rest = io_s.m_feedbackRest;
    const double u = i_u - (rest + i_p.m_fbW * previous);
    const double fed = i_u - rest;
    // h = -u / 2, clipped; band += c1 (c0 low + band + h).
    const double low = io_s.m_low + i_p.m_f * io_s.m_band;
    const double held = io_s.m_band + i_p.m_c1 * (i_p.m_c0 * low + io_s.m_band);
    const double lowPart = i_p.m_lowMix * low * i_gain + i_p.m_bias;
    double band, y;
    if (__builtin_expect(std::fabs(u) <= 1.0, 1)) {
        const double open = held + i_p.m_halfC1 * fed;
        band = open - i_p.m_bandFromShape * previous;
        y = (open * i_gain + lowPart) - i_shapeGain * previous;
    } else {
        band = held + i_p.m_halfC1 * Clamp1(u);
        y = band * i_gain + lowPart;
    }
    io_s.m_low = low;
    io_s.m_band = band;
    const double w = DistortionWaveshape(y);
    io_s.m_lastShape = w;
    io_s.m_feedbackRest = i_p.m_fbS * io_s.m_feedbackS + i_p.m_fbV * io_s.m_feedbackV;
    io_s.m_feedbackV = i_p.m_k1 * io_s.m_feedbackV + (w - io_s.m_feedbackS) * i_p.m_k2;
    io_s.m_feedbackS = i_p.m_k1 * io_s.m_feedbackS + io_s.m_feedbackV * i_p.m_k2;
    return w;
}

// One whole step of the stage with the loop on: the chain's step, then the
// DC blocker and the tone filter on its output. Within a host sample's
// steps the optimiser forms b0 z once and takes it as the next step's b0 z'.
[[gnu::always_inline]] inline double CDistortionEngine::LoopStage(double i_u, double i_gain, double i_shapeGain,
                                                                 const SStageParameters& i_p,
                                                                 double i_dcCoefficient, SStageState& io_s)
{
    const double w = LoopStep(i_u, i_gain, i_shapeGain, i_p, io_s);
    const double z = (w - io_s.m_dcPrevious) + i_dcCoefficient * io_s.m_dcState;
    io_s.m_dcPrevious = w;
    io_s.m_dcState = z;
    const double t = i_p.m_toneB0 * z + i_p.m_toneB0 * io_s.m_tonePrevious + i_p.m_toneA1 * io_s.m_toneState;
    io_s.m_tonePrevious = z;
    io_s.m_toneState = t;
    return t;
}

[[gnu::always_inline]] inline void CDistortionEngine::IdleFilter(double i_u, const SStageParameters& i_p,
                                                                 double& io_low, double& io_band)
{
    // h = -u / 2, clipped; band += c1 (c0 low + band + h). The previous
    // output's share is +-0 here, and taking it away changes nothing as
    // long as the sums it is taken from are never -0, which FeedbackIdle
    // makes sure of. Without it the clipped and the open input give one
    // formula, and the filter's chain no longer runs through the
    // waveshaper. The clipped input is hidden from the optimiser, which
    // would otherwise split the product into three cases and keep it from
    // the multiply-add the open input's sum is formed with.
    const double low = io_low + i_p.m_f * io_band;
    const double held = io_band + i_p.m_c1 * (i_p.m_c0 * low + io_band);
    double clipped = std::min(std::max(i_u, -1.0), 1.0);
#if defined(__x86_64__)
    __asm__("" : "+x"(clipped));
#endif
    io_band = held + i_p.m_halfC1 * clipped;
    io_low = low;
}

namespace {

typedef double TQuad __attribute__((vector_size(4 * sizeof(double))));
typedef int64_t TQuadBits __attribute__((vector_size(4 * sizeof(int64_t))));

// DistortionWaveshape on four values at once, each as the scalar form
// computes it.
[[gnu::always_inline]] inline void Waveshape4(TQuad& io_y)
{
    const TQuad minusOne = {-1.0, -1.0, -1.0, -1.0};
    const TQuad one = {1.0, 1.0, 1.0, 1.0};
    TQuad y = io_y < minusOne ? minusOne : io_y;
    y = one < y ? one : y;
    const TQuadBits magnitude = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
    const TQuad a = TQuad(TQuadBits(y) & magnitude);
    io_y = y * (256.0 * c_distortionShapeC * a + 256.0 * c_distortionShapeA) /
           (c_distortionShapeD * a + c_distortionShapeB);
}

}  // namespace

// The waveshaper four steps at a time, each value as the scalar form
// computes it; then the DC blocker and the tone filter.
template <int32_t t_steps>
[[gnu::always_inline]] inline void CDistortionEngine::IdleOutputs(const double* i_low, const double* i_band,
                                                                  double i_gain, const SStageParameters& i_p,
                                                                  double i_dcCoefficient, SStageState& io_s,
                                                                  double* o_t)
{
    double w[t_steps];
#pragma GCC unroll 2
    for (int32_t k = 0; k < t_steps; k += 4) {
        TQuad low, band;
        std::memcpy(&low, i_low + k, sizeof low);
        std::memcpy(&band, i_band + k, sizeof band);
        const TQuad lowPart = i_p.m_lowMix * low * i_gain + i_p.m_bias;
        TQuad shape = band * i_gain + lowPart;
        Waveshape4(shape);
        std::memcpy(w + k, &shape, sizeof shape);
    }
    io_s.m_lastShape = w[t_steps - 1];
    DcAndTone<t_steps>(w, i_p, i_dcCoefficient, io_s, o_t);
}

// The DC blocker and the tone filter step by step, each product rounded
// where the stage has always rounded it: within a host sample's steps b0 z
// is formed once and the next step reuses it as its b0 z', while the first
// step forms its b0 z' afresh inside a multiply-add and the last its own
// b0 z. The reused products are hidden from the optimiser so that what it
// fuses does not depend on the code around.
template <int32_t t_steps>
[[gnu::always_inline]] inline void CDistortionEngine::DcAndTone(const double* i_w, const SStageParameters& i_p,
                                                                double i_dcCoefficient, SStageState& io_s,
                                                                double* o_t)
{
    double product = 0.0;
#pragma GCC unroll 8
    for (int32_t k = 0; k < t_steps; ++k) {
        const double z = (i_w[k] - io_s.m_dcPrevious) + i_dcCoefficient * io_s.m_dcState;
        io_s.m_dcPrevious = i_w[k];
        io_s.m_dcState = z;
        double t;
        if (k < t_steps - 1) {
            double own = i_p.m_toneB0 * z;
#if defined(__x86_64__)
            __asm__("" : "+x"(own));
#endif
            if (k == 0) {
                // The previous sample's last z, hidden as well: the optimiser
                // would otherwise take this product from that step's b0 z
                // across the loop and round it apart.
                double previous = io_s.m_tonePrevious;
#if defined(__x86_64__)
                __asm__ volatile("" : "+x"(previous));
#endif
                t = own + i_p.m_toneB0 * previous + i_p.m_toneA1 * io_s.m_toneState;
            } else {
                t = own + product + i_p.m_toneA1 * io_s.m_toneState;
            }
            product = own;
        } else {
            t = i_p.m_toneB0 * z + product + i_p.m_toneA1 * io_s.m_toneState;
        }
        io_s.m_tonePrevious = z;
        io_s.m_toneState = t;
        o_t[k] = t;
    }
}

template <bool t_feedback, int32_t t_from, int32_t t_to>
[[gnu::always_inline]] inline void CDistortionEngine::ChainSteps(const double* i_u, double i_gain,
                                                                 const SStageParameters& i_p, SStageState& io_s,
                                                                 double* o_first, double* o_second)
{
    if constexpr (t_feedback) {
        const double shapeGain = i_p.m_bandFromShape * i_gain;
#pragma GCC unroll 4
        for (int32_t k = t_from; k < t_to; ++k)
            o_first[k] = LoopStep(i_u[k], i_gain, shapeGain, i_p, io_s);
    } else {
        double low = io_s.m_low, band = io_s.m_band;
#pragma GCC unroll 4
        for (int32_t k = t_from; k < t_to; ++k) {
            IdleFilter(i_u[k], i_p, low, band);
            o_first[k] = low;
            o_second[k] = band;
        }
        io_s.m_low = low;
        io_s.m_band = band;
    }
}

template <bool t_feedback, int32_t t_steps>
[[gnu::always_inline]] inline void CDistortionEngine::RestSteps(const double* i_first, const double* i_second,
                                                                double i_gain, const SStageParameters& i_p,
                                                                double i_dcCoefficient, SStageState& io_s,
                                                                double* o_t)
{
    if constexpr (t_feedback)
        DcAndTone<t_steps>(i_first, i_p, i_dcCoefficient, io_s, o_t);
    else
        IdleOutputs<t_steps>(i_first, i_second, i_gain, i_p, i_dcCoefficient, io_s, o_t);
}

// Inlined into each of the loops below, so it is built for every target
// they are cloned for. The block goes through in runs: the gains' glide
// first, then one pass over the run's host samples in which the stage's
// chain for sample n runs between other pieces: the rest of the stage for
// sample n - 1, the 4x interpolator's for sample n + 1 (at 4x all the run's
// working-rate inputs come first), the 2x interpolator's for the next group
// of samples, the decimators' for groups already through the stage. The
// chain is one line of dependent operations and the other pieces are
// independent of it within a pass, so the processor works on them while
// the chain waits; the pieces sit between the chain's steps so that both
// are in reach at once. Each value is computed as the pieces compute it on
// their own: only the timing differs.
namespace {

// The decimators work in groups of host samples (CDistortionResampler's
// c_group) and trail the stage by whole groups. A group reads its window
// with vector loads; when those cover samples stored one by one a moment
// before, the loads wait until the stores have left the processor, which
// holds the pass up behind the stage's chain. Two groups back the stage's
// outputs have long been stored, and the 142-tap decimator trails the one
// that feeds it by another group.
constexpr int32_t c_group = CDistortionResampler::c_group;
constexpr int32_t c_quarterLag = 2;
constexpr int32_t c_halfLag = 3;

// The 8x pass's start: the run's host samples into the 2x interpolator's
// line, its first group through it and the 4x interpolator's outputs for
// the first host sample into o_u.
[[gnu::always_inline]] inline void BeginLowRatePass(CDistortionResampler& r, const double* i_x, int32_t i_count,
                                                    double* o_u)
{
    r.BeginLowRateRun(i_x, i_count);
    r.InterpolateGroup(0);
    r.QuadSample(0, o_u);
    r.QuadSample(1, o_u + 4);
}

// The decimators' piece of the 8x pass beside the stage's work on host
// sample i_m, by i_m's place in its group: the two quarter-rate groups of
// the group c_quarterLag back (places 0 and 1), the 142-tap group of the
// group c_halfLag back (place 2). io_quarters counts the quarter-rate
// outputs done so far, io_halves the host samples.
[[gnu::always_inline]] inline void DecimatorPiece(CDistortionResampler& r, int32_t i_place, int32_t i_m, double* o_y,
                                                  int32_t& io_quarters, int32_t& io_halves)
{
    if (i_place < 2 && i_m >= c_group * c_quarterLag) {
        r.QuarterGroup(io_quarters);
        io_quarters += c_group;
    }
    if (i_place == 2 && i_m >= c_group * c_halfLag) {
        r.HalfGroup(io_halves, o_y + io_halves);
        io_halves += c_group;
    }
}

// A quarter of the 2x interpolator's next group beside the stage's work on
// each host sample of the group before, so that no sample carries the whole
// group: by i_place, a quarter of its taps, the last quarter then storing
// the group. Each lane sums its taps in the same order as a whole group.
[[gnu::always_inline]] inline void InterpolationPiece(CDistortionResampler& r, int32_t i_place, int32_t i_group,
                                                      CDistortionResampler::SGroupSums& io_sums)
{
    static_assert(c_group == 4, "the group's taps go in four pieces");
    constexpr int32_t c_taps = c_distortionUpTaps;
    switch (i_place) {
    case 0:
        r.InterpolateGroupTaps<0, c_taps / 4>(i_group, io_sums);
        break;
    case 1:
        r.InterpolateGroupTaps<c_taps / 4, c_taps / 2>(i_group, io_sums);
        break;
    case 2:
        r.InterpolateGroupTaps<c_taps / 2, 3 * c_taps / 4>(i_group, io_sums);
        break;
    default:
        r.InterpolateGroupTaps<3 * c_taps / 4, c_taps>(i_group, io_sums);
        r.StoreGroup(i_group, io_sums);
        io_sums = CDistortionResampler::SGroupSums{};
        break;
    }
}

// The 8x pass's end: the decimators' groups the pass left, then each
// line's newest history back to its front.
[[gnu::always_inline]] inline void EndLowRatePass(CDistortionResampler& r, int32_t i_count, double* o_y,
                                                  int32_t i_quarters, int32_t i_halves)
{
    const int32_t whole = CDistortionResampler::GroupedFrames(i_count);
    for (; i_quarters < 2 * whole; i_quarters += c_group)
        r.QuarterGroup(i_quarters);
    for (; i_halves < whole; i_halves += c_group)
        r.HalfGroup(i_halves, o_y + i_halves);
    r.EndInterpolation(i_count, 2 * i_count);
    r.EndLowRateDecimation(i_count);
}

}  // namespace

template <bool t_lowRate, bool t_feedback>
[[gnu::always_inline]] inline void CDistortionEngine::Run(const SStageParameters& p, const float* i_in, float* o_out,
                                                          int32_t i_frames)
{
    const CDenormalScope flush;
    const double dc = m_dcCoefficient;
    SStageState s = m_state;
    CDistortionResampler& r = m_resampler;
    float peak = m_runningPeak;
    constexpr int32_t c_run = CDistortionResampler::c_runFrames;
    double x[c_run], drive[c_run], level[c_run], y[c_run];
    for (int32_t start = 0; start < i_frames; start += c_run) {
        const int32_t count = std::min(c_run, i_frames - start);
        for (int32_t n = 0; n < count; ++n) {
            m_driveGain += (p.m_driveTarget - m_driveGain) * m_glide;
            m_level += (p.m_levelTarget - m_level) * m_glide;
            drive[n] = m_driveGain;
            level[n] = m_level;
            // A sample that is not finite would poison every filter state for
            // good; NaN enters as silence, an infinity as full scale.
            x[n] = DspFiniteInput(i_in[start + n]);
        }
        if constexpr (t_lowRate && t_feedback) {
            // The 8x loop with the feedback loop on goes in one stream, each
            // step whole: split in two like the others it measured 2-4 %
            // slower (more instructions, the chain's outputs stored and read
            // back), since here the chain through the waveshaper and the
            // feedback filter is the pass's length either way.
            double u[2][8];
            BeginLowRatePass(r, x, count, u[0]);
            int32_t quarters = 0, halves = 0;
            CDistortionResampler::SGroupSums groupSums{};
            for (int32_t n = 0; n < count; ++n) {
                const double* now = u[n & 1];
                double* next = u[(n + 1) & 1];
                double* t = r.StageLine(8 * n);
                const double gain = drive[n];
                const double shapeGain = p.m_bandFromShape * gain;
                const bool ahead = n + 1 < count;
                const int32_t phase = n % c_group;
                const int32_t group = n - phase + c_group;
                t[0] = LoopStage(now[0], gain, shapeGain, p, dc, s);
                t[1] = LoopStage(now[1], gain, shapeGain, p, dc, s);
                if (group < count)
                    InterpolationPiece(r, phase, group, groupSums);
                if (ahead)
                    r.QuadSample(2 * n + 2, next);
                t[2] = LoopStage(now[2], gain, shapeGain, p, dc, s);
                t[3] = LoopStage(now[3], gain, shapeGain, p, dc, s);
                if (ahead)
                    r.QuadSample(2 * n + 3, next + 4);
                t[4] = LoopStage(now[4], gain, shapeGain, p, dc, s);
                t[5] = LoopStage(now[5], gain, shapeGain, p, dc, s);
                DecimatorPiece(r, phase, n, y, quarters, halves);
                t[6] = LoopStage(now[6], gain, shapeGain, p, dc, s);
                t[7] = LoopStage(now[7], gain, shapeGain, p, dc, s);
            }
            EndLowRatePass(r, count, y, quarters, halves);
        } else if constexpr (t_lowRate) {
            double u[2][8];
            double first[2][8], second[2][8];
            BeginLowRatePass(r, x, count, u[0]);
            // Quarter-rate outputs and host samples the decimators have done.
            int32_t quarters = 0, halves = 0;
            for (int32_t n = 0; n < count; ++n) {
                const double* now = u[n & 1];
                double* next = u[(n + 1) & 1];
                const double gain = drive[n];
                const bool ahead = n + 1 < count;
                // The rest of the stage and the decimators work on sample m.
                // The 2x interpolation of the next group goes ahead of the 4x
                // interpolation of that group's first sample.
                const int32_t m = n - 1;
                const int32_t restPhase = (m + c_group) % c_group;
                const bool nextGroup = n % c_group == c_group - 1 && ahead;
                if (nextGroup)
                    r.InterpolateGroup(n + 1);
                ChainSteps<t_feedback, 0, 2>(now, gain, p, s, first[n & 1], second[n & 1]);
                if (ahead)
                    r.QuadSample(2 * n + 2, next);
                ChainSteps<t_feedback, 2, 4>(now, gain, p, s, first[n & 1], second[n & 1]);
                if (m >= 0)
                    RestSteps<t_feedback, 8>(first[m & 1], second[m & 1], drive[m], p, dc, s, r.StageLine(8 * m));
                if (ahead)
                    r.QuadSample(2 * n + 3, next + 4);
                ChainSteps<t_feedback, 4, 6>(now, gain, p, s, first[n & 1], second[n & 1]);
                DecimatorPiece(r, restPhase, m, y, quarters, halves);
                ChainSteps<t_feedback, 6, 8>(now, gain, p, s, first[n & 1], second[n & 1]);
            }
            const int32_t last = count - 1;
            RestSteps<t_feedback, 8>(first[last & 1], second[last & 1], drive[last], p, dc, s, r.StageLine(8 * last));
            EndLowRatePass(r, count, y, quarters, halves);
        } else {
            r.BeginHighRateRun(x, count);
            // The interpolator only reads the host samples: the run's
            // working-rate inputs all come first, eight host samples at a
            // time. The last eight may run past count: they read the short
            // line's older (finite) samples up to c_run past its history and
            // write u up to 4 c_run, and those outputs are never used. That
            // stays inside both while c_run is a whole number of eights and
            // the short line has room for c_run samples after its history.
            static_assert(c_run % 8 == 0, "the 4x interpolation goes eight host samples at a time");
            static_assert(c_run <= CDistortionResampler::c_shortRunRoom,
                          "the 4x interpolation reads up to c_run samples past the short line's history");
            double u[4 * c_run];
            for (int32_t n = 0; n < count; n += 8)
                r.QuadSamples<8>(n, u + 4 * n);
            double first[2][4], second[2][4];
            for (int32_t n = 0; n < count; ++n) {
                const double* now = u + 4 * n;
                const double gain = drive[n];
                const int32_t m = n - 1;
                ChainSteps<t_feedback, 0, 2>(now, gain, p, s, first[n & 1], second[n & 1]);
                if (m >= 0)
                    RestSteps<t_feedback, 4>(first[m & 1], second[m & 1], drive[m], p, dc, s, r.StageLine(4 * m));
                ChainSteps<t_feedback, 2, 4>(now, gain, p, s, first[n & 1], second[n & 1]);
                if (m > 0)
                    y[m - 1] = r.QuarterOutput(m - 1);
            }
            const int32_t last = count - 1;
            RestSteps<t_feedback, 4>(first[last & 1], second[last & 1], drive[last], p, dc, s, r.StageLine(4 * last));
            for (int32_t j = std::max(count - 2, 0); j < count; ++j)
                y[j] = r.QuarterOutput(j);
            r.EndInterpolation(0, count);
            r.EndHighRateDecimation(count);
        }
        for (int32_t n = 0; n < count; ++n) {
            const float out = float(Clamp1(y[n] * level[n]));
            o_out[start + n] = out;
            peak = std::max(peak, std::fabs(out));
        }
    }
    m_state = s;
    m_runningPeak = peak;
    if (m_handOver.load(std::memory_order_acquire)) {
        m_heldPeak.store(m_runningPeak, c_relaxed);
        m_runningPeak = 0.0f;
        m_handOver.store(false, std::memory_order_release);
    }
}

bool CDistortionEngine::FeedbackIdle(const SStageParameters& i_p) const
{
    // +0 exactly: a -0 state could give -0 where the loop gives +0.
    const auto positiveZero = [](double i_x) { return i_x == 0.0 && !std::signbit(i_x); };
    if (!(positiveZero(i_p.m_k1) && positiveZero(i_p.m_k2) && positiveZero(m_state.m_feedbackRest) &&
          positiveZero(m_state.m_feedbackV) && positiveZero(m_state.m_feedbackS)))
        return false;
    // The loop's last term, the previous output times +-0, is then +-0, and
    // the path without the loop leaves it out of the band value and the
    // waveshaper's input. x - (+-0) is x unless x is -0, so neither sum
    // may ever be -0:
    // - The working-rate input is +0 or at least 2^-400 in size: it is a
    //   sum of products of float samples (at least 2^-149 when not 0) and
    //   taps (at least 2^-64), started from +0, twice over. With the filter
    //   coefficient c1 / -2 at least 2^-500, its product with the input is
    //   +0 or at least 2^-900, and a sum with such a term is +0 when it
    //   cancels and never small enough to flush to -0.
    // - The waveshaper's input adds the bias last; a bias of at least 2^-800
    //   does the same for it.
    const double smallest = std::ldexp(1.0, -500);
    return i_p.m_halfC1 >= smallest && i_p.m_halfC1 <= 1.0 / smallest &&
           std::fabs(i_p.m_bias) >= std::ldexp(1.0, -800) && std::fabs(i_p.m_bias) <= 1.0 / smallest;
}

ZOVUD_REGISTER_CLONES void CDistortionEngine::ProcessLowRate(const float* i_in, float* o_out, int32_t i_frames)
{
    const SStageParameters p = LoadParameters();
    if (FeedbackIdle(p))
        Run<true, false>(p, i_in, o_out, i_frames);
    else
        Run<true, true>(p, i_in, o_out, i_frames);
}

ZOVUD_REGISTER_CLONES void CDistortionEngine::ProcessHighRate(const float* i_in, float* o_out, int32_t i_frames)
{
    const SStageParameters p = LoadParameters();
    if (FeedbackIdle(p))
        Run<false, false>(p, i_in, o_out, i_frames);
    else
        Run<false, true>(p, i_in, o_out, i_frames);
}

ZOVUD_REGISTER_CLONES double CDistortionEngine::RunLoopChain(const SStageParameters& i_p, double i_gain,
                                                             const float* i_in, int32_t i_frames, SStageState& io_s)
{
    const CDenormalScope flush;
    SStageState s = io_s;
    const double shapeGain = i_p.m_bandFromShape * i_gain;
    double w = 0.0;
    for (int32_t n = 0; n < i_frames; ++n) {
        const double u = i_in[n];
#pragma GCC unroll 8
        for (int32_t k = 0; k < 8; ++k)
            w = LoopStep(u, i_gain, shapeGain, i_p, s);
    }
    io_s = s;
    return w;
}

void CDistortionEngine::Process(const float* i_in, float* o_out, int32_t i_frames)
{
    if (m_sampleRate <= 0) {
        for (int32_t n = 0; n < i_frames; ++n)
            o_out[n] = 0.0f;
        return;
    }
    if (UsesLowRateLoop())
        ProcessLowRate(i_in, o_out, i_frames);
    else
        ProcessHighRate(i_in, o_out, i_frames);
}

void CDistortionEngine::GetMeters(int32_t* o_value, bool* o_clip)
{
    if (o_value)
        *o_value = DoubleToInt32(double(m_heldPeak.load(c_relaxed)) * 2147483647.0, 0);
    if (o_clip)
        *o_clip = false;
    m_handOver.store(true, std::memory_order_release);
}

int32_t CDistortionEngine::GetLatency() const
{
    return m_sampleRate > 0 ? DistortionLatency(m_sampleRate) : 0;
}
