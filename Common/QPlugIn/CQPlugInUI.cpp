/*
 * Keeps the UI shell pointer without owning it; the other hooks are empty defaults for products to
 * override.
 */
#include "Common/QPlugIn/CQPlugInUI.h"

void CQPlugInUI::Idle(QGfxCanvasEvent&) {}

void CQPlugInUI::SetUIShell(IQPlugInUIShellInterface* i_shell)
{
    m_uiShell = i_shell;
}

void CQPlugInUI::OnUnhandledKey(QGfxCanvasEvent&) {}

void CQPlugInUI::HandleMessage(const IEpMessage&) {}

void CQPlugInUI::OnControlUpdated(int32_t, float, int32_t) {}
