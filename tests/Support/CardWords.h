#pragma once
// A DSP-card instance's words read back as the values they carry, so that a
// test can hold them beside the host-CPU arithmetic instead of beside a few
// worked numbers.
//
// A word is a 24-bit fraction, trunc(x 2^23) toward zero; a long item is a
// 48-bit one, trunc(x 2^47). A value that would not fit is scaled first
// (x 0.5, x 0.125, x 1/32 ...) or negated, and the program on the card undoes
// that. A WordFormat says which; Decode undoes it; Carries checks that a
// value of the host-CPU arithmetic is the one a word stands for, that is
// that it lies within half a step of the centre of the word's step (the
// step that truncation maps to the word; the step of 0 reaches one step
// either side, and a clipping writer's end words hold up to one step past
// the end).
//
// How a product's test uses it:
//   hostsim::DSPCard card(*instance);            // or a unit test's process:
//   card.Place();                                //   CardImage image = ReadCard(*process->GetDSPMemory());
//   const CardImage image = ReadCard(card, 2);   //   (tests/Support/CardMemory.h)
//   constexpr WordFormat c_midGain = c_fraction24.Scaled(0.125).Negated();
//   EXPECT_TRUE(Carries(image.Word(0, 4), c_midGain, algorithm.GetBandGain()));
//   const double gB = Decode(image.Word(0, 4), c_midGain);   // for a model run
// Packed entries (a glide word above a 24-bit gain) come apart with Unpack.
// A model of the card's arithmetic run on the decoded values can carry
// their error bound with it: tests/Support/Sensitivity.h.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HostABI/DSPEntries.h"

namespace hostsim {
class DSPCard;
}

namespace testsupport {

struct WordFormat {
    int32_t fractionBits = 23;  // 23: a 24-bit word; 47: a 48-bit long item
    double scale = 1.0;         // the writer multiplied the value by this
    bool negated = false;       // ... and negated it
    bool clips = false;         // the writer holds values past the range at its ends

    constexpr WordFormat Scaled(double i_scale) const { return {fractionBits, scale * i_scale, negated, clips}; }
    constexpr WordFormat Negated() const { return {fractionBits, scale, !negated, clips}; }
    constexpr WordFormat Clipped() const { return {fractionBits, scale, negated, true}; }

    // The word's range and one step of it in the value's units.
    int64_t MaxWord() const;
    int64_t MinWord() const;
    double Step() const;
};

inline constexpr WordFormat c_fraction24{};
inline constexpr WordFormat c_long48{47, 1.0, false, false};

// The value a word stands for.
double Decode(int64_t i_word, const WordFormat& i_format);

// Whether i_word is what the writer makes of i_value (within i_slack of the
// value's own units, for values the writer rounds to single precision
// first): the word lies in the format's range and i_value in its step.
::testing::AssertionResult Carries(int64_t i_word, const WordFormat& i_format, double i_value,
                                   double i_slack = 0.0);

// A 64-bit entry holding a word in its low i_lowBits bits (two's
// complement) and another above them.
struct PackedEntry {
    int64_t upper = 0;
    int64_t lower = 0;
};
PackedEntry Unpack(int64_t i_entry, int32_t i_lowBits = 24);

// The instance's words of each block and the writes the process made, as
// read at one moment.
struct CardImage {
    std::map<int32_t, std::vector<int64_t>> blocks;
    std::vector<ZvDSPWrite> writes;

    // A word of a block; a word the block does not hold fails the test and
    // reads as 0.
    int64_t Word(int32_t i_block, int32_t i_index) const;
    // The indexes of a block's instance words that the writes touched.
    std::set<int32_t> Written(int32_t i_block) const;
};

// Reads blocks 0 to i_blocks - 1 of a placed instance through the host
// simulator, with its writes since it was placed or last cleared.
CardImage ReadCard(const hostsim::DSPCard& i_card, int32_t i_blocks);

} // namespace testsupport
