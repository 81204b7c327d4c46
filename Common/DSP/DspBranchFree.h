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

// std::min(i_a, i_b) and std::max(i_a, i_b), NaNs included. minsd(p, q)
// answers p < q ? p : q and maxsd(p, q) answers p > q ? p : q.
inline double DspMinBranchFree(double i_a, double i_b)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(i_b), _mm_set_sd(i_a)));
#else
    return std::min(i_a, i_b);
#endif
}

inline double DspMaxBranchFree(double i_a, double i_b)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(i_b), _mm_set_sd(i_a)));
#else
    return std::max(i_a, i_b);
#endif
}

// std::min(std::max(i_x, i_low), i_high): NaN gives NaN.
inline double DspClampBranchFree(double i_x, double i_low, double i_high)
{
    return DspMinBranchFree(DspMaxBranchFree(i_x, i_low), i_high);
}

// The same in single precision.
inline float DspClampBranchFree(float i_x, float i_low, float i_high)
{
#if defined(__SSE2__)
    const __m128 low = _mm_max_ss(_mm_set_ss(i_low), _mm_set_ss(i_x));
    return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(i_high), low));
#else
    return std::min(std::max(i_x, i_low), i_high);
#endif
}

// i_x > i_y ? i_a : i_b.
inline double DspSelectAbove(double i_x, double i_y, double i_a, double i_b)
{
#if defined(__SSE2__)
    const __m128d above = _mm_cmpgt_sd(_mm_set_sd(i_x), _mm_set_sd(i_y));
    return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(above, _mm_set_sd(i_a)), _mm_andnot_pd(above, _mm_set_sd(i_b))));
#else
    return i_x > i_y ? i_a : i_b;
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
