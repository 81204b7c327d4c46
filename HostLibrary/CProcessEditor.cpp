#include "HostLibrary/CProcessEditor.h"

#include "HostLibrary/CPlugInView.h"
#include "Platform/EditorEvents.h"

CProcessEditor::CProcessEditor() = default;

CProcessEditor::~CProcessEditor() = default;

CPlugInView* CProcessEditor::CreateView()
{
    return nullptr;
}

void CProcessEditor::SetViewPort(ZvWindowPort* i_port)
{
    if (m_view)
        m_view->SetPort(i_port);
}

int32_t CProcessEditor::GetControlAtPoint(int32_t, int32_t* o_number)
{
    if (o_number)
        *o_number = 0;
    return 0;
}

CPlugInView* CProcessEditor::OpenEditorView(const void* i_hostHandle)
{
    if (!m_view) {
        m_view.reset(CreateView());
        if (m_view)
            m_view->SetHostHandle(i_hostHandle);
    }
    return m_view.get();
}

void CProcessEditor::CloseEditorView()
{
    if (!m_view)
        return;
    SetViewPort(nullptr);
    m_view.reset();
}

void CProcessEditor::IdleEditorView(uint32_t i_tick)
{
    if (!m_view)
        return;
    zovud::QDPoint mouse;
    zovud::GetMouse(&mouse);
    ZvEventRecord event{};
    event.what = ZV_EVENT_NULL;
    event.when = i_tick;
    event.h = mouse.h;
    event.v = mouse.v;
    m_view->Idle(event);
}
