#include "Effects/SibilanceReducer/CIxOrnelAlgorithm.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspDot.h"
#include "Common/DSP/DspDotRunPair.h"
#include "Common/DSP/DspFixedPoint.h"
#include "Common/DSP/DspWholeRootPair.h"
#include "Common/DSP/DspWholeRootRounded.h"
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

namespace {

// Elements i and i + 1 of a run of n; past its end the last one again, so an
// odd run's final pair neither reads past it nor adds a value of its own to
// a minimum or maximum.
// The detector's and the weighted kernels over a chunk. Samples and taps are
// single-precision values held in doubles, so every product is exact and the
// FMA clone's fused multiply-adds give the plain arithmetic's sums to the bit.
ZOVUD_EXACT_PRODUCT_CLONES void RunKernelPair(const double* i_line, const double* i_k0, const double* i_k1,
                                              int32_t i_len, double* o_y0, double* o_y1, int32_t i_frames)
{
    DspDotRunPair(i_line, i_k0, i_k1, i_len, o_y0, o_y1, i_frames);
}

#if defined(ZOVUD_HAS_CLONES)
// Whether the detection runs its AVX2 form, asked once, when the bundle
// loads, as the clones' loader asks.
const bool s_wideDetection = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

template <bool t_even>
__attribute__((always_inline)) inline __m128d LoadPair(const double* i_x, int32_t i, int32_t i_count)
{
    if constexpr (t_even)
        return _mm_loadu_pd(i_x + i);
    return _mm_set_pd(i_x[i + 1 < i_count ? i + 1 : i], i_x[i]);
}

}  // namespace

// The detection and the output, two samples a step, in eight stages: the
// two envelopes (one chain, both in one pair, the weighted one in the low
// element: their steps are the same arithmetic, the coefficient chosen by the
// sign of the step, the detector's one coefficient for both signs); the
// roots' arguments; their square roots; the roots; the ratio's division and
// the ratio; the smoothing (a second chain); the law and its division; the
// gain, the mix and the meters. Each step runs the first stage on the newest
// pair and each later one a pair behind the one before, so that the two
// chains, which allow one step after another only, overlap the stages that
// only read them, and the long waits (the roots, the divisions) are spread
// over the steps. Each stage hands its results to the next in registers: a
// step runs the stages from the last to the first, so that each one reads
// what the one before it made a step earlier before that one makes the next.
template <bool t_even, bool t_plain, bool t_wide>
__attribute__((always_inline)) inline void CIxOrnelAlgorithm::RunDetection(const double* i_referenced,
                                                                            const double* i_detected,
                                                                            const double* i_lowBand,
                                                                            const double* i_dry, float* o_out,
                                                                            int32_t i_frames)
{
    const int32_t pairs = (i_frames + 1) / 2;
    const __m128d one = _mm_set1_pd(1.0), minusOne = _mm_set1_pd(-1.0);

    // A pair's envelopes: first's for its first sample, env's for its
    // second (past an odd chunk's end the first's again).
    const __m128d rise = _mm_set_pd(m_detectorCoef, m_riseCoef);
    const __m128d fall = _mm_set_pd(m_detectorCoef, m_fallCoef);
    __m128d env = _mm_set_pd(m_detectorEnv, m_referenceEnv);
    __m128d first = env;
    auto envelopeStep = [&](int32_t i) __attribute__((always_inline)) {
        const __m128d x = _mm_set_pd(i_detected[i], i_referenced[i]);
        const __m128d power = _mm_mul_pd(x, x);
        // The step x^2 - env is positive exactly where x^2 > env, so the
        // coefficient is chosen beside the subtraction rather than after it,
        // off the chain. A vector select: one blend where the clone has it.
        const __m128d coefficient = power > env ? rise : fall;
        env = _mm_add_pd(env, _mm_mul_pd(_mm_sub_pd(power, env), coefficient));
    };
    auto envelopes2 = [&](int32_t p) __attribute__((always_inline)) {
        envelopeStep(2 * p);
        first = env;
        if (t_even || 2 * p + 1 < i_frames)
            envelopeStep(2 * p + 1);
    };

    // The roots' arguments, then their square roots: the weighted pair's
    // (3 env 2^48: its root of min(3 env, 1) is that of 3 env 2^48, as the
    // root holds its argument at 2^48 itself), then the detector's
    // (4 env 2^48).
    const __m128d weightedScale = _mm_set1_pd(3.0 * 281474976710656.0), levelScale = _mm_set1_pd(std::ldexp(1.0, 50));
    __m128d weightedSquareRoot = one, levelSquareRoot = one;
    auto argument = [](__m128d i_scaled) __attribute__((always_inline)) {
        if constexpr (t_wide)
            return DspWholeRootArgumentRounded(i_scaled);
        return DspWholeRootArgument(i_scaled);
    };
    __m128d weightedArgument = one, levelArgument = one;
    auto arguments2 = [&](int32_t) __attribute__((always_inline)) {
        weightedArgument = argument(_mm_mul_pd(_mm_unpacklo_pd(first, env), weightedScale));
        levelArgument = argument(_mm_mul_pd(_mm_unpackhi_pd(first, env), levelScale));
    };
    auto squareRoots2 = [&](int32_t) __attribute__((always_inline)) {
        weightedSquareRoot = _mm_sqrt_pd(weightedArgument);
        levelSquareRoot = _mm_sqrt_pd(levelArgument);
    };
    // The detector's level over the weighted level's, scaled by the amount
    // and held at 1. The roots' 2^-24 is folded into the constants: with w
    // and l the whole roots, (w 2^-24 + floor) and floorScaled / (..) are
    // (w + floor 2^24) 2^-24 and (floorScaled 2^24) / (w + floor 2^24), and
    // l 2^-24 (q amount) is l (q amount 2^-24), all rounded alike.
    const __m128d floorScaled = _mm_set1_pd(std::ldexp(m_floorScaled, 24));
    const __m128d floor = _mm_set1_pd(std::ldexp(m_floor, 24));
    const __m128d amount = _mm_set1_pd(std::ldexp(m_amount, -24));
    __m128d ratio = one;
    auto root = [](__m128d i_squareRoot) __attribute__((always_inline)) {
        if constexpr (t_wide)
            return DspWholeRootOfSquareRootRounded(i_squareRoot);
        return DspWholeRootOfSquareRoot(i_squareRoot);
    };
    __m128d divisor = one, levelRoot = one;
    auto roots2 = [&](int32_t) __attribute__((always_inline)) {
        divisor = _mm_add_pd(root(weightedSquareRoot), floor);
        levelRoot = root(levelSquareRoot);
    };
    auto ratios2 = [&](int32_t) __attribute__((always_inline)) {
        const __m128d q = _mm_div_pd(floorScaled, divisor);
        ratio = _mm_min_pd(_mm_mul_pd(levelRoot, _mm_mul_pd(q, amount)), one);
    };

    // The smoothed ratios of a pair; past an odd chunk's end the last one
    // again. Then, a step later, the law and its division.
    const double smoothing = m_smoothing;
    double smoothed = m_smoothedRatio;
    __m128d smoothedPair = one;
    auto smoothing2 = [&](int32_t p) __attribute__((always_inline)) {
        smoothed += (_mm_cvtsd_f64(ratio) - smoothed) * smoothing;
        const double first = smoothed;
        if (t_even || 2 * p + 1 < i_frames)
            smoothed += (_mm_cvtsd_f64(_mm_unpackhi_pd(ratio, ratio)) - smoothed) * smoothing;
        smoothedPair = _mm_set_pd(smoothed, first);
    };
    const __m128d c0 = _mm_set1_pd(m_curve.m_c0), c1 = _mm_set1_pd(m_curve.m_c1), c2 = _mm_set1_pd(m_curve.m_c2);
    const __m128d c3 = _mm_set1_pd(m_curve.m_c3), c4 = _mm_set1_pd(m_curve.m_c4), c5 = _mm_set1_pd(m_curve.m_c5);
    __m128d law = one;
    auto law2 = [&](int32_t) __attribute__((always_inline)) {
        const __m128d s = smoothedPair;
        const __m128d s2 = _mm_mul_pd(s, s);
        const __m128d numerator = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c0, s2), _mm_mul_pd(c1, s)), c2);
        const __m128d denominator =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(c3, s2), s), _mm_mul_pd(c4, s2)), c5);
        law = _mm_div_pd(numerator, denominator);
    };

    // The meters take the chunk's smallest gain and largest output; rounding
    // to float keeps order, so the float of the extreme double is the
    // extreme of the floats.
    const __m128d normaliser = _mm_set1_pd(m_normaliser);
    const __m128d gainScale = _mm_set1_pd(m_gainScale), gainOffset = _mm_set1_pd(m_gainOffset);
    __m128d smallestGain = _mm_set1_pd(HUGE_VAL), largestOutput = _mm_setzero_pd();
    const __m128d invertFactor = _mm_set1_pd(m_invertFactor), outputGain = _mm_set1_pd(m_effectiveOutputGain);
    const __m128d listenMix = _mm_set1_pd(m_listenMix), direct = _mm_set1_pd(1.0 - m_listenMix);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    auto output2 = [&](int32_t p) __attribute__((always_inline)) {
        const int32_t i = 2 * p;
        const __m128d g = _mm_add_pd(_mm_mul_pd(_mm_min_pd(_mm_mul_pd(normaliser, law), one), gainScale), gainOffset);
        smallestGain = _mm_min_pd(g, smallestGain);
        const __m128d dry = LoadPair<t_even>(i_dry, i, i_frames);
        __m128 out;
        if constexpr (t_plain) {
            // The low band +0, no listening, unity output gain: g (dry - 0)
            // + 0 is g dry + 0 (the +0 turns a -0 into +0), which the
            // vanishing subtraction, the unity gain and the mix's y 1 +
            // (a 0) then leave as it is (it is never -0). This path runs
            // only where |g| <= 1 is proved (GainsWithinUnity), so with
            // |dry| <= 1 the clip at +-1 would leave y as it is too.
            const __m128d y = _mm_add_pd(_mm_mul_pd(g, dry), _mm_setzero_pd());
            largestOutput = _mm_max_pd(_mm_and_pd(y, magnitude), largestOutput);
            out = _mm_cvtpd_ps(y);
        } else {
            const __m128d l = LoadPair<t_even>(i_lowBand, i, i_frames);
            const __m128d a = LoadPair<t_even>(i_detected, i, i_frames);
            __m128d y = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(g, _mm_sub_pd(dry, l)), l), _mm_mul_pd(dry, invertFactor));
            y = _mm_min_pd(_mm_max_pd(_mm_mul_pd(y, outputGain), minusOne), one);
            largestOutput = _mm_max_pd(_mm_and_pd(y, magnitude), largestOutput);
            out = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(y, direct), _mm_mul_pd(a, listenMix)));
        }
        if constexpr (t_even) {
            _mm_storel_pi(reinterpret_cast<__m64*>(o_out + i), out);
            return;
        }
        o_out[i] = _mm_cvtss_f32(out);
        if (i + 1 < i_frames)
            o_out[i + 1] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
    };

    // Stage k takes pair p - k in step p; the stages run from the last to
    // the first.
    constexpr int32_t stages = 8;
    auto stage = [&](int32_t i_stage, int32_t p) __attribute__((always_inline)) {
        const int32_t q = p - i_stage;
        if (q < 0 || q >= pairs)
            return;
        switch (i_stage) {
        case 0: envelopes2(q); break;
        case 1: arguments2(q); break;
        case 2: squareRoots2(q); break;
        case 3: roots2(q); break;
        case 4: ratios2(q); break;
        case 5: smoothing2(q); break;
        case 6: law2(q); break;
        default: output2(q); break;
        }
    };
    // Unrolled, so that each stage is picked when the code is built, with no
    // jump through a table: the first and last steps' only questions are
    // then whether a pair lies inside the chunk.
    auto step = [&](int32_t p) __attribute__((always_inline)) {
#pragma GCC unroll 8
        for (int32_t k = stages - 1; k >= 0; --k)
            stage(k, p);
    };
    // The first and last steps ask which stages run; the ones between run
    // all of them.
    int32_t p = 0;
#pragma GCC unroll 8
    for (; p < stages - 1; ++p)
        step(p);
    for (; p < pairs; ++p) {
        output2(p - 7);
        law2(p - 6);
        smoothing2(p - 5);
        ratios2(p - 4);
        roots2(p - 3);
        squareRoots2(p - 2);
        arguments2(p - 1);
        envelopes2(p);
    }
    // The last steps counted from the chunk's end, so that each one's
    // stages are known when the code is built (a chunk of fewer than seven
    // pairs has run some of them already).
#pragma GCC unroll 8
    for (int32_t m = 0; m < stages - 1; ++m)
        if (pairs + m >= p)
            step(pairs + m);

    _mm_storel_pd(&m_referenceEnv, env);
    _mm_storeh_pd(&m_detectorEnv, env);
    m_smoothedRatio = smoothed;
    smallestGain = _mm_min_sd(smallestGain, _mm_unpackhi_pd(smallestGain, smallestGain));
    largestOutput = _mm_max_sd(largestOutput, _mm_unpackhi_pd(largestOutput, largestOutput));
    // The meters keep a block's extremes, so the chunk's are all they need.
    SetNegativePeak(0, float(_mm_cvtsd_f64(smallestGain)));
    SetPeak(1, float(_mm_cvtsd_f64(largestOutput)));
}

template <bool t_wide>
__attribute__((always_inline)) inline void CIxOrnelAlgorithm::Detect(const double* i_referenced,
                                                                      const double* i_detected,
                                                                      const double* i_lowBand, const double* i_dry,
                                                                      float* o_out, int32_t i_frames, bool i_plain)
{
    if (i_frames % 2 == 0) {
        if (i_plain)
            RunDetection<true, true, t_wide>(i_referenced, i_detected, i_lowBand, i_dry, o_out, i_frames);
        else
            RunDetection<true, false, t_wide>(i_referenced, i_detected, i_lowBand, i_dry, o_out, i_frames);
    } else {
        if (i_plain)
            RunDetection<false, true, t_wide>(i_referenced, i_detected, i_lowBand, i_dry, o_out, i_frames);
        else
            RunDetection<false, false, t_wide>(i_referenced, i_detected, i_lowBand, i_dry, o_out, i_frames);
    }
}

void CIxOrnelAlgorithm::DetectGeneric(const double* i_referenced, const double* i_detected, const double* i_lowBand,
                                      const double* i_dry, float* o_out, int32_t i_frames, bool i_plain)
{
    Detect<false>(i_referenced, i_detected, i_lowBand, i_dry, o_out, i_frames, i_plain);
}

#if defined(ZOVUD_HAS_CLONES)
__attribute__((target("avx2"))) void CIxOrnelAlgorithm::DetectWide(const double* i_referenced,
                                                                    const double* i_detected,
                                                                    const double* i_lowBand, const double* i_dry,
                                                                    float* o_out, int32_t i_frames, bool i_plain)
{
    Detect<true>(i_referenced, i_detected, i_lowBand, i_dry, o_out, i_frames, i_plain);
}
#endif

ZOVUD_WIDE_CLONES void CIxOrnelAlgorithm::RunChunk(const float* i_in, float* o_out, int32_t i_frames)
{
    const int32_t len = m_len;
    double* line = m_line.data();
    // The chunk's clipped samples after the len - 1 before them: sample i's
    // window of len samples starts at line[i].
    double* fresh = line + (len - 1);
    // Held at +-1 (infinities too), NaN as silence: what DspFiniteInput and
    // the clip give, four samples at a time. The vector maximum and minimum
    // answer their second operand for a NaN, which the mask then clears, and
    // keep a -0 as it is, as the scalar selects do.
    if (i_in) {
        const __m128 one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f);
        int32_t i = 0;
        for (; i + 4 <= i_frames; i += 4) {
            const __m128 x = _mm_loadu_ps(i_in + i);
            const __m128 held = _mm_and_ps(_mm_min_ps(_mm_max_ps(x, minusOne), one), _mm_cmpeq_ps(x, x));
            _mm_storeu_pd(fresh + i, _mm_cvtps_pd(held));
            _mm_storeu_pd(fresh + i + 2, _mm_cvtps_pd(_mm_movehl_ps(held, held)));
        }
        for (; i < i_frames; ++i) {
            const float x = i_in[i];
            const float held = std::min(std::max(x, -1.0f), 1.0f);
            fresh[i] = x == x ? held : 0.0f;
        }
    } else {
        std::fill_n(fresh, i_frames, 0.0);
    }
    // The kernels look at the input only, so they run over the whole chunk
    // before the envelopes, which follow one another sample by sample.
    double* detected = m_detected.data();
    double* referenced = m_referenced.data();
    double* lowBand = m_lowBand.data();
    RunKernelPair(line, m_detectorKernel.data(), m_referenceKernel.data(), len, detected, referenced, i_frames);
    const bool split = m_splitOn && !m_bypassed;
    const bool plain = !split && m_invertFactor == 0.0 && m_listenMix == 0.0 && m_effectiveOutputGain == 1.0 &&
                       GainsWithinUnity();
    if (split)
        DspDotRun(line, m_splitKernel.data(), len, lowBand, i_frames);
    else if (!plain)
        std::fill_n(lowBand, i_frames, 0.0);

    const double* dry = line + m_centre;
#if defined(ZOVUD_HAS_CLONES)
    if (s_wideDetection)
        DetectWide(referenced, detected, lowBand, dry, o_out, i_frames, plain);
    else
#endif
        DetectGeneric(referenced, detected, lowBand, dry, o_out, i_frames, plain);
    // The newest len - 1 samples are the next chunk's history.
    std::copy(line + i_frames, line + i_frames + (len - 1), line);
}

bool CIxOrnelAlgorithm::GainsWithinUnity() const
{
    // Every ratio lies in 0 .. 1 when the amount and the floors are not
    // negative: the roots are at least 1, the divisor w + floor is positive,
    // and the ratio's minimum answers 1 for a NaN. A smoothing coefficient
    // in 0 .. 1 then keeps the smoothed ratio, which starts in 0 .. 1, there
    // too (each step moves it toward the ratio, at most onto it, rounded
    // monotonically), where the law's terms are finite and positive: the
    // law lies in 0 .. 1. Rounding is monotonic, so law gainScale +
    // gainOffset lies between gainOffset and gainScale + gainOffset as the
    // loop rounds them, its gains' bounds.
    if (!(m_amount >= 0.0 && m_floor >= 0.0 && m_floorScaled >= 0.0 && m_smoothing >= 0.0 && m_smoothing <= 1.0 &&
          m_smoothedRatio >= 0.0 && m_smoothedRatio <= 1.0))
        return false;
    if (!(m_normaliser >= 0.0 && m_curve.m_c0 >= 0.0 && m_curve.m_c1 >= 0.0 && m_curve.m_c2 > 0.0 &&
          m_curve.m_c3 >= 0.0 && m_curve.m_c4 >= 0.0 && m_curve.m_c5 > 0.0))
        return false;
    const double full = m_gainScale + m_gainOffset;
    return std::fabs(m_gainOffset) <= 1.0 && std::fabs(full) <= 1.0;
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
