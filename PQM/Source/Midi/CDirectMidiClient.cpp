/*
 * Negotiates a DirectMIDI registration with the host and gives it up again. Register stores the
 * handle and the accepted version together and Unregister clears both, so a nonzero version goes
 * with a handle that GetInterface can use.
 */
#include "PQM/Source/Midi/CDirectMidiClient.h"

#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CEffectProcess.h"

int32_t CDirectMidiClient::Register(int32_t i_version)
{
    if (m_handle)
        return m_version;
    if (HostHasDSPCardType(c_excludingCardType) || i_version < 1)
        return m_version;
    const void* process = m_owner ? m_owner->GetHostHandle() : nullptr;
    for (int32_t version = i_version; version >= 1; --version) {
        void* handle = nullptr;
        // Only the low 16 bits of the answer count as the status, and a zero status without a
        // handle is still a refusal.
        const int32_t answer = FicRegisterDirectMIDIClient(version, process, &handle);
        if ((answer & 0xFFFF) == 0 && handle) {
            m_version = version;
            m_handle = handle;
            return m_version;
        }
        m_handle = nullptr;
    }
    return m_version;
}

void CDirectMidiClient::Unregister()
{
    if (m_handle)
        FicUnRegisterDirectMIDIClient(m_handle);
    m_handle = nullptr;
    m_version = 0;
}

const ZvDirectMidiInterface* CDirectMidiClient::GetInterface() const
{
    return m_handle ? FicGetDirectMIDIInterface(m_handle) : nullptr;
}
