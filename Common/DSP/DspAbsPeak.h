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
        TVec top[2] = {};
        TMask unordered = {};
        for (; k + 8 <= i_count; k += 8)
            for (int32_t h = 0; h < 2; ++h) {
                TVec v;
                std::memcpy(&v, i_x + k + 4 * h, sizeof v);
                const TVec size = TVec(TMask(v) & 0x7fffffff);
                unordered |= size != size;
                top[h] = top[h] < size ? size : top[h];
            }
        if ((unordered[0] | unordered[1] | unordered[2] | unordered[3]) != 0) {
            k = 0;
        } else {
            float most = 0.0f;
            for (int32_t j = 0; j < 8; ++j)
                most = std::max(top[j / 4][j % 4], most);
            i_peak = std::max(most, i_peak);
        }
    }
    for (; k < i_count; ++k)
        i_peak = std::max(std::fabs(i_x[k]), i_peak);
    return i_peak;
}
