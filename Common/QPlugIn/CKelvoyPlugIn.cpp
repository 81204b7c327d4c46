/*
 * Overrides the shell setter, storing the pointer as the base does.
 */
#include "Common/QPlugIn/CKelvoyPlugIn.h"

void CKelvoyPlugIn::SetShell(IQPlugInShellInterface* i_shell)
{
    m_shell = i_shell;
}
