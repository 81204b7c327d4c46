#include "Effects/Equaliser/CNB7UI.h"

void CNB7UI::SetUIShell(IQPlugInUIShellInterface* i_shell)
{
    m_uiShell = i_shell;
}
