/*
 * Checks the event record of the drum detector: which flags keep it included, what a fresh one
 * holds, its byte layout and its comparison functions. The tests build their records through
 * MakeEmptyTrigger, then set just the fields under test. Each call also takes a new id, so records
 * made separately differ even when their other fields match.
 */
#include "PQM/Source/Detector/SKbxEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace {
SKbxEvent WithFlags(uint32_t i_flags)
{
    SKbxEvent e = MakeEmptyTrigger();
    e.flags = i_flags;
    return e;
}
}  // namespace

TEST(SKbxEvent, IncludedRuleLooksAtTheLowBitsUnlessForcedIn)
{
    // Bit 15 (0x8000) alone excludes a record, while bit 17 (0x20000) alone leaves it included.
    struct {
        uint32_t flags;
        bool included;
    } const cases[] = {
        {0, true},
        {SKbxEvent::e_referenceOnly, false},
        {SKbxEvent::e_referenceOnly | SKbxEvent::e_forcedIn, true},
        {SKbxEvent::e_belowLoudness, false},
        {SKbxEvent::e_belowLoudness | SKbxEvent::e_forcedIn, true},
        {SKbxEvent::e_reserved, false},
        {SKbxEvent::e_tooClose, false},
        {0x8000, false},
        {0x20000, true},  // a high bit other than forced-in does not decide
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithFlags(c.flags).IsIncluded(), c.included) << std::hex << c.flags;
}

TEST(SKbxEvent, EmptyRecordHasNoPositionAndAFreshId)
{
    const SKbxEvent a = MakeEmptyTrigger();
    const SKbxEvent b = MakeEmptyTrigger();
    EXPECT_EQ(a.position, std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(a.HasPosition());
    EXPECT_NE(a.id, b.id);
    EXPECT_GT(a.id, 0);
    // Holds only while nothing else makes a record between the two calls above.
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(a.loudness, 0.0f);
    EXPECT_EQ(a.similarity, 0.0f);
    EXPECT_EQ(a.userOffset, 0.0f);
    EXPECT_EQ(a.velocity, 0);
    EXPECT_EQ(a.flags, 0u);
    // The quiet NaN, bit for bit.
    for (float f : {a.onset, a.loudnessNorm, a.onsetNorm, a.similarityNorm}) {
        // A NaN is unequal even to itself, so the bits are compared as an integer.
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        EXPECT_EQ(bits, 0x7FC00000u);
    }
}

TEST(SKbxEvent, FieldsSitWhereTheirWidthsPutThem)
{
    EXPECT_EQ(sizeof(SKbxEvent), 48u);
    EXPECT_EQ(offsetof(SKbxEvent, position), 0u);
    // This four-byte field ends at 32, where velocity starts; flags at 44 likewise ends the record
    // at 48, with no tail padding.
    EXPECT_EQ(offsetof(SKbxEvent, similarityNorm), 28u);
    EXPECT_EQ(offsetof(SKbxEvent, velocity), 32u);
    EXPECT_EQ(offsetof(SKbxEvent, userOffset), 36u);
    EXPECT_EQ(offsetof(SKbxEvent, id), 40u);
    EXPECT_EQ(offsetof(SKbxEvent, flags), 44u);
}

TEST(SKbxEvent, OrderingsCompareTheirOwnFieldOnly)
{
    SKbxEvent a = MakeEmptyTrigger();
    SKbxEvent b = MakeEmptyTrigger();
    a.position = -5;
    b.position = 3;
    EXPECT_TRUE(TriggerPositionLess(a, b));
    EXPECT_FALSE(TriggerPositionLess(b, a));

    a.loudness = 1.0f;
    b.loudness = 0.5f;
    b.userOffset = 10.0f;  // ignored by the loudness ordering
    EXPECT_TRUE(TriggerLoudnessGreater(a, b));

    // Any comparison with NaN is false, so neither record goes before the other.
    a.onset = std::nanf("");
    b.onset = 1.0f;
    EXPECT_FALSE(TriggerOnsetGreater(a, b));
    EXPECT_FALSE(TriggerOnsetGreater(b, a));

    // A copy keeps the id.
    SKbxEvent c = a;
    EXPECT_TRUE(TriggerSameId(a, c));
    EXPECT_FALSE(TriggerSameId(a, b));
}

TEST(SKbxEvent, NaNLastOrderingSortsWithNaNsAtTheEnd)
{
    std::vector<SKbxEvent> v;
    for (float onset : {1.0f, std::nanf(""), 3.0f, std::nanf(""), 2.0f}) {
        SKbxEvent e = MakeEmptyTrigger();
        e.onset = onset;
        v.push_back(e);
    }
    // With NaNs present the plain ordering is no strict weak ordering, which std::sort requires.
    std::sort(v.begin(), v.end(), TriggerOnsetGreaterNaNLast);
    EXPECT_EQ(v[0].onset, 3.0f);
    EXPECT_EQ(v[1].onset, 2.0f);
    EXPECT_EQ(v[2].onset, 1.0f);
    EXPECT_TRUE(std::isnan(v[3].onset));
    EXPECT_TRUE(std::isnan(v[4].onset));
    // The plain ordering's lower bound finds the count above a threshold.
    SKbxEvent probe = MakeEmptyTrigger();
    // Against 1.5, the sorted 3 and 2 compare greater, while 1 and both NaNs do not, so the bound
    // is index 2.
    probe.onset = 1.5f;
    EXPECT_EQ(std::lower_bound(v.begin(), v.end(), probe, TriggerOnsetGreater) - v.begin(), 2);
}
