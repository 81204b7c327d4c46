#pragma once
// The process side of an instance's framework shell. It owns the product's
// plug-in object and controls, keeps the meter table and the product's
// identity, and stands between the plug-in object and the process adapter:
// control changes the plug-in object reports before the instance is
// initialised wait in a queue and are pushed, in order, once the adapter has
// set the instance up.
#include "Common/Controls/QPluginControlManager.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/QPlugIn/IQPlugInShellInterface.h"
#include "Common/XPlatform/XTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPlugInAlgorithm;
class IQPlugIn;
class IQPlugInAdapterInterface;

class CQPlugInShell : public IQPlugInShellInterface {
public:
    // One meter as the product declared it.
    struct SMeterRecord {
        std::string m_name;
        int32_t m_kind = 0;
        int32_t m_flag = 0;
        float m_rangeDB = 0.0f;
        int32_t m_extra = 0;
    };

    static constexpr uint32_t c_nullCode = 0x6E756C6Cu;  // 'null'

    // Adopts the plug-in object. The clock measures the shell's elapsed
    // times; it must outlive the shell.
    explicit CQPlugInShell(IQPlugIn* i_plugIn, const IXClock& i_clock = SystemClock());
    ~CQPlugInShell() override;
    CQPlugInShell(const CQPlugInShell&) = delete;
    CQPlugInShell& operator=(const CQPlugInShell&) = delete;

    // IQPlugInShellInterface
    void SetIdentity(const char* i_maker, const char* i_product, uint32_t i_code, int32_t i_digit) override;
    void DisableBypassHandling() override;
    void SetVersion(const int32_t* i_version) override;
    Version GetVersion() const override;
    void GetPlugInInfo(int32_t* o_first, int32_t* o_second, bool* o_flag) override;
    bool AddControl(int32_t i_controlIndex, QPluginControl* i_control, bool i_publish) override;
    void SetBypassControl(QPluginControl* i_control, bool i_publish) override;
    QPluginControl* GetControl(int32_t i_controlIndex) override;
    QPluginControl_Discrete* GetDiscreteControl(int32_t i_controlIndex) override;
    QPluginControl_Continuous* GetContinuousControl(int32_t i_controlIndex) override;
    QPluginControl* GetBypassControl() override;
    int32_t GetNumControls() override;
    void AddMeter(int32_t i_meterIndex, const std::string& i_name, int32_t i_kind, int32_t i_flag,
                  float i_rangeDB, int32_t i_extra) override;
    void SetControlSlot(int32_t i_index, QPluginControl* i_control) override;
    void RegisterPersistentLong(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) override;
    void RegisterPersistentDouble(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) override;
    void SendMessageToUI(const IEpMessage& i_message) override;
    void NotifyAll() override;
    void ControlChanged(int32_t i_controlIndex) override;
    double GetControlValue(int32_t i_controlIndex) override;
    void SetControlValue(int32_t i_controlIndex, double i_value) override;
    void YieldToHost() override;
    int64_t GetElapsedMilliseconds() override;
    int64_t GetElapsedMicroseconds() override;
    int32_t GetControlStep(int32_t i_controlIndex) override;
    void SetControlStep(int32_t i_controlIndex, int32_t i_step) override;
    bool IsSideChainConnected() override;
    int32_t GetNumInputs() override;
    int32_t GetNumChannels() override;
    // Connected: pushes the master bypass now; otherwise marks it pending.
    virtual void NotifyBypass();

    // Called by the process adapter.
    // Once only: stores the counts and the adapter, gives the plug-in object
    // its algorithm and then this shell, and marks the shell connected.
    void Initialize(int32_t i_inputs, int32_t i_channels, IQPlugInAdapterInterface* i_adapter,
                    CPlugInAlgorithm* i_algorithm);
    // Pushes the pending bypass, then every queued index in queue order.
    void FlushPending();
    bool IsBypassHandled() const { return m_bypassHandling; }
    // Tells the plug-in object only of changes.
    void SetEditorAttached(bool i_attached);
    void Idle();
    void SetProcessBypass(bool i_bypass);
    void SetSideChainConnected(bool i_connected);
    void NotifyBypassChanged(bool i_bypassed);
    void PushStep(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step);
    void PushValue(int32_t i_controlIndex, QPluginControl* i_control, double i_value);
    void DeliverMessage(const IEpMessage& i_message);

    // The meter records in index order; a missing index reads as an empty
    // record.
    int32_t GetNumMeters() const { return int32_t(m_meters.size()); }
    SMeterRecord GetMeterRecord(int32_t i_meterIndex) const;
    const std::map<int32_t, SMeterRecord>& GetMeters() const { return m_meters; }

    bool IsConnected() const { return m_connected; }
    bool IsBypassPending() const { return m_bypassPending; }
    const std::vector<int32_t>& GetPendingQueue() const { return m_pending; }
    bool IsEditorAttached() const { return m_editorAttached; }
    const std::vector<QPluginControl*>& GetControlSlots() const { return m_controlSlots; }
    const QPluginControl* GetPlaceholder() const { return &m_placeholder; }
    const char* GetMakerName() const { return m_makerName; }
    const char* GetProductName() const { return m_productName; }
    uint32_t GetProductCode() const { return m_productCode; }
    IQPlugIn* GetPlugIn() const { return m_plugIn; }
    IQPlugInAdapterInterface* GetAdapter() const { return m_adapter; }

private:
    bool m_connected = false;
    bool m_bypassPending = false;
    std::vector<int32_t> m_pending;
    bool m_editorAttached = false;
    std::vector<QPluginControl*> m_controlSlots;
    QPluginControl_Discrete m_placeholder;
    std::map<int32_t, SMeterRecord> m_meters;
    IQPlugInAdapterInterface* m_adapter = nullptr;
    IQPlugIn* m_plugIn;
    int32_t m_inputs = 1;
    int32_t m_channels = 1;
    bool m_sideChainConnected = false;
    bool m_bypassHandling = true;
    const char* m_makerName = "<null>";
    const char* m_productName = "<null>";
    uint32_t m_productCode = c_nullCode;
    const IXClock& m_clock;
    TimeStamp m_clockBase;
    Version m_version{0, 0, 0};
    // Controls the manager refused; kept so they are neither leaked nor
    // deleted under a product that still points at them.
    std::vector<std::unique_ptr<QPluginControl>> m_refused;
    QPluginControlManager m_controls;
};
