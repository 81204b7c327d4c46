#include "HostLibrary/CEffectProcess.h"

#include <algorithm>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectType.h"

CEffectProcess::SConnection& CEffectProcess::GetInputConnection(int32_t i_index)
{
    if (i_index < 0 || i_index >= c_maxConnections)
        throw CDAEError(HostErr::kBadParam);
    return m_inputs[i_index];
}

CEffectProcess::SConnection& CEffectProcess::GetOutputConnection(int32_t i_index)
{
    if (i_index < 0 || i_index >= c_maxConnections)
        throw CDAEError(HostErr::kBadParam);
    return m_outputs[i_index];
}

void CEffectProcess::SetUpFromType(const CEffectType& i_type, int32_t i_sampleRate)
{
    m_type = &i_type;
    m_kind = i_type.Kind();
    m_numOutputs = std::min(i_type.OutputChannels(), c_maxConnections);
    // A side chain comes after the main inputs.
    const bool sideChain = i_type.SideChainFormat() != 0;
    m_numInputs = std::min(i_type.InputChannels() + (sideChain ? 1 : 0), c_maxConnections);
    m_sideChainIndex = sideChain ? m_numInputs - 1 : -1;
    SetSampleRate(i_sampleRate);
}
