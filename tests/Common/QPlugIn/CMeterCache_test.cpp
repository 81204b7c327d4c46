/*
 * Checks the peak-hold meters of CMeterCache from outside: samples go in through SetPeak or
 * SetNegativePeak, PushBlock counts frames and closes a slot once a block length is reached, and
 * GetMeter reads closed slots with decay applied. Setup has to come first, because it fixes the
 * meter count, block length, history length and decay factors that the other calls rely on. Many
 * tests use one meter at 44100 with short history, where a block is 256 frames and the ring holds
 * 64 slots.
 */
#include "Common/QPlugIn/CMeterCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
// Feeds every meter below i_meters with a block of i_frames samples whose
// peak is i_peak, then pushes the block.
void PushBlockOf(CMeterCache& io_cache, int32_t i_meters, int32_t i_frames, float i_peak)
{
    // The peak sits in the middle frame and the other frames carry a quarter of it, so a meter
    // that kept the first or last sample instead of the largest would read 0.2 for a peak of 0.8.
    for (int32_t k = 0; k < i_frames; ++k)
        for (int32_t m = 0; m < i_meters; ++m)
            io_cache.SetPeak(m, k == i_frames / 2 ? i_peak : i_peak * 0.25f);
    io_cache.PushBlock(i_frames);
}
} // namespace

TEST(CMeterCache, BlockLengthAndHistoryFollowRateAndKind)
{
    struct Case {
        int32_t rate;
        bool longHistory;
        int32_t block;
        int32_t history;
    };
    // The short block is 256 frames up to 48000 and doubles with each doubling of the rate. Long
    // history doubles it once more, so 96000 gives 512 * 2 = 1024, and stretches the ring from 64
    // to 1024 slots.
    const Case cases[] = {
        {44100, false, 256, 64},   {48000, false, 256, 64},   {44100, true, 512, 1024},
        {88200, false, 512, 64},   {96000, true, 1024, 1024}, {176400, false, 1024, 64},
        {192000, true, 2048, 1024},
    };
    for (const Case& c : cases) {
        CMeterCache cache;
        cache.Setup(2, c.rate, c.longHistory);
        EXPECT_EQ(cache.GetBlockLength(), c.block) << c.rate;
        EXPECT_EQ(cache.GetHistoryLength(), c.history) << c.rate;
        EXPECT_EQ(cache.GetMeterCount(), 2);
    }
}

TEST(CMeterCache, DecaysAreOnePoleFactorsAtTheSlotRate)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    // The slot rate is 44100 / 256, about 172.3 per second. A 1.5 Hz corner at that rate gives
    // 0.946772 and a 0.5 Hz corner gives 0.981929; doubling the block halves the slot rate and
    // lowers both factors.
    EXPECT_NEAR(cache.GetDecay(), 0.946772, 1e-6);
    EXPECT_NEAR(cache.GetReductionDecay(), 0.981929, 1e-6);
    CMeterCache longCache;
    longCache.Setup(1, 44100, true);
    EXPECT_NEAR(longCache.GetDecay(), 0.896450, 1e-6);
    EXPECT_NEAR(longCache.GetReductionDecay(), 0.964187, 1e-6);
}

TEST(CMeterCache, HeldValueFallsOneDecayStepPerSlotWhateverTheReader)
{
    CMeterCache everySlot;
    CMeterCache onceAtEnd;
    for (CMeterCache* cache : {&everySlot, &onceAtEnd}) {
        cache->Setup(1, 44100, false);
        PushBlockOf(*cache, 1, 256, 0.8f);
    }
    EXPECT_FLOAT_EQ(everySlot.GetMeter(0), 0.8f);
    EXPECT_FLOAT_EQ(onceAtEnd.GetMeter(0), 0.8f);
    const double d = everySlot.GetDecay();
    for (int slot = 0; slot < 10; ++slot) {
        PushBlockOf(everySlot, 1, 256, 0.0f);
        PushBlockOf(onceAtEnd, 1, 256, 0.0f);
        EXPECT_NEAR(everySlot.GetMeter(0), 0.8 * std::pow(d, slot + 1), 1e-5);
    }
    // This cache was not read during the ten quiet slots, so a single read has to apply ten decay
    // steps at once: 0.8 * 0.946772^10 is about 0.463.
    EXPECT_NEAR(onceAtEnd.GetMeter(0), 0.8 * std::pow(d, 10), 1e-5);
    // A louder slot takes over the held value at once.
    PushBlockOf(everySlot, 1, 256, 0.9f);
    EXPECT_FLOAT_EQ(everySlot.GetMeter(0), 0.9f);
}

TEST(CMeterCache, ReadingTwiceWithoutAPushGivesTheSameValue)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    PushBlockOf(cache, 1, 256, 0.5f);
    PushBlockOf(cache, 1, 256, 0.0f);
    // Decay follows closed slots and not reads, so the second call finds nothing new and must
    // leave the held value alone.
    const float first = cache.GetMeter(0);
    EXPECT_FLOAT_EQ(cache.GetMeter(0), first);
}

TEST(CMeterCache, OnlyCompletedSlotsAreRead)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    PushBlockOf(cache, 1, 128, 0.7f);
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.0f);
    PushBlockOf(cache, 1, 128, 0.1f);
    // The slot holds the larger block peak of both pushes.
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.7f);
}

TEST(CMeterCache, LoudSignalsReadAsFullScale)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    // The meter takes the magnitude, 2.0, and limits it to 1.0. One sample is enough here, because
    // the frame count handed to PushBlock closes the slot, not the number of SetPeak calls.
    cache.SetPeak(0, -2.0f);
    cache.PushBlock(256);
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 1.0f);
}

TEST(CMeterCache, ReductionMeterShowsGainAndRelaxesTowardsOne)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    for (int k = 0; k < 256; ++k)
        cache.SetNegativePeak(0, k == 100 ? 0.5f : 0.8f);
    cache.PushBlock(256);
    EXPECT_TRUE(cache.IsReductionMeter(0));
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.5f);
    const double d = cache.GetReductionDecay();
    for (int slot = 1; slot <= 20; ++slot) {
        for (int k = 0; k < 256; ++k)
            cache.SetNegativePeak(0, 1.0f);
        cache.PushBlock(256);
        // A reduction meter keeps the smallest gain, and its distance from 1 shrinks by the factor
        // d per slot: after one slot it reads 1 - 0.5 * 0.981929, about 0.509.
        EXPECT_NEAR(cache.GetMeter(0), 1.0 - 0.5 * std::pow(d, slot), 1e-5);
    }
}

TEST(CMeterCache, LongerRenderGrowsTheBlockAndRecomputesDecays)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    cache.SetPeak(0, 0.3f);
    cache.PushBlock(300);
    EXPECT_EQ(cache.GetBlockLength(), 300);
    // With 300 frames per block the slot rate is 147 per second. The decay must be worked out
    // again from it, or the meter would fall at a different speed in real time.
    const double y = 2.0 - std::cos(2.0 * std::numbers::pi * 1.5 / (44100.0 / 300.0));
    EXPECT_NEAR(cache.GetDecay(), y - std::sqrt(y * y - 1.0), 1e-6);
    EXPECT_EQ(cache.GetWritePosition(), 1);
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.3f);
}

TEST(CMeterCache, WritePositionAdvancesOncePerBlockLength)
{
    CMeterCache cache;
    cache.Setup(1, 44100, true);
    ASSERT_EQ(cache.GetBlockLength(), 512);
    cache.PushBlock(256);
    EXPECT_EQ(cache.GetWritePosition(), 0);
    cache.PushBlock(256);
    EXPECT_EQ(cache.GetWritePosition(), 1);
    EXPECT_EQ(cache.GetFrameAccumulator(), 0);
    cache.PushBlock(256);
    EXPECT_EQ(cache.GetFrameAccumulator(), 256);
    // Several block lengths at once still advance one slot.
    cache.PushBlock(512 * 3);
    // The accumulator already held 256, so 256 + 1536 = 1792 frames are three and a half blocks,
    // yet the position moves just from 1 to 2.
    EXPECT_EQ(cache.GetWritePosition(), 2);
    // A count below one completes nothing.
    cache.PushBlock(-1000);
    EXPECT_EQ(cache.GetWritePosition(), 2);
}

TEST(CMeterCache, RingWrapsAroundItsHistory)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    // These 197 slots go round the 64-slot ring three times and end at 197 - 192 = 5.
    for (int slot = 0; slot < 64 * 3 + 5; ++slot) {
        PushBlockOf(cache, 1, 256, slot % 2 ? 0.25f : 0.5f);
        ASSERT_GE(cache.GetMeter(0), 0.25f);
    }
    EXPECT_EQ(cache.GetWritePosition(), 5);
}

TEST(CMeterCache, MissingMetersReadZeroAndIgnoreWrites)
{
    CMeterCache cache;
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.0f);
    cache.SetPeak(0, 1.0f);
    cache.PushBlock(512);
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.0f);

    cache.Setup(2, 44100, false);
    cache.SetPeak(2, 1.0f);
    cache.SetPeak(-1, 1.0f);
    cache.SetNegativePeak(64, 0.5f);
    cache.PushBlock(256);
    EXPECT_FLOAT_EQ(cache.GetMeter(2), 0.0f);
    EXPECT_FLOAT_EQ(cache.GetMeter(64), 0.0f);
    EXPECT_FLOAT_EQ(cache.GetMeter(-1), 0.0f);
}

TEST(CMeterCache, ResetClearsHistoryButKeepsSetup)
{
    CMeterCache cache;
    cache.Setup(1, 44100, false);
    // This push raises the block length from 256 to 300, so the check after Reset can tell a kept
    // length from the one Setup chose.
    cache.PushBlock(300);
    PushBlockOf(cache, 1, 300, 0.9f);
    cache.Reset();
    EXPECT_EQ(cache.GetWritePosition(), 0);
    EXPECT_EQ(cache.GetBlockLength(), 300);
    EXPECT_FLOAT_EQ(cache.GetMeter(0), 0.0f);
}

TEST(CMeterCache, SetupAgainGrowsTheMeterCount)
{
    CMeterCache cache;
    cache.Setup(2, 44100, false);
    cache.Setup(3, 44100, false);
    PushBlockOf(cache, 3, 256, 0.6f);
    EXPECT_FLOAT_EQ(cache.GetMeter(2), 0.6f);
}

TEST(CMeterCache, BadSetupArgumentsStayInsideTheCache)
{
    // Long history after short rings exist would outgrow them: the rings keep
    // their length.
    CMeterCache cache;
    cache.Setup(2, 44100, false);
    cache.Setup(2, 44100, true);
    EXPECT_EQ(cache.GetHistoryLength(), 64);
    // 200 slots pass the end of the 64-slot ring three times, so a position that wrapped at 1024
    // would run out of the storage.
    for (int slot = 0; slot < 200; ++slot)
        PushBlockOf(cache, 2, 512, 0.5f);
    EXPECT_FLOAT_EQ(cache.GetMeter(1), 0.5f);

    CMeterCache many;
    many.Setup(1000, 44100, false);
    EXPECT_EQ(many.GetMeterCount(), 64);

    // A rate too low for a block still gives a block of one frame.
    CMeterCache slow;
    slow.Setup(1, 0, false);
    EXPECT_GE(slow.GetBlockLength(), 1);
    slow.PushBlock(1 << 30);
    EXPECT_EQ(slow.GetWritePosition(), 1);
}
