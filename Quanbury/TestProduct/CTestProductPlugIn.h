#pragma once
// The development build's test product: the smallest framework product, with
// one continuous and one discrete control, a master bypass control, two
// meters and the base algorithm. It exists so that the framework can be
// driven through a real instance; only hosts that ask for test types see it.
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "HostABI/FourCC.h"

#include <cstdint>
#include <memory>

class QPluginControl_OnOff;

class CTestProductPlugIn : public CKelvoyPlugIn {
public:
    static constexpr uint32_t c_productCode = zovud::FourCC("ztst");
    static constexpr uint32_t c_gainID = zovud::FourCC("Gain");
    static constexpr uint32_t c_modeID = zovud::FourCC("Mode");
    static constexpr uint32_t c_bypassID = zovud::FourCC("MBps");
    static constexpr int32_t c_gainIndex = 0;
    static constexpr int32_t c_modeIndex = 1;

    CTestProductPlugIn();
    ~CTestProductPlugIn() override;

    // Declares the identity, the two controls, the bypass control and the
    // two meters, then reports every control back.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    // Lets the host handle its events once per tick, as a long-running
    // product would.
    void Idle(int64_t i_milliseconds) override;
    void OnBypassChanged(bool i_bypassed) override;
    void OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;

    double GetGain() const { return m_gain; }
    int32_t GetMode() const { return m_mode; }
    bool IsBypassed() const { return m_bypassed; }

private:
    // The shell's manager does not own the bypass control; the product does.
    std::unique_ptr<QPluginControl_OnOff> m_bypass;
    double m_gain = 0.0;
    int32_t m_mode = 0;
    bool m_bypassed = false;
};
