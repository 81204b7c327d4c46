#pragma once
// The largest magnitude of a run of samples folded into a running peak,
// exactly as the sample-by-sample fold peak = std::max(std::fabs(x), peak)
// gives it, NaN included (a NaN peak gives way to the next sample, a NaN
// sample to the one after it). Without a NaN the fold is the plain maximum,
// which eight lanes find in any order and one last step folds in; a run
// holding a NaN is folded sample by sample. Always inline, so that it takes
// the instruction set of the loop that calls it.
#include <cmath>
#include <cstdint>
#include <cstring>

__attribute__((always_inline)) inline float DspAbsPeak(const float* i_x, int32_t i_count, float i_peak)
{
    typedef float TVec __attribute__((vector_size(16)));
    typedef int32_t TMask __attribute__((vector_size(16)));
    int32_t k = 0;
    if (i_count >= 8) {
        TVec top0 = {}, top1 = {};
        TMask unordered = {};
        for (; k + 8 <= i_count; k += 8) {
            TVec v0, v1;
            std::memcpy(&v0, i_x + k, sizeof v0);
            std::memcpy(&v1, i_x + k + 4, sizeof v1);
            const TVec size0 = TVec(TMask(v0) & 0x7fffffff), size1 = TVec(TMask(v1) & 0x7fffffff);
            unordered |= (size0 != size0) | (size1 != size1);
            top0 = top0 < size0 ? size0 : top0;
            top1 = top1 < size1 ? size1 : top1;
        }
        if ((unordered[0] | unordered[1] | unordered[2] | unordered[3]) != 0) {
            k = 0;
        } else {
            float most = 0.0f;
            for (int32_t j = 0; j < 4; ++j)
                most = std::max(std::max(top0[j], top1[j]), most);
            i_peak = std::max(most, i_peak);
        }
    }
    for (; k < i_count; ++k)
        i_peak = std::max(std::fabs(i_x[k]), i_peak);
    return i_peak;
}
