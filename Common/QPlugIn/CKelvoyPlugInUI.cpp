/*
 * Starts without a UI shell and marks unused keys as unhandled.
 */
#include "Common/QPlugIn/CKelvoyPlugInUI.h"

#include "Common/QGfx/QGfxCanvasEvent.h"

CKelvoyPlugInUI::CKelvoyPlugInUI()
{
    m_uiShell = nullptr;
}

void CKelvoyPlugInUI::OnUnhandledKey(QGfxCanvasEvent& io_event)
{
    io_event.handled = 0;
}
