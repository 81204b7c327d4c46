#pragma once
// The editor side of an instance's framework shell: it owns the product's UI
// object for the instance's whole life and carries idle ticks and messages
// from the plug-in object to it. The canvas, the view bindings and the meter
// views join it with the editor.
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"

#include <cstdint>

class CQPlugInUI;
class IEpMessage;

class CQPlugInUIShell : public IQPlugInUIShellInterface {
public:
    // Adopts the UI object (which may be null).
    explicit CQPlugInUIShell(CQPlugInUI* i_ui);
    ~CQPlugInUIShell() override;
    CQPlugInUIShell(const CQPlugInUIShell&) = delete;
    CQPlugInUIShell& operator=(const CQPlugInUIShell&) = delete;

    // The UI object's idle, with an event record of this moment.
    virtual void Idle();
    virtual void DeliverMessageToUI(const IEpMessage& i_message);
    // Shows a meter's value on the views bound to it; none exist before the
    // editor has built its views.
    virtual void ShowMeterValue(int32_t i_meter, float i_value);
    // Shows a control's value (as a view value in 0..1 and as a step) on the
    // views bound to it, then tells the UI object.
    virtual void ShowControlValue(int32_t i_controlIndex, float i_value, int32_t i_step);
    // The control index of the view at a point of the editor, -1 for none
    // (always, until the editor has a canvas).
    virtual int32_t FindControlIndexAt(float i_x, float i_y);

    CQPlugInUI* GetUIObject() const { return m_ui; }

private:
    CQPlugInUI* m_ui;
};
