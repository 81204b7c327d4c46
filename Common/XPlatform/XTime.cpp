/*
 * Turns clock readings into stamps, 60 Hz ticks and elapsed times. Readings pass through the
 * IXClock interface, so the same arithmetic serves the system clock and any other clock. Stamps
 * hold seconds plus a microsecond field, and StampFromMicroseconds keeps that form for negative
 * readings too.
 */
#include "Common/XPlatform/XTime.h"

#include <chrono>

namespace {
constexpr int64_t c_microsecondsPerSecond = 1000000;

TimeStamp StampFromMicroseconds(int64_t i_microseconds)
{
    // Floor division keeps the microsecond field in 0..999999.
    int64_t seconds = i_microseconds / c_microsecondsPerSecond;
    int64_t micros = i_microseconds % c_microsecondsPerSecond;
    // Division truncates toward zero: -1 gives 0 and -1, corrected here to second -1, microsecond
    // 999999.
    if (micros < 0) {
        micros += c_microsecondsPerSecond;
        seconds -= 1;
    }
    return TimeStamp(seconds, micros);
}

// constinit makes the clock ready before any dynamic initialisation, so static TimeStamp objects
// can read it.
constinit const CXSystemClock c_systemClock;
} // namespace

int64_t CXSystemClock::NowMicroseconds() const
{
    // steady_clock does not jump when the wall time is set, but its epoch is arbitrary: only
    // differences mean something.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

const IXClock& SystemClock()
{
    return c_systemClock;
}

TimeStamp::TimeStamp() : TimeStamp(SystemClock()) {}

TimeStamp::TimeStamp(const IXClock& i_clock) : TimeStamp(StampFromMicroseconds(i_clock.NowMicroseconds())) {}

uint64_t GetTickCount(const IXClock& i_clock)
{
    const int64_t micros = i_clock.NowMicroseconds();
    // 60 ticks per 1000000 us, i.e. 3 per 50000 us; split to avoid overflow.
    const int64_t ticks = (micros / 50000) * 3 + (micros % 50000) * 3 / 50000;
    // 1234567 us give 24 * 3 + 2 = 74 ticks. The cast keeps 32 bits, so the count wraps to 0.
    return uint64_t(uint32_t(ticks));
}

int64_t ElapsedMicroseconds(const TimeStamp& i_base, const IXClock& i_clock)
{
    const TimeStamp now = StampFromMicroseconds(i_clock.NowMicroseconds());
    int64_t seconds = 0;
    int64_t micros = 0;
    int64_t result = 0;
    // 5 s 100 us minus 3 s 900 us is 2000000 + 100 - 900 = 1999200.
    if (__builtin_sub_overflow(now.m_seconds, i_base.m_seconds, &seconds) ||
        __builtin_mul_overflow(seconds, c_microsecondsPerSecond, &micros) ||
        __builtin_add_overflow(micros, now.m_microseconds, &result) ||
        __builtin_sub_overflow(result, i_base.m_microseconds, &result)) {
        // Only stamps from outside any real clock get here.
        const bool future = i_base.m_seconds > now.m_seconds;
        // Saturates with the sign kept, so ElapsedMilliseconds still reports 0 for a future base.
        return future ? INT64_MIN : INT64_MAX;
    }
    return result;
}

uint64_t ElapsedMilliseconds(const TimeStamp& i_base, const IXClock& i_clock)
{
    const int64_t micros = ElapsedMicroseconds(i_base, i_clock);
    // A base in the future has not been reached yet: nothing has elapsed.
    return micros < 0 ? 0 : uint64_t(micros) / 1000;
}

const TimeStamp c_loadTime;
