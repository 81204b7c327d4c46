#pragma once
// The maker's base of its products' UI objects: a key that neither the
// canvas nor the product used goes back to the host as not handled, so the
// host's own shortcuts keep working while the editor has the focus.
#include "Common/QPlugIn/CQPlugInUI.h"

class CKelvoyPlugInUI : public CQPlugInUI {
public:
    CKelvoyPlugInUI();

    void OnUnhandledKey(QGfxCanvasEvent& io_event) override;
};
