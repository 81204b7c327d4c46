#pragma once
// The library's effect process: process kind, channel counts and the
// connection records through which the host hands audio buffers in and out.
// The kind classes (CEffectProcessRTAS, CEffectProcessAS, CEffectProcessMuSh)
// derive from it virtually, so a process that joins several library parts
// holds one.
#include <cstdint>

#include "HostLibrary/CMultiShellProcess.h"

class CEffectType;

class CEffectProcess : public CMultiShellProcess {
public:
    static constexpr int32_t c_maxConnections = 48;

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

    SConnection& GetInputConnection(int32_t i_index);
    SConnection& GetOutputConnection(int32_t i_index);

    // Library set-up from the process's type and the group's sample rate.
    void SetUpFromType(const CEffectType& i_type, int32_t i_sampleRate);

private:
    const CEffectType* m_type = nullptr;
    int32_t m_kind = 3;
    int32_t m_numInputs = 0;
    int32_t m_numOutputs = 0;
    int32_t m_sideChainIndex = -1;
    bool m_sideChainConnected = false;
    SConnection m_inputs[c_maxConnections];
    SConnection m_outputs[c_maxConnections];
};
