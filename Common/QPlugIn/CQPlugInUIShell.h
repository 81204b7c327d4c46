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

    CQPlugInUI* GetUIObject() const { return m_ui; }

private:
    CQPlugInUI* m_ui;
};
