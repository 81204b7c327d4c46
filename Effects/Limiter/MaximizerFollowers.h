#pragma once
// The limiter detector's envelope followers, as its loop and its floor
// benchmark both step them. Always inline, so that they take the
// instruction set of the loop that calls them.
#include <cstdint>

// Two channels' values (lanes 0 and 1; 2 and 3 unused).
typedef float TMaximizerPair __attribute__((vector_size(16)));
// All six followers of a sample in one vector: lanes 0 and 1 the low band's
// left and right, 2 and 3 the band's, 4 and 5 the high band's (6 and 7
// unused), so that one subtraction, blend, product and sum step them all.
typedef float TMaximizerFollowers __attribute__((vector_size(32)));
typedef int32_t TMaximizerFollowersBits __attribute__((vector_size(32)));

// Per lane the follower of the input's magnitude: the attack coefficient
// while the magnitude is above the follower, else the release. The choice
// is made on the difference's sign bit (one blend, no compare): magnitudes
// and followers are never -0, so the difference is negative exactly when the
// magnitude is below, and where it is +0 (or flushed to a zero) either
// coefficient leaves the follower as it is. Taken by reference: a 32-byte
// vector by value changes the calling convention between the generic and
// the AVX builds.
[[gnu::always_inline]] inline void MaximizerFollow(const TMaximizerFollowers& i_x, TMaximizerFollowers& io_e,
                                                   const TMaximizerFollowers& i_attack,
                                                   const TMaximizerFollowers& i_release)
{
    const TMaximizerFollowersBits mask = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff,
                                          0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const TMaximizerFollowers difference = TMaximizerFollowers(TMaximizerFollowersBits(i_x) & mask) - io_e;
    io_e += difference * (TMaximizerFollowersBits(difference) < 0 ? i_release : i_attack);
}

// The followers of one filtered sample (the crossover's low and band
// outputs and its high-pass output, scaled by i_kH), and the two channels'
// sums of the three bands' followers, high plus band plus low, as a
// left/right pair of floats in a double's bits.
[[gnu::always_inline]] inline double MaximizerFollowersStep(const TMaximizerPair& i_low, const TMaximizerPair& i_band,
                                                            const TMaximizerPair& i_highPass,
                                                            const TMaximizerPair& i_kH, TMaximizerFollowers& io_e,
                                                            const TMaximizerFollowers& i_attack,
                                                            const TMaximizerFollowers& i_release)
{
    typedef double TPairBits __attribute__((vector_size(16)));
    const TMaximizerPair lowBand = __builtin_shufflevector(i_low, i_band, 0, 1, 4, 5);
    const TMaximizerPair high = i_highPass * i_kH;
    MaximizerFollow(__builtin_shufflevector(lowBand, high, 0, 1, 2, 3, 4, 5, 6, 7), io_e, i_attack, i_release);
    const TMaximizerPair eLowBand = __builtin_shufflevector(io_e, io_e, 0, 1, 2, 3);
    const TMaximizerPair eHigh = __builtin_shufflevector(io_e, io_e, 4, 5, 6, 7);
    const TMaximizerPair eBand = __builtin_shufflevector(eLowBand, eLowBand, 2, 3, 2, 3);
    return TPairBits(eHigh + eBand + eLowBand)[0];
}
