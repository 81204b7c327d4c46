#pragma once
// The library's effect process: process kind, channel counts, the connection
// records through which the host hands audio buffers in and out, the control
// IDs announced to the host, the meters, the master-bypass number and the
// group the process belongs to. The kind classes (CEffectProcessRTAS,
// CEffectProcessAS, CEffectProcessMuSh) derive from it virtually, so a
// process that joins several library parts holds one.
#include <cstdint>
#include <string>
#include <vector>

#include "HostLibrary/CMultiShellProcess.h"

class CEffectType;
class CProcessGroup;

// One meter as the host lists it: its name (with shorter alternatives after
// line feeds) and two small codes the host reads.
struct SMeterDescription {
    SMeterDescription() = default;
    SMeterDescription(std::string i_name, int8_t i_kind, int8_t i_flag)
        : m_name(std::move(i_name)), m_kind(i_kind), m_flag(i_flag) {}

    std::string m_name;
    int8_t m_kind = 0;
    int8_t m_flag = 0;
};

class CEffectProcess : public CMultiShellProcess {
public:
    static constexpr int32_t c_maxConnections = 48;
    static constexpr uint32_t c_noControlID = 0x4E4F4E45u;  // 'NONE'

    // One channel's buffer and the frames it carries this call.
    struct SConnection {
        float* buffer = nullptr;
        int32_t frames = 0;
    };

    // Called once by the library after the process is built and its channels
    // and sample rate are set; a non-zero answer makes the creation fail.
    virtual int32_t InitializeEffect() { return 0; }

    int32_t GetProcessKind() const { return m_kind; }
    int32_t GetNumInputs() const { return m_numInputs; }
    int32_t GetNumOutputs() const { return m_numOutputs; }
    // The process's channel count: its output count.
    int32_t GetNumChannels() const { return m_numOutputs; }
    // Index of the side-chain input among the inputs, -1 when none.
    int32_t GetSideChainIndex() const { return m_sideChainIndex; }
    bool IsSideChainConnected() const { return m_sideChainConnected; }
    void SetSideChainConnected(bool i_connected) { m_sideChainConnected = i_connected; }
    const CEffectType* GetEffectType() const { return m_type; }

    // The host connected or disconnected a side-chain input; the library's
    // own only keeps the flag.
    virtual void SideChainConnected() { m_sideChainConnected = true; }
    virtual void SideChainDisconnected() { m_sideChainConnected = false; }

    SConnection& GetInputConnection(int32_t i_index);
    SConnection& GetOutputConnection(int32_t i_index);

    // Library set-up from the process's type and the group's sample rate.
    void SetUpFromType(const CEffectType& i_type, int32_t i_sampleRate);
    // The group that made the process (null for one made outside a group).
    void SetGroup(CProcessGroup* i_group) { m_group = i_group; }
    CProcessGroup* GetGroup() const { return m_group; }
    // The group's yield: the host handles its pending events, with the
    // group's critical section released meanwhile.
    void YieldToGroup();

    // Controls as the host knows them, by 1-based host number. The library's
    // own process has none; a process with controls answers these.
    virtual int32_t GetNumControls(int16_t* o_count);
    // 'NONE' for a number without a control.
    virtual int32_t GetControlID(int32_t i_number, uint32_t* o_id);
    // Makes a host number the master bypass (0: none); a process that knows
    // its controls also announces the bypass control's ID. Answers whether
    // a control now stands for the number.
    virtual bool SetMasterBypassControl(int32_t i_number);
    int32_t GetMasterBypassNumber() const { return m_masterBypassNumber; }

    // The announced control IDs, in announcement order; announcing an ID
    // twice keeps its first place.
    void RegisterControlID(uint32_t i_id);
    void UnregisterControlID(uint32_t i_id);
    bool IsControlIDRegistered(uint32_t i_id) const;
    const std::vector<uint32_t>& GetControlIDs() const { return m_controlIDs; }
    // Controls the process has but did not announce.
    void SetNumHiddenControls(int32_t i_count) { m_hiddenControls = i_count; }
    int32_t GetNumHiddenControls() const { return m_hiddenControls; }

    // Meters in the order added; the host's meter i is the i-th added.
    void AddMeter(const SMeterDescription& i_meter);
    int32_t GetNumMeters() const { return int32_t(m_meters.size()); }
    // An empty description for an index out of range.
    const SMeterDescription& GetMeterDescription(int32_t i_index) const;
    // The process's current meter values (0..2147483647), one per meter;
    // the library's own writes nothing.
    virtual void GetMeters(int32_t* o_values);
    // Reads the current values (first array, zeros where the process wrote
    // none) and the highest value each meter showed so far (second array).
    // Either array may be null; each holds GetNumMeters() values.
    void ReadMeters(int32_t* o_values, int32_t* o_peaks);

private:
    const CEffectType* m_type = nullptr;
    CProcessGroup* m_group = nullptr;
    int32_t m_kind = 3;
    int32_t m_numInputs = 0;
    int32_t m_numOutputs = 0;
    int32_t m_sideChainIndex = -1;
    bool m_sideChainConnected = false;
    int32_t m_masterBypassNumber = 0;
    std::vector<uint32_t> m_controlIDs;
    int32_t m_hiddenControls = 0;
    std::vector<SMeterDescription> m_meters;
    std::vector<int32_t> m_meterValues;
    std::vector<int32_t> m_meterPeaks;
    SConnection m_inputs[c_maxConnections];
    SConnection m_outputs[c_maxConnections];
};
