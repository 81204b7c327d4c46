// The process adapter's editor: the view adapter it makes when the host
// opens the editor, the window port that connects the two, and the control
// under a point.
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/Digidesign/CQGfxDigiAdapter.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"

#include <algorithm>

CPlugInView* CQProcessAdapter::CreateView()
{
    return new CQGfxDigiAdapter(m_uiShell.get(), 1);
}

void CQProcessAdapter::SetViewPort(ZvWindowPort* i_port)
{
    CProcessEditor::SetViewPort(i_port);
    AttachControlViews(*this, i_port != nullptr);
    if (auto* view = dynamic_cast<CQGfxDigiAdapter*>(GetEditorView())) {
        view->SetHostProcess(this);
        view->RunCanvasIdle();
    }
    if (!m_plugInShell)
        return;
    if (!i_port) {
        m_plugInShell->SetEditorAttached(false);
        return;
    }
    if (m_editorAttachedOnce)
        return;
    m_editorAttachedOnce = true;
    m_plugInShell->SetEditorAttached(true);
    // The new editor shows every control's current value.
    const int32_t count = NumHostControls();
    for (int32_t number = 1; number <= count; ++number) {
        int32_t value = 0;
        GetControlValue(number, &value);
        UpdateAlgorithmControl(number, value);
    }
}

int32_t CQProcessAdapter::GetControlAtPoint(int32_t i_point, int32_t* o_number)
{
    if (!o_number)
        return 0;
    const auto horizontal = int16_t(uint32_t(i_point) >> 16);
    const auto vertical = int16_t(uint32_t(i_point) & 0xFFFFu);
    const int32_t index = m_uiShell ? m_uiShell->FindControlIndexAt(float(horizontal), float(vertical)) : -1;
    *o_number = std::max(index + 1, 1);
    return 0;
}
