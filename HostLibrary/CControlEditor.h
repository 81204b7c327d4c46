#pragma once
// A view that shows and changes the value of its control: the value and its
// steps, the set-value operation (a user edit through the host when the
// view's control is attached, the view's own value otherwise), the
// highlight of a gesture (touch and release through the host), the idle
// call during mouse tracking, and the value's text through the control.
// From its layout string it needs the view identifier and the control
// identifier (the first two groups).
#include <cstdint>
#include <string>

#include "HostLibrary/CProcessControlView.h"

class CControlEditor : public CProcessControlView {
public:
    CControlEditor() = default;
    ~CControlEditor() override;

    bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why) override;

    // The master's value, or the view's own without a master.
    int32_t GetValue();
    // The set-value operation: with a master, the value becomes a user edit
    // of its control and every view of the control updates; without one the
    // view keeps it.
    void SetValue(int32_t i_value);
    // Steps of the bound control (1 when unbound, at least 1).
    int32_t GetNumSteps();
    // The step the value stands at, 0 .. steps - 1.
    int32_t GetStep();
    // Sets step i (limited to the steps) as its host value.
    void SetStep(int32_t i_step);
    // Next step, back to 0 after the last.
    void AdvanceStep();

    // Switches the highlight of every view of the control; with a master the
    // control is touched (on) or released (off) through the host.
    void SetMasterHighlight(bool i_on);
    // During mouse tracking: lets the host run and the process idle, so the
    // host sees the gesture as it happens. Nothing without a master.
    void MasterIdle();
    bool HasMaster() { return GetMasterView() != nullptr; }

    // The control's text of a value in at most i_maxLength characters; false
    // without a master or a text.
    bool GetValueText(int32_t i_value, int32_t i_maxLength, std::string& o_text);
    // The value a text stands for; false without a master or when the text
    // does not parse.
    bool GetValueFromText(const std::string& i_text, int32_t& o_value);

    // Public so the tree's owners can update the views of a control.
    using CProcessControlView::UpdateAllEditors;
    void UpdateFromControl() override {}
};
