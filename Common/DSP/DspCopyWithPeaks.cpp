#include "Common/DSP/DspCopyWithPeaks.h"

#include "Common/DSP/DspClones.h"

namespace {

// Processors without AVX2 take the inline pass: for them it is the fastest.
void CopyLongRunGeneric(const float* i_in, float* io_out, int32_t i_count, float& io_inPeak, float& io_outPeak)
{
    dsp_copy_with_peaks::CopyInline(i_in, io_out, i_count, io_inPeak, io_outPeak);
}

#if defined(ZOVUD_HAS_CLONES)

typedef int32_t TBits __attribute__((vector_size(32)));
typedef int64_t THalf __attribute__((vector_size(16)));

__attribute__((target("avx2"), always_inline)) inline TBits Bits(const float* i_x)
{
    TBits bits;
    std::memcpy(&bits, i_x, sizeof bits);
    return bits;
}

__attribute__((target("avx2"), always_inline)) inline TBits Larger(TBits i_a, TBits i_b)
{
    return i_a > i_b ? i_a : i_b;
}

__attribute__((target("avx2"), always_inline)) inline bool AnyLane(TBits i_mask)
{
    THalf halves[2];
    std::memcpy(halves, &i_mask, sizeof halves);
    const THalf either = halves[0] | halves[1];
    return (either[0] | either[1]) != 0;
}

// The largest of a vector's lanes, as the float whose bits they are.
__attribute__((target("avx2"), always_inline)) inline float LargestLane(TBits i_bits)
{
    int32_t most = 0;
    for (int32_t j = 0; j < 8; ++j)
        most = std::max(i_bits[j], most);
    float size;
    std::memcpy(&size, &most, sizeof size);
    return size;
}

// One pass over both runs, 32 samples a step and then eight: the input's
// step is read, both steps' magnitudes folded, then the input's step stored
// over the output's. The magnitudes are folded as the integers of their
// bits, which order as the magnitudes do, and above which a NaN's bits lie
// beyond infinity's: a step whose largest bits pass infinity's holds a NaN,
// and the pass stops before it, with the output from there on as it was.
// The samples before it hold no NaN, so their folds are the plain maxima,
// folded into the running peaks in one last step; the rest goes sample by
// sample.
template <bool t_copy>
__attribute__((target("avx2"), always_inline)) inline void CopyLongRunWide(const float* i_in, float* io_out,
                                                                          int32_t i_count, float& io_inPeak,
                                                                          float& io_outPeak)
{
    constexpr int32_t c_step = 32;
    const TBits infinity = TBits{} + 0x7f800000;
    TBits inTop = {}, outTop = {};
    int32_t k = 0;
    for (; k + c_step <= i_count; k += c_step) {
        const TBits in0 = Bits(i_in + k), in1 = Bits(i_in + k + 8), in2 = Bits(i_in + k + 16),
                    in3 = Bits(i_in + k + 24);
        const TBits inMost = Larger(Larger(in0 & 0x7fffffff, in1 & 0x7fffffff),
                                    Larger(in2 & 0x7fffffff, in3 & 0x7fffffff));
        TBits outMost = inMost;
        if (t_copy)
            outMost = Larger(Larger(Bits(io_out + k) & 0x7fffffff, Bits(io_out + k + 8) & 0x7fffffff),
                             Larger(Bits(io_out + k + 16) & 0x7fffffff, Bits(io_out + k + 24) & 0x7fffffff));
        if (AnyLane(Larger(inMost, outMost) > infinity))
            break;
        inTop = Larger(inTop, inMost);
        outTop = Larger(outTop, outMost);
        if (t_copy) {
            std::memcpy(io_out + k, &in0, sizeof in0);
            std::memcpy(io_out + k + 8, &in1, sizeof in1);
            std::memcpy(io_out + k + 16, &in2, sizeof in2);
            std::memcpy(io_out + k + 24, &in3, sizeof in3);
        }
    }
    // Then eight samples a step, the same way.
    if (k + c_step > i_count)
        for (; k + 8 <= i_count; k += 8) {
            const TBits in0 = Bits(i_in + k);
            const TBits inMost = in0 & 0x7fffffff;
            const TBits outMost = t_copy ? Bits(io_out + k) & 0x7fffffff : inMost;
            if (AnyLane(Larger(inMost, outMost) > infinity))
                break;
            inTop = Larger(inTop, inMost);
            outTop = Larger(outTop, outMost);
            if (t_copy)
                std::memcpy(io_out + k, &in0, sizeof in0);
        }
    float inPeak = io_inPeak, outPeak = io_outPeak;
    if (k > 0) {
        inPeak = std::max(LargestLane(inTop), inPeak);
        outPeak = std::max(LargestLane(outTop), outPeak);
    }
    // Each output sample is read before it is written.
    for (; k < i_count; ++k) {
        const float x = i_in[k];
        inPeak = std::max(std::fabs(x), inPeak);
        outPeak = std::max(std::fabs(io_out[k]), outPeak);
        io_out[k] = x;
    }
    io_inPeak = inPeak;
    io_outPeak = outPeak;
}

__attribute__((target("avx2"))) void CopyLongRunAvx2(const float* i_in, float* io_out, int32_t i_count,
                                                     float& io_inPeak, float& io_outPeak)
{
    if (io_out == i_in)
        CopyLongRunWide<false>(i_in, io_out, i_count, io_inPeak, io_outPeak);
    else
        CopyLongRunWide<true>(i_in, io_out, i_count, io_inPeak, io_outPeak);
}

#endif

} // namespace

#if defined(ZOVUD_HAS_CLONES)
typedef void TCopyLongRun(const float*, float*, int32_t, float&, float&);

// Picks the version once, when the bundle loads, as the clones' loader does.
// It runs before the sanitizers are set up: AddressSanitizer and
// UndefinedBehaviorSanitizer are told to leave it alone, and a
// ThreadSanitizer build must compile this file uninstrumented.
extern "C" {
__attribute__((no_sanitize("address", "undefined"))) static TCopyLongRun* ZovudResolveCopyLongRun()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? CopyLongRunAvx2 : CopyLongRunGeneric;
}
}

void DspCopyLongRunWithPeaks(const float* i_in, float* io_out, int32_t i_count, float& io_inPeak, float& io_outPeak)
    __attribute__((ifunc("ZovudResolveCopyLongRun")));
#else
void DspCopyLongRunWithPeaks(const float* i_in, float* io_out, int32_t i_count, float& io_inPeak, float& io_outPeak)
{
    CopyLongRunGeneric(i_in, io_out, i_count, io_inPeak, io_outPeak);
}
#endif
