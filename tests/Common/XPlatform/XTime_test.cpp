/*
 * Checks the time functions against a manual clock that counts microseconds, so results are exact;
 * the last test uses the system clock. A TimeStamp takes the clock's reading when it is built, and
 * the elapsed functions subtract it from the current reading. Microseconds are signed,
 * milliseconds unsigned and never below 0.
 */
#include "Common/XPlatform/XTime.h"

#include <gtest/gtest.h>

TEST(XTime, ElapsedSinceABaseInThePast)
{
    CXManualClock clock(10'000'000);
    const TimeStamp base(clock);
    clock.Advance(1'500'000);
    EXPECT_EQ(ElapsedMilliseconds(base, clock), 1500u);
    EXPECT_EQ(ElapsedMicroseconds(base, clock), 1'500'000);
    // 1,500,999 microseconds are still 1500 milliseconds, as fractions are dropped; one more
    // microsecond completes 1501.
    clock.Advance(999);
    EXPECT_EQ(ElapsedMilliseconds(base, clock), 1500u);
    clock.Advance(1);
    EXPECT_EQ(ElapsedMilliseconds(base, clock), 1501u);
}

TEST(XTime, BaseInTheFutureHasNotElapsed)
{
    CXManualClock clock(5'000'000);
    const TimeStamp base(clock);
    clock.Set(4'000'000);
    EXPECT_EQ(ElapsedMicroseconds(base, clock), -1'000'000);
    // Never the huge unsigned count of a negative difference.
    EXPECT_EQ(ElapsedMilliseconds(base, clock), 0u);
}

TEST(XTime, StampSplitsSecondsAndMicroseconds)
{
    const CXManualClock clock(3'250'000);
    const TimeStamp stamp(clock);
    EXPECT_EQ(stamp.m_seconds, 3);
    EXPECT_EQ(stamp.m_microseconds, 250'000);
    const CXManualClock before(-1);
    const TimeStamp negative(before);
    // The split rounds down, not toward zero: -1 microsecond is -1 s plus 999,999, which keeps the
    // microseconds from going negative.
    EXPECT_EQ(negative.m_seconds, -1);
    EXPECT_EQ(negative.m_microseconds, 999'999);
    // An unnormalised stamp still measures correctly.
    const CXManualClock now(2'000'000);
    EXPECT_EQ(ElapsedMicroseconds(TimeStamp(0, 1'500'000), now), 500'000);
}

TEST(XTime, AbsurdStampsSaturate)
{
    const CXManualClock clock(0);
    // These seconds times 1,000,000 do not fit 64 bits, so the result stops at the limit on the
    // correct side: a base far in the past gives the maximum, one far ahead the minimum.
    EXPECT_EQ(ElapsedMicroseconds(TimeStamp(INT64_MIN, 0), clock), INT64_MAX);
    EXPECT_EQ(ElapsedMicroseconds(TimeStamp(INT64_MAX, 0), clock), INT64_MIN);
    EXPECT_EQ(ElapsedMilliseconds(TimeStamp(INT64_MAX, 0), clock), 0u);
}

TEST(XTime, TickCountIsSixtiethsAndWrapsAt32Bits)
{
    CXManualClock clock(0);
    EXPECT_EQ(GetTickCount(clock), 0u);
    clock.Set(1'000'000);
    EXPECT_EQ(GetTickCount(clock), 60u);
    // 16,666 x 60 / 1,000,000 is 0.99996 and counts as 0; 16,667 gives 1.00002 and counts as 1.
    clock.Set(16'666);
    EXPECT_EQ(GetTickCount(clock), 0u);
    clock.Set(16'667);
    EXPECT_EQ(GetTickCount(clock), 1u);
    // 2^32 + 5 ticks
    const int64_t ticks = (int64_t(1) << 32) + 5;
    // Whole seconds and the remaining 21 ticks, 350,000 microseconds, are converted separately;
    // the + 1 lands just inside the tick. Reduced to 32 bits, 2^32 + 5 leaves 5.
    clock.Set(ticks / 60 * 1'000'000 + (ticks % 60) * 1'000'000 / 60 + 1);
    EXPECT_EQ(GetTickCount(clock), 5u);
}

TEST(XTime, SystemClockIsMonotonicAndLoadTimeIsPast)
{
    const IXClock& clock = SystemClock();
    int64_t previous = clock.NowMicroseconds();
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = clock.NowMicroseconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_GE(ElapsedMicroseconds(c_loadTime), 0);
    const TimeStamp start;
    EXPECT_GE(ElapsedMicroseconds(start), 0);
    // A minute is a generous bound, so a slow machine does not fail the test.
    EXPECT_LT(ElapsedMilliseconds(start), 60'000u);
}
