/*
 * Keeps one editor view from opening to deletion and holds the deletion back while the view is
 * handling an event. CloseEditorView takes the port away at once, then either deletes the view or
 * sets m_closePending for the outermost EndViewEvent to act on. Opening again in between cancels
 * the waiting close and answers the same view.
 */
#include "HostLibrary/CProcessEditor.h"

#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CPlugInView.h"
#include "HostLibrary/CProcessControlView.h"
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
    // Opened again before a waiting close was carried out: the view stays.
    m_closePending = false;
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
    // The port goes while the view still exists, whether the deletion follows now or later.
    SetViewPort(nullptr);
    if (m_eventDepth > 0) {
        m_closePending = true;
        return;
    }
    DeleteView();
}

void CProcessEditor::EndViewEvent()
{
    // With two nested events the first end only lowers the depth from 2 to 1; the second reaches 0
    // and deletes. An end without a begin leaves the depth at 0.
    if (m_eventDepth > 0 && --m_eventDepth == 0 && m_closePending)
        DeleteView();
}

void CProcessEditor::DeleteView()
{
    m_closePending = false;
    // The slots are cleared before the tree is deleted, so no held pointer dangles while the view
    // destructors run.
    for (const auto& clear : m_heldViews)
        clear();
    m_heldViews.clear();
    m_view.reset();
}

void CProcessEditor::AttachControlViews(CEffectProcess& io_process, bool i_attach)
{
    if (!m_view)
        return;
    int16_t count = 0;
    io_process.GetNumControls(&count);
    for (int32_t number = 1; number <= count; ++number) {
        // Reset for every number, so a control whose identifier is not filled in is skipped
        // instead of reusing the previous one.
        uint32_t id = CEffectProcess::c_noControlID;
        io_process.GetControlID(number, &id);
        if (id == CEffectProcess::c_noControlID)
            continue;
        // The cast gives null both when no view is found and when the view found is not a control
        // view.
        if (auto* view = dynamic_cast<CProcessControlView*>(m_view->FindViewByControlID(id)))
            view->AttachControl(i_attach ? &io_process : nullptr, i_attach ? number : 0, true);
    }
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
