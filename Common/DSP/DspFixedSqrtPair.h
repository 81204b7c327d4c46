#pragma once
// DspFixedSqrt for two arguments at once, to the last bit of the scalar one,
// with the base x86-64 instruction set only (so every clone of a render loop
// can call it): a two-wide square root and whole-number arithmetic kept in
// doubles, exact because every value stays far below 2^52.
#include <emmintrin.h>

// Always inline, so that it takes the instruction set of the loop that calls
// it.
__attribute__((always_inline)) inline __m128d DspFixedSqrtPair(__m128d i_x)
{
    const __m128d scale48 = _mm_set1_pd(281474976710656.0);  // 2^48
    const __m128d whole = _mm_set1_pd(4503599627370496.0);   // 2^52
    const __m128d one = _mm_set1_pd(1.0);
    // trunc(x 2^48), with 0, negative and NaN arguments at 0 and large ones
    // at 2^48, as the scalar root holds them.
    __m128d scaled = _mm_mul_pd(i_x, scale48);
    scaled = _mm_and_pd(_mm_cmpgt_pd(scaled, _mm_setzero_pd()), scaled);
    scaled = _mm_min_pd(scaled, scale48);
    // Below 2^52, adding 2^52 rounds to the nearest whole number; one less
    // where that went up gives the floor, which for these is the truncation.
    __m128d t = _mm_sub_pd(_mm_add_pd(scaled, whole), whole);
    t = _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, scaled), one));
    const __m128d root = _mm_sqrt_pd(t);
    __m128d floorRoot = _mm_sub_pd(_mm_add_pd(root, whole), whole);
    floorRoot = _mm_sub_pd(floorRoot, _mm_and_pd(_mm_cmpgt_pd(floorRoot, root), one));
    // The whole root where t is a square, else floor | 1: with 2^52 added,
    // the whole number is the low bits of the double's pattern.
    const __m128d biased = _mm_add_pd(floorRoot, whole);
    const __m128d odd = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(_mm_castpd_si128(biased), _mm_set1_epi64x(1))), whole);
    const __m128d square = _mm_cmpeq_pd(_mm_mul_pd(floorRoot, floorRoot), t);
    __m128d r = _mm_or_pd(_mm_and_pd(square, floorRoot), _mm_andnot_pd(square, odd));
    r = _mm_min_pd(_mm_max_pd(r, one), _mm_set1_pd(16777215.0));  // 1 .. 2^24 - 1
    return _mm_mul_pd(r, _mm_set1_pd(1.0 / 16777216.0));
}
