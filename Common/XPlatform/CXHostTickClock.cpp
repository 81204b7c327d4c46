/*
 * Adds up forward steps of the host's tick count and converts the sum to microseconds.
 */
#include "Common/XPlatform/CXHostTickClock.h"

#include "Platform/EditorEvents.h"

CXHostTickClock::CXHostTickClock(int64_t i_fromMicroseconds)
    : m_from(i_fromMicroseconds), m_last(zovud::TickCount())
{
}

int64_t CXHostTickClock::NowMicroseconds() const
{
    const uint32_t now = zovud::TickCount();
    // Counts 100, 160, 40, 70 add 60, 0 and 30 ticks.
    if (now > m_last)
        m_ticks += now - m_last;
    m_last = now;
    return m_from + int64_t(m_ticks * 1000000 / 60);
}

const IXClock& HostTickClock()
{
    static const CXHostTickClock s_clock;
    return s_clock;
}
