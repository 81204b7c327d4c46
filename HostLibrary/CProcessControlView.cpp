/*
 * Ties together the views of one tree that show the same control, so that they share a single
 * cached value. AttachControl makes one view the master and points the others at it, and reads,
 * writes and updates then go through GetMasterView. A change reported from outside enters through
 * ControlValueChanged, which stores the value in the attached view before its whole group updates.
 */
#include "HostLibrary/CProcessControlView.h"

#include <vector>

#include "HostLibrary/CProcess.h"

CProcessControlView::~CProcessControlView() = default;

void CProcessControlView::AttachControl(CProcess* i_process, int32_t i_number, bool i_update)
{
    m_process = i_process;
    m_number = i_process ? i_number : 0;
    m_master = nullptr;
    // Detaching skips this and leaves m_value as it was; the loop below hands that value to the
    // views it unlinks.
    if (m_process) {
        int32_t value = 0;
        if (m_process->GetControlValue(m_number, &value) == 0)
            m_value = value;
    }
    CProcessControlView* master = m_process ? this : nullptr;
    const uint32_t controlID = GetControlID();
    GetRoot()->ForEachView([&](CPlugInView& i_view) {
        auto* view = dynamic_cast<CProcessControlView*>(&i_view);
        if (!view || view == this || view->GetControlID() != controlID)
            return;
        view->m_master = master;
        // A view that is attached itself keeps its own value, since it is still its own master.
        if (!master && !view->m_process)
            view->m_value = m_value;  // keeps showing what it showed
    });
    if (i_update)
        UpdateAllEditors();
}

CProcessControlView* CProcessControlView::GetMasterView()
{
    return m_process ? this : m_master;
}

int32_t CProcessControlView::CachedValue()
{
    CProcessControlView* master = GetMasterView();
    return master ? master->m_value : m_value;
}

void CProcessControlView::SetCachedValue(int32_t i_value)
{
    CProcessControlView* master = GetMasterView();
    (master ? master : this)->m_value = i_value;
}

void CProcessControlView::UpdateAllEditors()
{
    CProcessControlView* master = GetMasterView();
    if (!master) {
        UpdateFromControl();
        return;
    }
    GetRoot()->ForEachView([&](CPlugInView& i_view) {
        auto* view = dynamic_cast<CProcessControlView*>(&i_view);
        // The master passes this test too, because GetMasterView answers the view itself when it
        // is attached.
        if (view && view->GetMasterView() == master)
            view->UpdateFromControl();
    });
}

void CProcessControlView::ControlValueChanged(CPlugInView& io_root, const CProcess* i_process, int32_t i_number,
                                              int32_t i_value)
{
    if (!i_process)
        return;
    // Collected first, because UpdateAllEditors walks the tree again and runs the update hooks;
    // updating from inside this walk would nest the two.
    std::vector<CProcessControlView*> masters;
    io_root.ForEachView([&](CPlugInView& i_view) {
        auto* view = dynamic_cast<CProcessControlView*>(&i_view);
        if (view && view->m_process == i_process && view->m_number == i_number)
            masters.push_back(view);
    });
    for (CProcessControlView* master : masters) {
        master->m_value = i_value;
        master->UpdateAllEditors();
    }
}
