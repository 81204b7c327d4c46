/*
 * Counts the host's idle ticks, delivers waiting tokens on each one and keeps the bypass flag.
 */
#include "HostLibrary/CProcess.h"

#include "HostLibrary/CControlToken.h"
#include "HostLibrary/CPluginControl.h"
#include "HostLibrary/FicSDSDispatchToken.h"

CProcess::CProcess() = default;
// Defined here because destroying the list of owned controls needs the full CPluginControl type,
// which the header only forward-declares.
CProcess::~CProcess() = default;

void CProcess::CallIdle(uint32_t i_tick)
{
    ++m_idleCount;
    m_lastIdleTick = i_tick;
    DeliverHostTokens();
}

int32_t CProcess::SetBypass(int32_t i_flag)
{
    m_bypassFlag = i_flag;
    return 0;
}
