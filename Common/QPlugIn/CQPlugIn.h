#pragma once
// Base of every product's plug-in object. Each hook does nothing, except the
// two control hooks, which emit the signal of the control's index (0..31) so
// that a product can connect handlers per index instead of overriding them.
#include "Common/QPlugIn/IQPlugIn.h"

#include <sigc++/signal.h>

#include <cstdint>

class CQPlugIn : public IQPlugIn {
public:
    static constexpr int32_t c_signalCount = 32;

    CQPlugIn();
    ~CQPlugIn() override;
    CQPlugIn(const CQPlugIn&) = delete;
    CQPlugIn& operator=(const CQPlugIn&) = delete;

    void SetAlgorithm(CPlugInAlgorithm* i_algorithm) override;
    void SetShell(IQPlugInShellInterface* i_shell) override;
    void GetInfo(int32_t* o_first, int32_t* o_second, bool* o_flag) override;
    void OnEditorAttached(bool i_attached) override;
    void Idle(int64_t i_milliseconds) override;
    void OnProcessBypass(bool i_bypass) override;
    void OnSideChainChanged(bool i_connected) override;
    void OnBypassChanged(bool i_bypassed) override;
    // Indices outside 0..31 have no signal and are ignored.
    void OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;
    void HandleMessage(const IEpMessage& i_message) override;

    IQPlugInShellInterface* GetShell() const { return m_shell; }
    CPlugInAlgorithm* GetAlgorithm() const { return m_algorithm; }

protected:
    int32_t m_infoFirst = 1;
    int32_t m_infoSecond = 1;
    bool m_infoFlag = false;
    IQPlugInShellInterface* m_shell = nullptr;
    CPlugInAlgorithm* m_algorithm = nullptr;
    sigc::signal<void, int32_t> m_stepSignals[c_signalCount];
    sigc::signal<void, double> m_valueSignals[c_signalCount];
};
