#pragma once
// A view bound to one of a process's controls. The host's editor attaches
// the first view of each control identifier to the process's control
// (AttachControl); that view becomes the control's master and every other
// view of the tree with the same control identifier is linked to it, so all
// of them read the master's value and update together. Detaching (a null
// process) unlinks them all.
//
// The master keeps the control's value as last set or reported: set from the
// process when attached, by every value the editor sets, and by every
// change the host reports (ControlValueChanged).
#include <cstdint>

#include "HostLibrary/CCustomView.h"

class CProcess;

class CProcessControlView : public CCustomView {
public:
    CProcessControlView() = default;
    ~CProcessControlView() override;

    // Binds the view to host control i_number of the process (a null process
    // unbinds it) and links or unlinks the tree's other views of the same
    // control identifier. With i_update every view of the control shows the
    // control's current value.
    virtual void AttachControl(CProcess* i_process, int32_t i_number, bool i_update);

    CProcess* GetProcess() const { return m_process; }
    int32_t GetControlNumber() const { return m_number; }
    // The attached view of this view's control: this one when it is
    // attached, the one it is linked to, or null.
    CProcessControlView* GetMasterView();

    // Every view of the tree that shows host control i_number of the
    // process takes the value and updates.
    static void ControlValueChanged(CPlugInView& io_root, const CProcess* i_process, int32_t i_number,
                                    int32_t i_value);

protected:
    // The update hook of every view of a control (nothing here).
    virtual void UpdateFromControl() {}
    // Updates this view and every view linked to the same master.
    void UpdateAllEditors();
    // The value this view shows: the master's, or its own without one.
    int32_t CachedValue();
    void SetCachedValue(int32_t i_value);

private:
    CProcess* m_process = nullptr;
    int32_t m_number = 0;
    CProcessControlView* m_master = nullptr;  // the attached view of the control, not owned
    int32_t m_value = INT32_MIN;
};
