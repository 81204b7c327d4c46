#pragma once
// The workstation's DirectMIDI service: a process registers as a client
// asking for an interface version, and through the interface of its
// registration reads the transport (playing, the current sample) and the
// host's MIDI ticks. A host without the service has no DirectMIDI.
#include <cstdint>

extern "C" {

struct ZvDirectMidiInterface {
    void* context;  // passed back to every call
    int32_t (*isPlaying)(void* i_context);
    int64_t (*currentSample)(void* i_context);
    // Host ticks per quarter note.
    int32_t (*tickResolution)(void* i_context);
    // The host tick of a sample position on the session's time axis.
    int64_t (*sampleToTick)(void* i_context, int64_t i_sample);
};

// Registers the process as a client of interface version i_version. The
// registration is accepted when the low 16 bits of the answer are 0; the
// client's handle is then written to *o_handle.
typedef int32_t (*ZvRegisterDirectMidiFn)(void* i_host, int32_t i_version, const void* i_process,
                                          void** o_handle);
typedef int32_t (*ZvUnregisterDirectMidiFn)(void* i_host, void* i_handle);
// The interface of a registration, or null when the host gives none.
typedef const ZvDirectMidiInterface* (*ZvGetDirectMidiInterfaceFn)(void* i_host, void* i_handle);
}

#define ZV_SERVICE_REGISTER_DIRECT_MIDI "DirectMIDI.Register"
#define ZV_SERVICE_UNREGISTER_DIRECT_MIDI "DirectMIDI.Unregister"
#define ZV_SERVICE_GET_DIRECT_MIDI_INTERFACE "DirectMIDI.GetInterface"
