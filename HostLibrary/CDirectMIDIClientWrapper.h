#pragma once
// A real-time or DSP-card process's registration with the host's DirectMIDI
// service, with the interface of the registration resolved once: the
// session tempo, the MIDI events of the block being rendered and the event
// callback. Every query answers "nothing" (0, no events) when the host's
// interface lacks its entry.
#include <cstdint>

#include "HostABI/DirectMidiServices.h"

class CDirectMIDIClientWrapper {
public:
    CDirectMIDIClientWrapper(void* i_handle, const ZvDirectMidiInterface* i_interface)
        : m_handle(i_handle), m_interface(i_interface)
    {
    }
    CDirectMIDIClientWrapper(const CDirectMIDIClientWrapper&) = delete;
    CDirectMIDIClientWrapper& operator=(const CDirectMIDIClientWrapper&) = delete;

    void* Handle() const { return m_handle; }
    // The host's set-up of the client (4: the real-time messages).
    int32_t SetUp(int32_t i_what);
    // The session tempo in BPM; 0 when the host has none.
    double SessionTempo() const;
    // True while the host's tempo is not to be read.
    bool TempoUnsettled() const;
    // The events of the block being rendered (count; *o_events null when 0).
    int32_t BlockEvents(const ZvMidiEvent** o_events) const;
    // The host calls i_callback for the selected events; -1 when it cannot.
    int32_t SetCallback(int32_t i_what, int32_t i_which, ZvMidiEventCallback i_callback, void* i_client);

private:
    void* m_handle;
    const ZvDirectMidiInterface* m_interface;
};

// Registers i_process (interface version 1); answers 0 with the new client in
// *o_client, or the host's non-zero answer (no service: -2802) with *o_client
// null.
int32_t FicRegisterDirectMIDIClientWrapper(const void* i_process, CDirectMIDIClientWrapper** o_client);
// Unregisters and deletes the client (null: nothing).
void FicUnRegisterDirectMIDIClientWrapper(CDirectMIDIClientWrapper* i_client);
