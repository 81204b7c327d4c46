#pragma once
// The instruction-set clones of the render loops.
//
// A loop marked with one of these macros is built for the generic x86-64
// target and for wider ones; the loader picks the widest the processor has
// when the bundle loads (GCC's target_clones, resolved once per function).
// Every clone must give what the generic one gives within the engines'
// reference tolerances: the tests run once natively and, under the "clones"
// label, again on emulated processors that select the other clones.
//
// Building with ZOVUD_GENERIC_ONLY (the CMake option ZOVUD_GENERIC_CLONES)
// leaves only the generic clone, the code users without AVX2 run.
//
// A helper a clone calls once its AVX registers are in use is inlined into
// it rather than called: a function outside the clones is the generic
// build's SSE code, and GCC does not always clear the registers' upper
// halves (vzeroupper) before such a call, nor before returning after one.
// SSE code run with them in use costs a transition of tens to hundreds of
// nanoseconds on AMD Zen 3.

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(ZOVUD_GENERIC_ONLY)
// Set where the clones are built, for the few passes that pick their
// versions themselves.
#define ZOVUD_HAS_CLONES 1
// Render loops that are worth a wider vector unit are built for AVX2 as well
// as for the generic target.
#define ZOVUD_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
// Serial loops with more live values than the generic target has registers
// (a feedback chain beside its audio path) are built for the x86-64 levels
// with FMA as well, and with AVX-512's 32 registers: the chain then keeps its
// values in registers and each multiply-add rounds once, so results differ
// from the generic build's by rounding.
#define ZOVUD_REGISTER_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
// Loops held to the generic build's results to the bit whose live values
// outgrow the generic target's registers: built for AVX-512's 32 registers
// as well as for AVX2, never with a product fused into its sum. The
// x86-64-v4 level has FMA, and GCC fuses a multiply and an add on its own
// wherever it may, so a file with such a loop is built with
// -ffp-contract=off (CMakeLists.txt lists it); every clone then rounds as
// the generic one does.
#define ZOVUD_EXACT_REGISTER_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
// Multiply-add loops whose products are exact in their type (single-precision
// values held in doubles), built with FMA as well: a fused multiply-add then
// rounds just as the multiply and the add do, so every clone gives the
// generic one's result to the bit.
#define ZOVUD_EXACT_PRODUCT_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define ZOVUD_WIDE_CLONES
#define ZOVUD_REGISTER_CLONES
#define ZOVUD_EXACT_REGISTER_CLONES
#define ZOVUD_EXACT_PRODUCT_CLONES
#endif
