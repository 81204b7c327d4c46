/*
 * Keeps what the host sees of a process: the channel layout taken from its type, the announced
 * control IDs and the meters. Control lookups go through the virtual GetNumControls and
 * GetControlID, so a process that overrides those two also changes what FindControlNumber and
 * TokenControlID answer. Meter values run from GetMeters into member arrays and from there to the
 * host's arrays.
 */
#include "HostLibrary/CEffectProcess.h"

#include <algorithm>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CPluginControl.h"
#include "HostLibrary/CProcessGroup.h"


void CEffectProcess::SetUpFromType(const CEffectType& i_type, int32_t i_sampleRate)
{
    m_type = &i_type;
    m_kind = i_type.Kind();
    m_numOutputs = std::min(i_type.OutputChannels(), c_maxConnections);
    // A side chain comes after the main inputs.
    const bool sideChain = i_type.SideChainFormat() != 0;
    // A type with 2 inputs and a side chain gets 3 inputs, the side chain at index 2. The index is
    // taken from the clamped count, so it stays inside the connection records.
    m_numInputs = std::min(i_type.InputChannels() + (sideChain ? 1 : 0), c_maxConnections);
    m_sideChainIndex = sideChain ? m_numInputs - 1 : -1;
    SetSampleRate(i_sampleRate);
}

void CEffectProcess::YieldToGroup()
{
    if (m_group)
        m_group->YieldToHost();
}

int32_t CEffectProcess::GetNumControls(int16_t* o_count)
{
    // Clamped before narrowing, or a large count would turn negative: 40000 controls are reported
    // as 32767.
    if (o_count)
        *o_count = int16_t(std::min<int32_t>(GetControlCount(), INT16_MAX));
    return 0;
}

int32_t CEffectProcess::GetControlID(int32_t i_number, uint32_t* o_id)
{
    if (o_id) {
        // A number without a control still answers 0, so callers must look at the ID, not the
        // status.
        const CPluginControl* control = GetControl(i_number);
        *o_id = control ? control->GetID() : c_noControlID;
    }
    return 0;
}

bool CEffectProcess::SetMasterBypassControl(int32_t i_number)
{
    // The number is kept even when the answer is false, and the chunk code skips whatever number
    // is stored here.
    m_masterBypassNumber = i_number;
    const CPluginControl* control = GetControl(i_number);
    if (!control || control->GetID() == 0)
        return false;
    RegisterControlID(control->GetID());
    return true;
}

int32_t CEffectProcess::FindControlNumber(uint32_t i_id)
{
    int16_t count = 0;
    GetNumControls(&count);
    // The counter is wider than count: a 16-bit one could not step past 32767 to end the loop.
    for (int32_t number = 1; number <= count; ++number) {
        uint32_t id = c_noControlID;
        GetControlID(number, &id);
        if (id == i_id)
            return number;
    }
    return 0;
}

uint32_t CEffectProcess::TokenControlID(int32_t i_number)
{
    // Preset so that an override of GetControlID that writes nothing still yields 'NONE'.
    uint32_t id = c_noControlID;
    GetControlID(i_number, &id);
    return id;
}

void CEffectProcess::RegisterControlID(uint32_t i_id)
{
    if (!IsControlIDRegistered(i_id))
        m_controlIDs.push_back(i_id);
}

void CEffectProcess::UnregisterControlID(uint32_t i_id)
{
    m_controlIDs.erase(std::remove(m_controlIDs.begin(), m_controlIDs.end(), i_id), m_controlIDs.end());
}

bool CEffectProcess::IsControlIDRegistered(uint32_t i_id) const
{
    return std::find(m_controlIDs.begin(), m_controlIDs.end(), i_id) != m_controlIDs.end();
}

void CEffectProcess::AddMeter(const SMeterDescription& i_meter)
{
    // The four vectors grow together, so index i means the same meter in each; ReadMeters relies
    // on that.
    m_meters.push_back(i_meter);
    m_meterValues.push_back(0);
    m_meterPeaks.push_back(0);
    m_meterClips.push_back(0);
}

const SMeterDescription& CEffectProcess::GetMeterDescription(int32_t i_index) const
{
    static const SMeterDescription c_none;
    if (i_index < 0 || i_index >= GetNumMeters())
        return c_none;
    return m_meters[size_t(i_index)];
}

void CEffectProcess::GetMeters(int32_t*) {}

// Lets a process that overrides only the one-argument form still be read by ReadMeters.
void CEffectProcess::GetMeters(int32_t* o_values, char*)
{
    GetMeters(o_values);
}

void CEffectProcess::ReadMeters(int32_t* o_values, int32_t* o_peaks, char* o_clips)
{
    if (m_meters.empty())
        return;
    // Zeroed first because GetMeters may fill only some entries, and an old reading would
    // otherwise show again.
    std::fill(m_meterValues.begin(), m_meterValues.end(), 0);
    std::fill(m_meterClips.begin(), m_meterClips.end(), char(0));
    GetMeters(m_meterValues.data(), m_meterClips.data());
    for (size_t i = 0; i < m_meterValues.size(); ++i) {
        // Readings of 5, 9 and 3 give peaks of 5, 9 and 9.
        m_meterPeaks[i] = std::max(m_meterPeaks[i], m_meterValues[i]);
        // The read only ever sets the flag; a later read without a clip leaves it on.
        if (m_meterClips[i])
            m_clipFlag = true;
        if (o_values)
            o_values[i] = m_meterValues[i];
        if (o_peaks)
            o_peaks[i] = m_meterPeaks[i];
        if (o_clips)
            o_clips[i] = m_meterClips[i] ? 1 : 0;
    }
}

void CEffectProcess::CopyLastMeterClips(char* o_clips) const
{
    std::copy(m_meterClips.begin(), m_meterClips.end(), o_clips);
}

int32_t CEffectProcess::ClearClip()
{
    // Peaks and the clip bytes of the last read stay as they are.
    m_clipFlag = false;
    return 0;
}

void CEffectProcess::SetTransportState(bool) {}

int32_t CEffectProcess::GetLatency(int32_t* o_samples)
{
    if (o_samples)
        *o_samples = 0;
    return 0;
}

