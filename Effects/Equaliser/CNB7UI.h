#pragma once
// The three-band equaliser's UI object: builds its editor on the UI shell.
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

class CNB7UI : public CKelvoyPlugInUI {
public:
    void SetUIShell(IQPlugInUIShellInterface* i_shell) override;
};
