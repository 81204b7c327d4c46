#pragma once
// The maker's base of its products' plug-in objects.
#include "Common/QPlugIn/CQPlugIn.h"

class CKelvoyPlugIn : public CQPlugIn {
public:
    void SetShell(IQPlugInShellInterface* i_shell) override;
};
