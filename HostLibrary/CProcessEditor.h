#pragma once
// The editor part of a library process: it makes the process's editor view
// when the host opens the editor, owns it until the editor closes, hands it
// the window's port and answers which control lies under a point. A process
// with an editor derives from it and makes its own view in CreateView.
//
// Pointers a process keeps into its editor's view tree must not outlive the
// tree: a process stores them with HoldEditorView, and every slot so held is
// cleared when the editor closes, before the tree is deleted.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "HostABI/EditorWindowServices.h"

class CPlugInView;
class CEffectProcess;

class CProcessEditor {
public:
    CProcessEditor();
    CProcessEditor(const CProcessEditor&) = delete;
    CProcessEditor& operator=(const CProcessEditor&) = delete;
    virtual ~CProcessEditor();

    // A new editor view, owned by the library from then on; null when the
    // process has no editor (the library's own).
    virtual CPlugInView* CreateView();
    // The window's port, null when the window goes away.
    virtual void SetViewPort(ZvWindowPort* i_port);
    // The host number of the control at a point (horizontal in the high 16
    // bits, vertical in the low 16); the library's own answers 0.
    virtual int32_t GetControlAtPoint(int32_t i_point, int32_t* o_number);

    // Null once the view is closed (also while its close waits, below).
    CPlugInView* GetEditorView() const { return m_closePending ? nullptr : m_view.get(); }
    // The editor view, made the first time; null when CreateView makes none.
    CPlugInView* OpenEditorView(const void* i_hostHandle);
    // Detaches the port, clears every held view pointer and deletes the view.
    // A close that comes while the view handles a host event (the host
    // closes the window during a mouse drag) detaches the port at once and
    // deletes the view when the event is over: the view's own loop is still
    // running below.
    void CloseEditorView();
    // Brackets the view's handling of one host event; the outermost end
    // carries out a close that came meanwhile.
    void BeginViewEvent() { ++m_eventDepth; }
    void EndViewEvent();
    // The open view's idle step with a null event at the mouse's place, so
    // that the editor animates, follows the pointer and cleans up while the
    // host only calls the process's idle (as it does during a mouse drag).
    // Nothing without a view.
    void IdleEditorView(uint32_t i_tick);

    // Stores a view of the editor tree in a slot of the process (a member
    // that lives as long as the process) and remembers the slot, so that
    // closing the editor clears it. Answers the view.
    template <typename T>
    T* HoldEditorView(T*& o_slot, T* i_view)
    {
        o_slot = i_view;
        m_heldViews.push_back([&o_slot] { o_slot = nullptr; });
        return i_view;
    }

protected:
    // The classic editor's binding of views to controls: for every host
    // control of the process, the editor tree's first view with the
    // control's identifier (not 'NONE') is attached to the control when a
    // port is given, or detached when not.
    void AttachControlViews(CEffectProcess& io_process, bool i_attach);

private:
    void DeleteView();

    std::unique_ptr<CPlugInView> m_view;
    std::vector<std::function<void()>> m_heldViews;
    int32_t m_eventDepth = 0;
    bool m_closePending = false;
};
