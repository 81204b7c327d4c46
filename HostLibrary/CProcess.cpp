#include "HostLibrary/CProcess.h"

void CProcess::CallIdle(uint32_t i_tick)
{
    ++m_idleCount;
    m_lastIdleTick = i_tick;
}
