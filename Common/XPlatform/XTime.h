#pragma once
// Clocks: the tick count, start-time records and the time elapsed since one.
//
// Elapsed time is measured on a monotonic clock, so that setting the time of
// day back or forth never makes time run backwards or jump. Every function
// reads an IXClock; the default is the system's monotonic clock, and tests
// hand in a CXManualClock to make time deterministic.
#include <cstdint>

class IXClock;

// A point in time: seconds and microseconds on the clock that made it.
struct TimeStamp {
    int64_t m_seconds;
    int64_t m_microseconds;

    // Now, on the given clock (the system's monotonic clock by default).
    TimeStamp();
    explicit TimeStamp(const IXClock& i_clock);
    constexpr TimeStamp(int64_t i_seconds, int64_t i_microseconds)
        : m_seconds(i_seconds), m_microseconds(i_microseconds) {}
};
static_assert(sizeof(TimeStamp) == 16);

class IXClock {
public:
    // The current time in microseconds since the clock's own origin; never
    // decreases.
    virtual int64_t NowMicroseconds() const = 0;

protected:
    ~IXClock() = default;
};

// The system's monotonic clock (time since an arbitrary origin, unaffected by
// changes of the time of day).
class CXSystemClock final : public IXClock {
public:
    int64_t NowMicroseconds() const override;
};
const IXClock& SystemClock();

// A clock that moves only when told to.
class CXManualClock final : public IXClock {
public:
    explicit CXManualClock(int64_t i_startMicroseconds = 0) : m_now(i_startMicroseconds) {}
    int64_t NowMicroseconds() const override { return m_now; }
    void Set(int64_t i_microseconds) { m_now = i_microseconds; }
    void Advance(int64_t i_microseconds) { m_now += i_microseconds; }

private:
    int64_t m_now;
};

// Sixtieths of a second since the clock's origin, as a 32-bit count
// zero-extended to 64 bits (it wraps like the 32-bit count does).
uint64_t GetTickCount(const IXClock& i_clock = SystemClock());

// Microseconds from i_base to now on i_clock; negative for a base in the
// future. Saturates instead of overflowing for absurd stamps.
int64_t ElapsedMicroseconds(const TimeStamp& i_base, const IXClock& i_clock = SystemClock());
// Whole milliseconds from i_base to now; 0 for a base in the future.
uint64_t ElapsedMilliseconds(const TimeStamp& i_base, const IXClock& i_clock = SystemClock());

// The time the bundle was loaded, on the system clock; built with the other
// load-time constants and never changed.
extern const TimeStamp c_loadTime;
