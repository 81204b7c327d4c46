/*
 * Wraps a DirectMIDI registration: the free functions create and end it, and the methods forward
 * to the host's function table with the stored context and handle. The table, and each entry in
 * it, may be null, so every call tests both first.
 */
#include "HostLibrary/CDirectMIDIClientWrapper.h"

#include <new>

#include "HostLibrary/AudioSuiteHost.h"

int32_t CDirectMIDIClientWrapper::SetUp(int32_t i_what)
{
    if (!m_interface || !m_interface->setUp)
        return -1;
    return m_interface->setUp(m_interface->context, m_handle, i_what);
}

double CDirectMIDIClientWrapper::SessionTempo() const
{
    if (!m_interface || !m_interface->sessionTempo)
        return 0.0;
    return m_interface->sessionTempo(m_interface->context);
}

bool CDirectMIDIClientWrapper::TempoUnsettled() const
{
    return m_interface && m_interface->tempoUnsettled && m_interface->tempoUnsettled(m_interface->context) != 0;
}

int32_t CDirectMIDIClientWrapper::BlockEvents(const ZvMidiEvent** o_events) const
{
    *o_events = nullptr;
    if (!m_interface || !m_interface->blockEvents)
        return 0;
    const int32_t count = m_interface->blockEvents(m_interface->context, m_handle, o_events);
    // A positive count without a list, or a list without a positive count, is turned into no
    // events, so callers can rely on the two agreeing.
    if (count <= 0 || !*o_events) {
        *o_events = nullptr;
        return 0;
    }
    return count;
}

int32_t CDirectMIDIClientWrapper::SetCallback(int32_t i_what, int32_t i_which, ZvMidiEventCallback i_callback,
                                              void* i_client)
{
    if (!m_interface || !m_interface->setCallback)
        return -1;
    return m_interface->setCallback(m_interface->context, m_handle, i_what, i_which, i_callback, i_client);
}

int32_t FicRegisterDirectMIDIClientWrapper(const void* i_process, CDirectMIDIClientWrapper** o_client)
{
    *o_client = nullptr;
    void* handle = nullptr;
    const int32_t answer = FicRegisterDirectMIDIClient(1, i_process, &handle);
    // Only the low 16 bits decide refusal, so 0x10000 with a handle is accepted. An answer of 0
    // without a handle becomes -1, so that 0 is returned only with a client.
    if ((answer & 0xFFFF) != 0 || !handle)
        return answer != 0 ? answer : -1;
    *o_client = new (std::nothrow) CDirectMIDIClientWrapper(handle, FicGetDirectMIDIInterface(handle));
    // Without a wrapper nobody would hold the handle, so the registration is undone here.
    if (!*o_client) {
        FicUnRegisterDirectMIDIClient(handle);
        return -1;
    }
    return 0;
}

void FicUnRegisterDirectMIDIClientWrapper(CDirectMIDIClientWrapper* i_client)
{
    if (!i_client)
        return;
    // The handle is read from the client, so this has to come before the delete.
    FicUnRegisterDirectMIDIClient(i_client->Handle());
    delete i_client;
}
