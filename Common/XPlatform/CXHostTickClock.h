#pragma once
// A clock on the host's tick count (sixtieths of a second: the host's
// editor-window count, or the monotonic clock when the host offers none).
// A workstation's ticks follow real time; an offscreen host's follow its
// own idle ticks, so whatever an editor times on this clock comes out the
// same on every run. The clock goes on from the time it is given and never
// runs backwards, whatever the host's count does (another window's count, a
// wrap): a count that falls back is followed from where it fell to.
#include <cstdint>

#include "Common/XPlatform/XTime.h"

class CXHostTickClock final : public IXClock {
public:
    explicit CXHostTickClock(int64_t i_fromMicroseconds = 0);
    int64_t NowMicroseconds() const override;

private:
    int64_t m_from;
    mutable uint64_t m_ticks = 0;
    mutable uint32_t m_last;
};

// The process's host tick clock, for timings of editors made before their
// window (and so before any animation manager) exists.
const IXClock& HostTickClock();
