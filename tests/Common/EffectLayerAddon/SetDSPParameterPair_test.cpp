/*
 * Checks that a 64-bit value is cut into two DSP words and written to neighbouring word addresses,
 * the high part first. A fake process records each write in order, or throws as if no DSP instance
 * existed. The split is also tested by itself, by joining the two words again and comparing them
 * with the low 40 bits of the input.
 */
#include "Common/EffectLayerAddon/SetDSPParameterPair.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "HostLibrary/CDAEError.h"

namespace {

struct SWrite {
    int32_t block, word, value, count, flag;
    bool operator==(const SWrite&) const = default;
};

// Records the DSP word writes as a DSP-card process would make them.
struct FakeDSPProcess {
    std::vector<SWrite> writes;
    bool hasInstance = true;
    // The check comes before the recording, so a write that throws leaves no trace in writes.
    void WriteDSPWord(int32_t i_block, int32_t i_word, int32_t i_value, int32_t i_count, int32_t i_flag)
    {
        if (!hasInstance)
            throw CDAEError(-1);
        writes.push_back({i_block, i_word, i_value, i_count, i_flag});
    }
};

TEST(SetDSPParameterPair, SplitsBits24To39AndBits0To23IntoTwoWords)
{
    FakeDSPProcess process;
    // Bits 24 to 39 hold 256 + 1 = 257, since bit 32 is bit 8 of the high word; the low 24 bits
    // hold 5. The high word goes to word 10 and the low word to 11.
    SetDSPParameterPair(&process, 3, 10, (int64_t(1) << 32) + (int64_t(1) << 24) + 5, 1);
    EXPECT_EQ(process.writes, (std::vector<SWrite>{{3, 10, 257, 1, 1}, {3, 11, 5, 1, 1}}));

    // Each word reassembles into the value's low 40 bits.
    struct SCase {
        int64_t value;
        int32_t high, low;
    };
    // The cases sit on the edges of the split: 0xFFFFFF fills the low word and 0x1000000 is the
    // first value to reach the high one. For -1 both words come out as positive, not
    // sign-extended.
    for (const SCase& c : {SCase{0, 0, 0}, SCase{0xFFFFFF, 0, 0xFFFFFF}, SCase{0x1000000, 1, 0},
                           SCase{0xFFFFFFFFFFll, 0xFFFF, 0xFFFFFF}, SCase{0xAB12345678ll, 0xAB12, 0x345678},
                           SCase{-1, 0xFFFF, 0xFFFFFF},
                           // Bits above 39 are not used.
                           SCase{0x7F00000000000001ll, 0, 1}, SCase{0x10000000000ll, 0, 0}}) {
        const SDSPParameterPairWords words = DSPParameterPairWords(c.value);
        EXPECT_EQ(words.high, c.high) << std::hex << c.value;
        EXPECT_EQ(words.low, c.low) << std::hex << c.value;
        // Widened before the shift, because a 16-bit high word moved up by 24 needs 40 bits and
        // would overflow an int32_t.
        const uint64_t joined = (uint64_t(words.high) << 24) | uint64_t(words.low);
        EXPECT_EQ(joined, uint64_t(c.value) & 0xFFFFFFFFFFull);
    }
}

TEST(SetDSPParameterPair, TheFlagPassesAndAFailedWriteStopsThePair)
{
    FakeDSPProcess process;
    SetDSPParameterPair(&process, 0, 0, 0x123456789Aull, 0);
    // Flag 0 must appear in both writes; the first test passes 1, so a fixed flag would fail one
    // of the two.
    EXPECT_EQ(process.writes, (std::vector<SWrite>{{0, 0, 0x1234, 1, 0}, {0, 1, 0x56789A, 1, 0}}));

    FakeDSPProcess noCard;
    noCard.hasInstance = false;
    try {
        SetDSPParameterPair(&noCard, 0, 4, 1, 1);
        // FAIL leaves the test at once, so reaching this line cannot be mistaken for the expected
        // error.
        FAIL() << "no DSP instance must raise";
    } catch (const CDAEError& error) {
        EXPECT_EQ(error.Code(), -1);
    }
    EXPECT_TRUE(noCard.writes.empty());
}

} // namespace
