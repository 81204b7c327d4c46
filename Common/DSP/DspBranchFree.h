#pragma once
// Clamps on audio signals as selects rather than branches.
//
// Written plainly, a clamp followed by arithmetic invites the optimiser to
// branch on it (and fold the clamped case into constants). On a signal that
// sits at the clamp part of the time the branch is guessed wrong often, and
// each wrong guess costs more than the arithmetic it saved. These clamps
// are one min and one max instruction, whatever the signal.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// std::min(std::max(i_x, i_low), i_high): NaN gives NaN.
inline double DspClampBranchFree(double i_x, double i_low, double i_high)
{
#if defined(__SSE2__)
    // maxsd(a, b) and minsd(a, b) answer b unless a wins its comparison,
    // which is std::max(b, a) and std::min(b, a) exactly.
    const __m128d low = _mm_max_sd(_mm_set_sd(i_low), _mm_set_sd(i_x));
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(i_high), low));
#else
    return std::min(std::max(i_x, i_low), i_high);
#endif
}

// As DspClampBranchFree, but NaN gives 0.
inline double DspClampOrZero(double i_x, double i_low, double i_high)
{
#if defined(__SSE2__)
    const __m128d y = _mm_set_sd(DspClampBranchFree(i_x, i_low, i_high));
    return _mm_cvtsd_f64(_mm_and_pd(_mm_cmpord_sd(y, y), y));
#else
    const double y = DspClampBranchFree(i_x, i_low, i_high);
    return y == y ? y : 0.0;
#endif
}
