#pragma once
// DspFixedSqrt's whole root for two arguments at once, with the base x86-64
// instruction set only and no conversions between doubles and integers:
// DspWholeRootPair(x 2^48) 2^-24 == DspFixedSqrt(x) to the last bit, so a
// caller that folds its scale factors into its own constants (or its
// argument's scaling into its own multiply) saves them here.
//
// The whole numbers involved stay below 2^53, where adding and subtracting
// a power of two rounds a double to a chosen grid exactly: 2^52 gives the
// nearest whole number, 2^53 - 1 the nearest odd one.
#include <emmintrin.h>

// The root in three steps, for loops that run them on different pairs (each
// step then finds its argument ready): the whole argument t, its correctly
// rounded square root, and the answer. Always inline, so that they take the
// instruction set of the loop that calls them.
__attribute__((always_inline)) inline __m128d DspWholeRootArgument(__m128d i_scaled)
{
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d whole = _mm_set1_pd(4503599627370496.0);  // 2^52
    // Held in 1 .. 2^48 - 1 (NaN at 1: the maximum answers its second
    // operand). The root answers 1 for every t = trunc(scaled) below 2, and
    // 2^24 - 1 from 2^48 - 1 up, as the scalar root's clamp does.
    const __m128d s = _mm_min_pd(_mm_max_pd(i_scaled, one), _mm_set1_pd(281474976710655.0));
    // t = trunc(s): the nearest whole number, one less where that went up.
    const __m128d t = _mm_sub_pd(_mm_add_pd(s, whole), whole);
    return _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, s), one));
}

// i_root: the correctly rounded square root of a whole argument.
__attribute__((always_inline)) inline __m128d DspWholeRootOfSquareRoot(__m128d i_root)
{
    const __m128d whole = _mm_set1_pd(4503599627370496.0);  // 2^52
    const __m128d oddGrid = _mm_set1_pd(9007199254740991.0);  // 2^53 - 1
    // The correctly rounded root of a whole t is whole exactly when t is a
    // square, and otherwise lies strictly between floor(sqrt t) and its
    // successor, never on a whole number: the answer is then the odd one of
    // the two, the nearest odd number. f + 2^53 - 1 (at least 2^53, where
    // doubles step by 2) rounds to it plus 2^53 - 1 without a tie, and the
    // subtraction gives it back exactly.
    const __m128d f = i_root;
    const __m128d odd = _mm_sub_pd(_mm_add_pd(f, oddGrid), oddGrid);
    const __m128d isWhole = _mm_cmpeq_pd(_mm_sub_pd(_mm_add_pd(f, whole), whole), f);
    return _mm_or_pd(_mm_and_pd(isWhole, f), _mm_andnot_pd(isWhole, odd));
}

__attribute__((always_inline)) inline __m128d DspWholeRootPair(__m128d i_scaled)
{
    return DspWholeRootOfSquareRoot(_mm_sqrt_pd(DspWholeRootArgument(i_scaled)));
}
