#include "Effects/Limiter/CMaximizerEngine.h"

#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspFiniteInput.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/Limiter/MaximizerFollowers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <emmintrin.h>

namespace {

constexpr auto c_relaxed = std::memory_order_relaxed;

// The render loop's helpers are inlined into each of its builds: a call
// would reach the generic build's copy.
#define ZOVUD_LOOP_INLINE [[gnu::always_inline]] inline

// The input clamp; a sample that is not a number enters as silence.
ZOVUD_LOOP_INLINE float ClampInput(float i_v)
{
    return std::clamp(DspFiniteInput(i_v), -1.0f, 1.0f);
}

// Four samples of a channel, and four as doubles.
typedef float TVec __attribute__((vector_size(16)));
typedef double TWide __attribute__((vector_size(32)));

typedef double THalf __attribute__((vector_size(16)));

// A value per channel (two lanes used of four).
typedef float TPair __attribute__((vector_size(16)));
typedef int32_t TPairBits __attribute__((vector_size(16)));

ZOVUD_LOOP_INLINE TPair Both(float i_x)
{
    return TPair{i_x, i_x, 0.0f, 0.0f};
}

ZOVUD_LOOP_INLINE TPair Magnitude(TPair i_x)
{
    const TPairBits mask = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    return TPair(TPairBits(i_x) & mask);
}

typedef TMaximizerFollowers TFollowers;

// Per lane (a > b ? a : b) and (a < b ? a : b), one instruction each: the
// compiler does not always find them in the selects.
ZOVUD_LOOP_INLINE TVec MaxOf(TVec i_a, TVec i_b)
{
    return TVec(_mm_max_ps(__m128(i_a), __m128(i_b)));
}

ZOVUD_LOOP_INLINE TVec MinOf(TVec i_a, TVec i_b)
{
    return TVec(_mm_min_ps(__m128(i_a), __m128(i_b)));
}

// Per lane, as std::max.
ZOVUD_LOOP_INLINE TVec Larger(TVec i_a, TVec i_b)
{
    return MaxOf(i_b, i_a);
}

// As std::max and std::min, by value: a reference to a vector's lane would
// keep the vector in memory.
ZOVUD_LOOP_INLINE float LargerValue(float i_a, float i_b)
{
    return i_a < i_b ? i_b : i_a;
}

ZOVUD_LOOP_INLINE float SmallerValue(float i_a, float i_b)
{
    return i_b < i_a ? i_b : i_a;
}

// The running peaks of two channels' magnitudes, four lanes each.
struct SPeaks {
    TVec left = {}, right = {};

    ZOVUD_LOOP_INLINE void TakeMagnitudes(TVec i_left, TVec i_right)
    {
        left = Larger(left, i_left);
        right = Larger(right, i_right);
    }
    // The peaks are never below +0, so the sign of a zero changes nothing.
    ZOVUD_LOOP_INLINE void Take(TVec i_left, TVec i_right) { TakeMagnitudes(Magnitude(i_left), Magnitude(i_right)); }
    ZOVUD_LOOP_INLINE void AddTo(float& io_left, float& io_right) const
    {
        io_left = LargerValue(LargerValue(LargerValue(LargerValue(io_left, left[0]), left[1]), left[2]), left[3]);
        io_right =
            LargerValue(LargerValue(LargerValue(LargerValue(io_right, right[0]), right[1]), right[2]), right[3]);
    }
};

constexpr int32_t c_part = CMaximizerEngine::c_partLength;

// The inputs of a part clamped, and their peaks; for the detector the
// halved inputs as left and right pairs (o_half) and the larger of the two
// channels' magnitudes (o_magnitude). i_step runs beside each four samples
// (the detector of the part before).
//
// Inputs are nearly always numbers within the range, where the clamp leaves
// them as they are: the four-sample pass takes them unclamped and keeps the
// largest magnitude's bits per lane (as integers, so that a sample that is
// not a number, whose magnitude's bits lie above every other's, is never
// lost). Where those bits lie above 1.0's, the pass is made again with the
// clamp. The magnitudes are never -0, so their bits order as the values do.
template <class TStep>
ZOVUD_LOOP_INLINE void ReadInputs(const float* i_inL, const float* i_inR, int32_t i_count, float* o_vL, float* o_vR,
                                  float* o_half, float* o_magnitude, float& io_peakL, float& io_peakR,
                                  const TStep& i_step)
{
    const TPairBits oneBits = {0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000};
    auto store = [&](int32_t i_k, TVec i_cL, TVec i_cR, TVec i_aL, TVec i_aR) __attribute__((always_inline)) {
        std::memcpy(o_vL + i_k, &i_cL, sizeof i_cL);
        std::memcpy(o_vR + i_k, &i_cR, sizeof i_cR);
        const TVec hL = i_cL * 0.5f, hR = i_cR * 0.5f;
        const TVec pairs01 = __builtin_shufflevector(hL, hR, 0, 4, 1, 5);
        const TVec pairs23 = __builtin_shufflevector(hL, hR, 2, 6, 3, 7);
        std::memcpy(o_half + 2 * i_k, &pairs01, sizeof pairs01);
        std::memcpy(o_half + 2 * i_k + 4, &pairs23, sizeof pairs23);
        const TVec magnitude = Larger(i_aL, i_aR);
        std::memcpy(o_magnitude + i_k, &magnitude, sizeof magnitude);
    };
    TPairBits topL = {}, topR = {};
    int32_t k = 0;
    for (; k + 4 <= i_count; k += 4) {
        i_step();
        TVec xL, xR;
        std::memcpy(&xL, i_inL + k, sizeof xL);
        std::memcpy(&xR, i_inR + k, sizeof xR);
        const TVec aL = Magnitude(xL), aR = Magnitude(xR);
        store(k, xL, xR, aL, aR);
        topL = TPairBits(aL) > topL ? TPairBits(aL) : topL;
        topR = TPairBits(aR) > topR ? TPairBits(aR) : topR;
    }
    const TPairBits top = topL > topR ? topL : topR;
    const TPairBits outside = top > oneBits;
    if (__builtin_expect((outside[0] | outside[1] | outside[2] | outside[3]) != 0, 0)) {
        // The vector form of ClampInput: not a number gives 0, the
        // infinities the ends of the range.
        const TVec one = {1.0f, 1.0f, 1.0f, 1.0f}, zero = {};
        auto clamp = [&](TVec i_v) {
            const TVec finite = i_v == i_v ? i_v : zero;
            return MinOf(one, MaxOf(-one, finite));
        };
        SPeaks peaks;
        for (int32_t q = 0; q < k; q += 4) {
            TVec xL, xR;
            std::memcpy(&xL, i_inL + q, sizeof xL);
            std::memcpy(&xR, i_inR + q, sizeof xR);
            const TVec cL = clamp(xL), cR = clamp(xR);
            const TVec aL = Magnitude(cL), aR = Magnitude(cR);
            store(q, cL, cR, aL, aR);
            peaks.TakeMagnitudes(aL, aR);
        }
        peaks.AddTo(io_peakL, io_peakR);
    } else {
        SPeaks peaks;
        peaks.left = TVec(topL);
        peaks.right = TVec(topR);
        peaks.AddTo(io_peakL, io_peakR);
    }
    for (; k < i_count; ++k) {
        const float cL = ClampInput(i_inL[k]), cR = ClampInput(i_inR[k]);
        o_vL[k] = cL;
        o_vR[k] = cR;
        o_half[2 * k] = cL * 0.5f;
        o_half[2 * k + 1] = cR * 0.5f;
        o_magnitude[k] = std::max(std::fabs(cL), std::fabs(cR));
        io_peakL = std::max(io_peakL, std::fabs(cL));
        io_peakR = std::max(io_peakR, std::fabs(cR));
    }
}

struct SDetector {
    TPair low, band;
    TFollowers e;
};
struct SDetectorCoefficients {
    TPair f, kH;
    TFollowers attack, release;
};

// The detector of a part: the crossover filter and its followers, one
// sample after the other, giving each sample's two channel sums of the
// followers (into sums, as pairs). The damping is fixed at 1, so the filter's
// low output enters the high-pass sum unscaled (a product with 1 is exact).
//
// The filter's feedback chain is long and leaves most of the processor
// idle, so the loop finishes the part before and reads the part after
// while the chain runs: those stages call Steps() in their four-sample
// passes, and Finish() takes the samples left.
struct SDetectorRun {
    // The pair of the sample last filtered; its sums go c_sums floats on.
    float* at;
    // Where the pair last filtered must lie for one, two or four more
    // samples to be left.
    const float* lastFor1;
    const float* lastFor2;
    const float* lastFor4;
    SDetector d;
    TPair hp = {};     // the high-pass output of the sample last filtered
    static constexpr int32_t c_sums = CMaximizerEngine::c_partDetectorSums;

    // The filter's step for the sample at the pointer.
    ZOVUD_LOOP_INLINE void Filter(const SDetectorCoefficients& i_c)
    {
        // The pair as one 64-bit load, the upper lanes zero.
        double bits;
        std::memcpy(&bits, at, sizeof bits);
        const TPair x = TPair(THalf{bits, 0.0});
        d.low += i_c.f * d.band;
        hp = d.low + d.band - x;
        // Subtracting the product is adding its negation, to the bit.
        d.band -= hp * i_c.f;
    }
    // The followers of the sample last filtered.
    ZOVUD_LOOP_INLINE void Followers(const SDetectorCoefficients& i_c)
    {
        // The targets' pass scales the sums by the sensitivity and takes the
        // larger channel's with the inputs' magnitude into the level, four
        // samples at a time.
        const double pair = MaximizerFollowersStep(d.low, d.band, hp, i_c.kH, d.e, i_c.attack, i_c.release);
        std::memcpy(at + c_sums, &pair, sizeof pair);
    }
    // The followers run a sample behind the filter: their instructions then
    // wait on a filter step already under way rather than on the next one.
    ZOVUD_LOOP_INLINE void Begin(const SDetectorCoefficients& i_c) { Filter(i_c); }
    ZOVUD_LOOP_INLINE void One(const SDetectorCoefficients& i_c)
    {
        Followers(i_c);
        at += 2;
        Filter(i_c);
    }
    // t_samples samples while as many are left; Finish() takes the rest.
    template <int32_t t_samples>
    ZOVUD_LOOP_INLINE void Steps(const SDetectorCoefficients& i_c)
    {
        static_assert(t_samples == 1 || t_samples == 2 || t_samples == 4);
        const float* last = t_samples == 1 ? lastFor1 : t_samples == 2 ? lastFor2 : lastFor4;
        if (at < last)
#pragma GCC unroll 4
            for (int32_t k = 0; k < t_samples; ++k)
                One(i_c);
    }
    ZOVUD_LOOP_INLINE void Finish(const SDetectorCoefficients& i_c)
    {
        // Two samples a pass: the loop's own counting is a tenth of its work.
#pragma GCC unroll 2
        while (at < lastFor1)
            One(i_c);
        Followers(i_c);
    }
};

// The other stages' detector step: t_samples samples of the run, or none
// (the last part of a call, with no part after it). The steps a part's
// stages take are spread so that each stage's four-sample pass has about
// as much other work as the chain's samples take.
template <int32_t t_samples>
struct SDetectorSteps {
    SDetectorRun& run;
    const SDetectorCoefficients& c;
    ZOVUD_LOOP_INLINE void operator()() const { run.template Steps<t_samples>(c); }
};
struct SNoStep {
    ZOVUD_LOOP_INLINE void operator()() const {}
};

// The gain divisor of a sum: the mean of the N targets. The division costs
// more than the rest of the loop's arithmetic; for a window length that is a
// power of two (the 44.1 and 48 kHz windows) the product with the
// reciprocal is the same double.
ZOVUD_LOOP_INLINE float Mean(double i_sum, int32_t i_n)
{
    return (i_n & (i_n - 1)) == 0 ? float(i_sum * (1.0 / double(i_n))) : float(i_sum / double(i_n));
}

// The targets of a run of entries within one sub-block: the window maximum
// from the sub-block's running maximum and the maximum of its entries not yet
// overwritten, of the other sub-blocks and of the threshold (i_later, the
// entry after each target's); the running sum through the targets' changes
// and the divisor after each. The targets are floats of a limited range, so
// their differences and the sum are exact in double precision: the sum may be
// formed in any order and still give the serial sum's value. Four entries at
// a time, the running maximum and the running sum as scans within the four;
// the rest one by one. The targets are held as doubles (each exactly its
// float), so the old ones enter the sum without a conversion. Built once for
// each way of forming the divisor, so the loop does not choose.
// Each entry's level is the larger of its two channels' envelopes (the
// detector's sums, i_sums, as pairs, times the sensitivity) and of the
// inputs' magnitude (i_magnitude). The four-entry pass scales the larger sum
// only: the sums are never negative and a product's rounding keeps the order
// of its operands, so that is the larger product for any sensitivity not
// below zero; for one below zero both are at most zero and the magnitude
// decides either way. For a sensitivity not below zero (every mode's) the
// levels are never -0, so the maxima may be taken in any order; below zero
// a silent entry's level can be -0 or +0 by the order taken.
template <bool t_exactScale, class TStep>
ZOVUD_LOOP_INLINE void Targets(const float* i_sums, float i_sensitivity, const float* i_magnitude, float* o_levels,
                               const float* i_later, double* io_targets, int32_t i_count, int32_t i_n,
                               float& io_blockMax, double& io_sum, float* o_gains, const TStep& i_step)
{
    const double inverseN = 1.0 / double(i_n), n = double(i_n);
    int32_t k = 0;
    if (i_count >= 4) {
        const TVec zero = {};
        const THalf zeroHalf = {};
        TVec blockMax = zero + io_blockMax;
        THalf sum = zeroHalf + io_sum;
        for (; k + 4 <= i_count; k += 4) {
            TVec pairs01, pairs23, magnitude, later;
            THalf old01, old23;
            i_step();
            std::memcpy(&pairs01, i_sums + 2 * k, sizeof pairs01);
            std::memcpy(&pairs23, i_sums + 2 * k + 4, sizeof pairs23);
            const TVec left = __builtin_shufflevector(pairs01, pairs23, 0, 2, 4, 6);
            const TVec right = __builtin_shufflevector(pairs01, pairs23, 1, 3, 5, 7);
            std::memcpy(&magnitude, i_magnitude + k, sizeof magnitude);
            TVec level = Larger(Larger(left, right) * i_sensitivity, magnitude);
            std::memcpy(o_levels + k, &level, sizeof level);
            i_step();
            std::memcpy(&later, i_later + k, sizeof later);
            std::memcpy(&old01, io_targets + k, sizeof old01);
            std::memcpy(&old23, io_targets + k + 2, sizeof old23);
            // The levels are magnitudes: the zeros shifted in change no maximum.
            level = Larger(level, __builtin_shufflevector(zero, level, 0, 4, 5, 6));
            level = Larger(level, __builtin_shufflevector(zero, level, 0, 1, 4, 5));
            const TVec running = Larger(level, blockMax);
            blockMax = __builtin_shufflevector(running, running, 3, 3, 3, 3);
            const TVec target = Larger(running, later);
            // The doubles in two-lane halves: a four-lane double operation
            // is two operations on some processors, and a lane crossing more.
            const THalf target01 = THalf(_mm_cvtps_pd(__m128(target)));
            const THalf target23 = THalf(_mm_cvtps_pd(_mm_movehl_ps(__m128(target), __m128(target))));
            std::memcpy(io_targets + k, &target01, sizeof target01);
            std::memcpy(io_targets + k + 2, &target23, sizeof target23);
            THalf delta01 = target01 - old01, delta23 = target23 - old23;
            delta01 += __builtin_shufflevector(zeroHalf, delta01, 0, 2);
            delta23 += __builtin_shufflevector(zeroHalf, delta23, 0, 2);
            const THalf sum01 = sum + delta01;
            const THalf sum23 = __builtin_shufflevector(sum01, sum01, 1, 1) + delta23;
            const __m128 gains01 = _mm_cvtpd_ps(__m128d(t_exactScale ? sum01 * inverseN : sum01 / n));
            const __m128 gains23 = _mm_cvtpd_ps(__m128d(t_exactScale ? sum23 * inverseN : sum23 / n));
            const TVec gains = TVec(_mm_movelh_ps(gains01, gains23));
            std::memcpy(o_gains + k, &gains, sizeof gains);
            sum = __builtin_shufflevector(sum23, sum23, 1, 1);
        }
        io_blockMax = blockMax[0];
        io_sum = sum[0];
    }
    for (; k < i_count; ++k) {
        const float envelope = LargerValue(i_sums[2 * k] * i_sensitivity, i_sums[2 * k + 1] * i_sensitivity);
        o_levels[k] = std::max(envelope, i_magnitude[k]);
        io_blockMax = std::max(o_levels[k], io_blockMax);
        const float target = LargerValue(io_blockMax, i_later[k]);
        io_sum += double(target) - io_targets[k];
        io_targets[k] = double(target);
        o_gains[k] = t_exactScale ? float(io_sum * inverseN) : float(io_sum / n);
    }
}

// For each entry of a sub-block about to be refilled, the maximum of its
// stored levels from that entry on and of i_floor (o_later[16]: i_floor
// alone), from the end four at a time: within the four as a scan, then
// against the maximum of the fours after them. The entry after a target's
// then holds the maximum of the levels still in the window past it and of
// the floor, which meets every target alike.
ZOVUD_LOOP_INLINE void LaterMaxima(const float* i_levels, float i_floor, float* o_later)
{
    const TVec zero = {};
    TVec after = zero + i_floor;
    o_later[c_lookAheadBlockSize] = i_floor;
    for (int32_t q = c_lookAheadBlockSize - 4; q >= 0; q -= 4) {
        TVec level;
        std::memcpy(&level, i_levels + q, sizeof level);
        // The levels are magnitudes: the zeros shifted in change no maximum.
        level = Larger(level, __builtin_shufflevector(level, zero, 1, 2, 3, 4));
        level = Larger(level, __builtin_shufflevector(level, zero, 2, 3, 4, 5));
        const TVec fromHere = Larger(level, after);
        std::memcpy(o_later + q, &fromHere, sizeof fromHere);
        after = __builtin_shufflevector(fromHere, fromHere, 0, 0, 0, 0);
    }
}

// The sum of the N targets afresh (exact, as above: four partial sums).
ZOVUD_LOOP_INLINE double FreshSum(const double* i_targets, int32_t i_n)
{
    TWide sums = {};
    int32_t e = 0;
    for (; e + 4 <= i_n; e += 4) {
        TWide targets;
        std::memcpy(&targets, i_targets + e, sizeof targets);
        sums += targets;
    }
    double fresh = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    for (; e < i_n; ++e)
        fresh += i_targets[e];
    return fresh;
}

// The outputs for the gains g in force and the delayed samples x taken from
// the lines: clamp(x / g ceiling) per channel, the gain reduction's minimum
// threshold / g and the output peaks; the new samples v take the delayed
// ones' places on the lines. Four samples at a time (the same arithmetic
// lane by lane), the rest one by one. For a finite threshold above zero
// the product's rounding keeps the order of the 1 / g (and gives a number
// for each), so the four-sample pass takes their minimum and meets the
// threshold once (t_positiveThreshold).
template <bool t_positiveThreshold, class TStep>
ZOVUD_LOOP_INLINE void WriteOutputs(const float* i_gains, float* io_xL, float* io_xR, const float* i_vL,
                                    const float* i_vR, int32_t i_count, float i_threshold, float i_ceiling,
                                    float* o_outL, float* o_outR, float& io_gmin, float& io_peakL, float& io_peakR,
                                    const TStep& i_step)
{
    const TVec one = {1.0f, 1.0f, 1.0f, 1.0f};
    const TVec top = one * i_ceiling, bottom = -top, threshold = one * i_threshold;
    TVec gmin = one * io_gmin;
    // Per lane the smallest 1 / g of the pass that is a number (where the
    // threshold is finite and above zero).
    TVec hmin = one * std::numeric_limits<float>::infinity();
    SPeaks peaks;
    auto clamp = [&](TVec i_v) { return MinOf(top, MaxOf(bottom, i_v)); };
    int32_t k = 0;
    for (; k + 4 <= i_count; k += 4) {
        i_step();
        TVec g, xL, xR;
        std::memcpy(&g, i_gains + k, sizeof g);
        std::memcpy(&xL, io_xL + k, sizeof xL);
        std::memcpy(&xR, io_xR + k, sizeof xR);
        std::memcpy(io_xL + k, i_vL + k, sizeof xL);
        std::memcpy(io_xR + k, i_vR + k, sizeof xR);
        const TVec h = one / g;
        if (t_positiveThreshold)
            hmin = MinOf(h, hmin);
        else
            gmin = MinOf(h * threshold, gmin);
        // Rounding in the mean may leave g a few units in the last place
        // below the delayed sample; the ceiling holds regardless.
        const TVec oL = clamp(h * xL * i_ceiling);
        const TVec oR = clamp(h * xR * i_ceiling);
        std::memcpy(o_outL + k, &oL, sizeof oL);
        std::memcpy(o_outR + k, &oR, sizeof oR);
        peaks.Take(oL, oR);
    }
    // Each lane's minimum as the per-sample minimum forms it: a product
    // that is not a number leaves the minimum as it is, one already not a
    // number stays so.
    if (t_positiveThreshold)
        gmin = MinOf(hmin * threshold, gmin);
    io_gmin = SmallerValue(gmin[3], SmallerValue(gmin[2], SmallerValue(gmin[1], SmallerValue(gmin[0], io_gmin))));
    peaks.AddTo(io_peakL, io_peakR);
    for (; k < i_count; ++k) {
        const float h = 1.0f / i_gains[k];
        io_gmin = std::min(h * i_threshold, io_gmin);
        const float oL = std::clamp(h * io_xL[k] * i_ceiling, -i_ceiling, i_ceiling);
        const float oR = std::clamp(h * io_xR[k] * i_ceiling, -i_ceiling, i_ceiling);
        io_xL[k] = i_vL[k];
        io_xR[k] = i_vR[k];
        o_outL[k] = oL;
        o_outR[k] = oR;
        io_peakL = std::max(io_peakL, std::fabs(oL));
        io_peakR = std::max(io_peakR, std::fabs(oR));
    }
}

// A meter's peak raised to i_value where that is larger, by compare and
// exchange, so that a meter read taking the peak in between loses nothing.
// Called at the end of the loop: as a call out of its AVX builds it cost a
// transition of about half a microsecond a call (see DspClones.h).
ZOVUD_LOOP_INLINE void StorePeak(std::atomic<float>& io_peak, float i_value)
{
    float current = io_peak.load(c_relaxed);
    while (i_value > current && !io_peak.compare_exchange_weak(current, i_value, c_relaxed))
        ;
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
    Reset();
    m_pInL.store(0.0f, c_relaxed);
    m_pInR.store(0.0f, c_relaxed);
    m_pOutL.store(0.0f, c_relaxed);
    m_pOutR.store(0.0f, c_relaxed);
    // The gain-reduction ring: the slot being filled is the loop's own, so it
    // restarts here; the chunks already handed over belong to the meter
    // read, which is told to drop them rather than show a reduction from
    // before the rate change.
    const int32_t w = m_w.load(c_relaxed);
    m_ring[w].store(1.0f, c_relaxed);
    m_staleEnd.store(w, std::memory_order_release);
    DesignCrossover();
}

void CMaximizerEngine::Reset()
{
    std::fill(std::begin(m_xL), std::end(m_xL), 0.0f);
    std::fill(std::begin(m_xR), std::end(m_xR), 0.0f);
    std::fill(std::begin(m_level), std::end(m_level), 0.0f);
    // Silence's targets are the threshold itself, and so is their mean: the
    // gain reduction T / g reads none until a level passes the threshold.
    const float threshold = m_threshold.load(c_relaxed);
    const float target = threshold > 0.0f && threshold <= std::numeric_limits<float>::max() ? threshold : 1.0f;
    std::fill(std::begin(m_target), std::end(m_target), double(target));
    std::fill(std::begin(m_blockMax), std::end(m_blockMax), 0.0f);
    std::fill(std::begin(m_laterMax), std::end(m_laterMax), 0.0f);
    m_othersMax = 0.0f;
    m_sum = double(target) * double(m_n);
    m_i = 0;
    m_lowL = m_lowR = m_bandL = m_bandR = 0.0f;
    m_eLL = m_eLR = m_eBL = m_eBR = m_eHL = m_eHR = 0.0f;
    m_g = Mean(m_sum, m_n);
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

// Built for AVX-512 and AVX2 as well, never with a product fused into its
// sum (this file is built with -ffp-contract=off): every product and sum
// rounds as in the generic build.
ZOVUD_EXACT_REGISTER_CLONES void CMaximizerEngine::ProcessSamples(const float* const* i_in, float* const* o_out, int32_t i_frames)
{
    const CDenormalScope flush;
    const float threshold = m_threshold.load(c_relaxed);
    const bool positiveThreshold = threshold > 0.0f && threshold <= std::numeric_limits<float>::max();
    const float ceiling = m_ceiling.load(c_relaxed);
    const float f = m_f.load(c_relaxed);
    const float kH = m_kH.load(c_relaxed);
    const float s = m_sensitivity.load(c_relaxed);
    const bool editor = m_editor.load(c_relaxed);
    const int32_t n = m_n;
    const int32_t blocks = m_blocks;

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
    SDetector detector;
    detector.low = TPair{m_lowL, m_lowR};
    detector.band = TPair{m_bandL, m_bandR};
    detector.e = TFollowers{m_eLL, m_eLR, m_eBL, m_eBR, m_eHL, m_eHR};
    const float aL = m_aL.load(c_relaxed), rL = m_rL.load(c_relaxed);
    const float aB = m_aB.load(c_relaxed), rB = m_rB.load(c_relaxed);
    const float aH = m_aH.load(c_relaxed), rH = m_rH.load(c_relaxed);
    const SDetectorCoefficients coefficients = {Both(f), Both(kH), TFollowers{aL, aL, aB, aB, aH, aH},
                                                TFollowers{rL, rL, rB, rB, rH, rH}};
    float g = m_g;
    double sum = m_sum;
    float othersMax = m_othersMax;
    float blockMax = m_blockMax[m_i >> 4];

    // A call may begin within a sub-block, its threshold another: the
    // maxima past the entries left are taken again for this call's.
    if ((m_i & 15) != 0)
        LaterMaxima(m_level + (m_i & ~15), LargerValue(othersMax, threshold), m_laterMax);

    int32_t w = m_w.load(c_relaxed);
    float gmin = 1.0f;
    float* gains = m_partGains;

    // A part of a chunk (at most 64 samples, never across the end of the
    // lines, so its entries are contiguous) goes through stages: the inputs
    // clamped, the detector's follower sums (the serial filter and
    // followers alone), the levels, the window maxima and targets, the
    // gains from the running sum, and the outputs from the gains and the
    // delayed samples. Each stage is a loop of its own, four samples at a
    // time where it can; the detector's runs while the later stages finish
    // the part before (its follower sums in another scratch set) and the
    // inputs of the part after are read (into the third), so the filter's
    // chain has the processor's other work beside it.
    struct SPart {
        int32_t offset, length, line, set;
        int32_t chunkEndAt;  // past the last frame of the part's chunk
        bool chunkStart, chunkEnd;
    };
    auto finish = [&](const SPart& i_part, const auto& i_targetsStep, const auto& i_outputsStep)
                      __attribute__((always_inline)) {
        const int32_t i = i_part.line, length = i_part.length, set = i_part.set;
        const float* sums = m_partDetector[set] + c_partDetectorSums;
        if (i_part.chunkStart)
            gmin = m_ring[w].load(c_relaxed);
        gains[0] = g;

        // The window maximum without a scan: the other sub-blocks' maxima
        // cannot change while a sub-block fills, so their maximum is taken
        // once at its start; within it the new entries' running maximum
        // meets the maximum of the entries not yet overwritten, kept as
        // "later" maxima when the sub-block last completed.
        for (int32_t k = 0; k < length;) {
            const int32_t p = i + k;
            const int32_t j = p >> 4;
            const int32_t slot = p & 15;
            const int32_t segment = std::min(16 - slot, length - k);
            if (slot == 0) {
                blockMax = 0.0f;
                float others = 0.0f;
                for (int32_t b = 0; b < blocks; ++b)
                    if (b != j)
                        others = std::max(m_blockMax[b], others);
                othersMax = others;
                LaterMaxima(m_level + j * 16, LargerValue(othersMax, threshold), m_laterMax);
            }
            // A window length that is a power of two (the 44.1 and 48 kHz
            // windows) scales exactly by its reciprocal.
            if ((n & (n - 1)) == 0)
                Targets<true>(sums + 2 * k, s, m_partMagnitude[set] + k, m_level + p, m_laterMax + slot + 1,
                              m_target + p, segment, n, blockMax, sum, gains + 1 + k, i_targetsStep);
            else
                Targets<false>(sums + 2 * k, s, m_partMagnitude[set] + k, m_level + p, m_laterMax + slot + 1,
                               m_target + p, segment, n, blockMax, sum, gains + 1 + k, i_targetsStep);
            m_blockMax[j] = blockMax;
            k += segment;
        }

        // The running sum cannot drift; it is summed afresh once per window
        // all the same.
        if (i + length == n) {
            sum = FreshSum(m_target, n);
            gains[length] = Mean(sum, n);
        }
        g = gains[length];

        // The outputs take the samples stored a window ago, which the part's
        // inputs then replace.
        if (positiveThreshold)
            WriteOutputs<true>(gains, m_xL + i, m_xR + i, m_partL[set], m_partR[set], length, threshold, ceiling,
                               outL + i_part.offset, outR + i_part.offset, gmin, pOutL, pOutR, i_outputsStep);
        else
            WriteOutputs<false>(gains, m_xL + i, m_xR + i, m_partL[set], m_partR[set], length, threshold, ceiling,
                                outL + i_part.offset, outR + i_part.offset, gmin, pOutL, pOutR, i_outputsStep);
        if (i_part.chunkEnd) {
            m_ring[w].store(gmin, c_relaxed);
            if (editor) {
                w = (w + 1) % c_ringSize;
                m_w.store(w, std::memory_order_release);
            }
        }
    };

    // The parts in order: each within its chunk (chunks counted from the
    // call's first frame) and never across the end of the lines.
    auto partAt = [&](int32_t i_offset, int32_t i_line, int32_t i_chunkEndAt, int32_t i_set, bool i_chunkStart) {
        SPart part;
        part.offset = i_offset;
        part.line = i_line;
        part.chunkEndAt = i_chunkEndAt;
        part.length = std::min({i_chunkEndAt - i_offset, c_part, n - i_line});
        part.set = i_set;
        part.chunkStart = i_chunkStart;
        part.chunkEnd = i_offset + part.length == i_chunkEndAt;
        return part;
    };
    auto lineAfter = [&](const SPart& i_part) { return i_part.line + i_part.length == n ? 0 : i_part.line + i_part.length; };
    auto partAfter = [&](const SPart& i_part) {
        const int32_t offset = i_part.offset + i_part.length;
        return partAt(offset, lineAfter(i_part),
                      i_part.chunkEnd ? std::min(i_frames, offset + m_chunk) : i_part.chunkEndAt,
                      i_part.set == c_partSets - 1 ? 0 : i_part.set + 1, i_part.chunkEnd);
    };
    // The part's inputs are all read before any output of it (or of the
    // parts before) is written, so the buffers may be shared.
    auto read = [&](const SPart& i_part, const auto& i_step) __attribute__((always_inline)) {
        ReadInputs(inL + i_part.offset, inR + i_part.offset, i_part.length, m_partL[i_part.set],
                   m_partR[i_part.set], m_partDetector[i_part.set], m_partMagnitude[i_part.set], pInL, pInR, i_step);
    };

    int32_t line = m_i;
    if (i_frames > 0) {
        SPart current = partAt(0, line, std::min(i_frames, m_chunk), 0, true);
        read(current, SNoStep{});
        SPart pending = {};
        bool hasPending = false;
        for (;;) {
            // While the detector runs through this part, the part before is
            // finished and the part after read.
            const bool hasNext = current.offset + current.length < i_frames;
            const SPart next = hasNext ? partAfter(current) : SPart{};
            // For a part shorter than the steps the limit is the row's
            // start, which the pointer never lies below.
            float* row = m_partDetector[current.set];
            const auto lastFor = [&](int32_t i_samples) {
                return row + std::max(2 * (current.length - i_samples), 0);
            };
            SDetectorRun run = {row, lastFor(1), lastFor(2), lastFor(4), detector};
            run.Begin(coefficients);
            if (!hasPending) {
                if (hasNext)
                    read(next, SDetectorSteps<4>{run, coefficients});
            } else if (hasNext) {
                read(next, SDetectorSteps<1>{run, coefficients});
                finish(pending, SDetectorSteps<1>{run, coefficients}, SDetectorSteps<1>{run, coefficients});
            } else {
                finish(pending, SDetectorSteps<1>{run, coefficients}, SDetectorSteps<2>{run, coefficients});
            }
            run.Finish(coefficients);
            detector = run.d;
            pending = current;
            hasPending = true;
            if (!hasNext)
                break;
            current = next;
        }
        finish(pending, SNoStep{}, SNoStep{});
        line = lineAfter(pending);
    }

    m_lowL = detector.low[0], m_lowR = detector.low[1], m_bandL = detector.band[0], m_bandR = detector.band[1];
    m_eLL = detector.e[0], m_eLR = detector.e[1];
    m_eBL = detector.e[2], m_eBR = detector.e[3];
    m_eHL = detector.e[4], m_eHR = detector.e[5];
    m_g = g;
    m_i = line;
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
    // The mark is taken before the write index, so the index read is never
    // behind it. A mark the reader has already passed (it read chunks
    // finished after the mark was set) is dropped.
    const int32_t stale = m_staleEnd.exchange(-1, std::memory_order_acquire);
    const int32_t w = m_w.load(std::memory_order_acquire);
    const auto ahead = [&](int32_t i_index) { return (i_index - r + c_ringSize) % c_ringSize; };
    if (stale >= 0 && ahead(stale) <= ahead(w))
        for (; r != stale; r = (r + 1) % c_ringSize)
            m_ring[r].store(1.0f, c_relaxed);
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
