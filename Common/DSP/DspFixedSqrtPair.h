#pragma once
// DspFixedSqrt for two arguments at once, to the last bit of the scalar one,
// with the base x86-64 instruction set only (so every clone of a render loop
// can call it): a two-wide square root, whole numbers up to 2^48 kept in
// doubles (exact: they stay far below 2^52) and the root's, at most 2^24, in
// 32-bit integers.
#include <emmintrin.h>

// Always inline, so that it takes the instruction set of the loop that calls
// it.
__attribute__((always_inline)) inline __m128d DspFixedSqrtPair(__m128d i_x)
{
    const __m128d scale48 = _mm_set1_pd(281474976710656.0);  // 2^48
    const __m128d whole = _mm_set1_pd(4503599627370496.0);   // 2^52
    const __m128d one = _mm_set1_pd(1.0);
    // trunc(x 2^48), with 0, negative and NaN arguments at 0 and large ones
    // at 2^48, as the scalar root holds them. Below 2^52, adding 2^52 rounds
    // to the nearest whole number; one less where that went up gives the
    // floor, which for these is the truncation.
    __m128d scaled = _mm_mul_pd(i_x, scale48);
    scaled = _mm_min_pd(_mm_and_pd(_mm_cmpgt_pd(scaled, _mm_setzero_pd()), scaled), scale48);
    __m128d t = _mm_sub_pd(_mm_add_pd(scaled, whole), whole);
    t = _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, scaled), one));
    // The floor of the correctly rounded root is the whole root's (see
    // DspFixedSqrt); the whole root where t is its square, else floor | 1,
    // held in 1 .. 2^24 - 1, times 2^-24.
    const __m128i floorRoot = _mm_cvttpd_epi32(_mm_sqrt_pd(t));
    const __m128d root = _mm_cvtepi32_pd(floorRoot);
    const __m128d odd = _mm_cvtepi32_pd(_mm_or_si128(floorRoot, _mm_set1_epi32(1)));
    const __m128d square = _mm_cmpeq_pd(_mm_mul_pd(root, root), t);
    __m128d r = _mm_or_pd(_mm_and_pd(square, root), _mm_andnot_pd(square, odd));
    r = _mm_min_pd(_mm_max_pd(r, one), _mm_set1_pd(16777215.0));
    return _mm_mul_pd(r, _mm_set1_pd(1.0 / 16777216.0));
}
