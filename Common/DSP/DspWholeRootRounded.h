#pragma once
// DspWholeRootArgument and DspWholeRootOfSquareRoot for code built for
// SSE4.1 or later, to the last bit: there each rounding to a whole number is
// one instruction, where the base instruction set needs an addition, a
// subtraction and a correction.
//
// The roundings are the compiler's builtins rather than the intrinsics: a
// builtin takes the instruction set of the function it ends up in, so
// always-inline code with no target of its own (a loop's lambdas) may call
// these, as long as it is inlined into a function built for SSE4.1. (An
// intrinsic is a function of its own target, which such code could not
// inline.) Called from anything else, they do not compile.
#include <smmintrin.h>

// The rounding mode a template argument, so that it is an immediate in
// unoptimised builds too.
template <int t_mode>
__attribute__((always_inline)) inline __m128d DspRoundPairBuiltin(__m128d i_x)
{
    return __m128d(__builtin_ia32_roundpd(__v2df(i_x), t_mode));
}

// The whole argument t: the scaled argument held in 1 .. 2^48 - 1 as
// DspWholeRootArgument holds it (NaN at 1), then its floor, which is the
// whole part that the base form's nearest whole number, less one where that
// went up, gives.
__attribute__((always_inline)) inline __m128d DspWholeRootArgumentRounded(__m128d i_scaled)
{
    const __m128d s = _mm_min_pd(_mm_max_pd(i_scaled, _mm_set1_pd(1.0)), _mm_set1_pd(281474976710655.0));
    return DspRoundPairBuiltin<_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC>(s);
}

// i_root: the correctly rounded square root f of a whole argument, below
// 2^24. The answer is floor(f / 2) + ceil(f / 2), every step exact: for a
// whole f the halves of an even one are equal and those of an odd one lie
// either side of f / 2, so they sum to f; for any other f, with 2m < f <
// 2m + 2, they are m and m + 1, and 2m + 1 is the odd one of floor(f) and
// its successor. Both are what DspWholeRootOfSquareRoot answers.
__attribute__((always_inline)) inline __m128d DspWholeRootOfSquareRootRounded(__m128d i_root)
{
    const __m128d half = _mm_mul_pd(i_root, _mm_set1_pd(0.5));
    return _mm_add_pd(DspRoundPairBuiltin<_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC>(half),
                      DspRoundPairBuiltin<_MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC>(half));
}
