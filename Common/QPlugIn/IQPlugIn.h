#pragma once
// A product's plug-in object as its shell drives it: it receives its
// algorithm and its shell once, describes itself to the shell, and then
// hears of control changes, bypass, side chain, editor attachment, idle ticks
// and messages from the editor.
#include <cstdint>

class CPlugInAlgorithm;
class IEpMessage;
class IQPlugInShellInterface;
class QPluginControl;

class IQPlugIn {
public:
    virtual ~IQPlugIn() = default;

    virtual void SetAlgorithm(CPlugInAlgorithm* i_algorithm) = 0;
    virtual void SetShell(IQPlugInShellInterface* i_shell) = 0;
    // Each output may be null.
    virtual void GetInfo(int32_t* o_first, int32_t* o_second, bool* o_flag) = 0;
    virtual void OnEditorAttached(bool i_attached) = 0;
    virtual void Idle(int64_t i_milliseconds) = 0;
    virtual void OnProcessBypass(bool i_bypass) = 0;
    virtual void OnSideChainChanged(bool i_connected) = 0;
    virtual void OnBypassChanged(bool i_bypassed) = 0;
    virtual void OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step) = 0;
    virtual void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) = 0;
    virtual void HandleMessage(const IEpMessage& i_message) = 0;
};
