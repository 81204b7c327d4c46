/*
 * Keeps the algorithm and shell pointers it is given without owning them, and supplies empty hooks
 * for products to override. Control changes are instead emitted on a signal chosen by control
 * index, with integer steps and floating-point values in separate arrays.
 */
#include "Common/QPlugIn/CQPlugIn.h"

CQPlugIn::CQPlugIn() = default;

CQPlugIn::~CQPlugIn() = default;

void CQPlugIn::SetAlgorithm(CPlugInAlgorithm* i_algorithm)
{
    m_algorithm = i_algorithm;
}

void CQPlugIn::SetShell(IQPlugInShellInterface* i_shell)
{
    m_shell = i_shell;
}

void CQPlugIn::GetInfo(int32_t* o_first, int32_t* o_second, bool* o_flag)
{
    // Each output is optional; a null pointer skips it.
    if (o_first)
        *o_first = m_infoFirst;
    if (o_second)
        *o_second = m_infoSecond;
    if (o_flag)
        *o_flag = m_infoFlag;
}

void CQPlugIn::OnEditorAttached(bool) {}

void CQPlugIn::Idle(int64_t) {}

void CQPlugIn::OnProcessBypass(bool) {}

void CQPlugIn::OnSideChainChanged(bool) {}

void CQPlugIn::OnBypassChanged(bool) {}

void CQPlugIn::OnControlChanged(int32_t i_controlIndex, QPluginControl*, int32_t i_step)
{
    if (i_controlIndex < 0 || i_controlIndex >= c_signalCount)
        return;
    // With no handler connected, the emission does nothing.
    m_stepSignals[i_controlIndex].emit(i_step);
}

void CQPlugIn::OnControlValueChanged(int32_t i_controlIndex, QPluginControl*, double i_value)
{
    if (i_controlIndex < 0 || i_controlIndex >= c_signalCount)
        return;
    m_valueSignals[i_controlIndex].emit(i_value);
}

void CQPlugIn::HandleMessage(const IEpMessage&) {}
