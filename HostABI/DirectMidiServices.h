#pragma once
// The workstation's DirectMIDI service: a process registers as a client
// asking for an interface version, and through the interface of its
// registration reads the transport (playing, the current sample) and the
// host's MIDI ticks, the session tempo and the MIDI events of the block the
// host is about to render (real-time processes), or has them called back
// (DSP-card processes). A host without the service has no DirectMIDI; a host
// that gives only the first entries of the interface leaves the others null.
#include <cstdint>

extern "C" {

// One MIDI event of a render block (16 bytes): its sample offset in the
// block, its kind (1: a MIDI message) and the message, status byte in the
// low byte, data bytes above it.
struct ZvMidiEvent {
    int32_t offset;
    int32_t kind;
    uint32_t message;
    int32_t reserved;
};

// A client's event callback: flag 0 for an event, the event (its offset word
// then holds the event's sample time on the session, modulo 2^19), the
// client object handed over with the callback.
typedef void (*ZvMidiEventCallback)(int32_t i_flag, const ZvMidiEvent* i_event, void* i_client);

struct ZvDirectMidiInterface {
    void* context;  // passed back to every call
    int32_t (*isPlaying)(void* i_context);
    int64_t (*currentSample)(void* i_context);
    // Host ticks per quarter note.
    int32_t (*tickResolution)(void* i_context);
    // The host tick of a sample position on the session's time axis.
    int64_t (*sampleToTick)(void* i_context, int64_t i_sample);
    // The session tempo in beats per minute (0 when the session has none).
    double (*sessionTempo)(void* i_context);
    // Nonzero while the host's tempo is not to be read (it is being changed).
    int32_t (*tempoUnsettled)(void* i_context);
    // The client's set-up: i_what 4 asks for the real-time messages (the
    // MIDI clock) in the block events.
    int32_t (*setUp)(void* i_context, void* i_handle, int32_t i_what);
    // The events of the block being rendered, sorted by offset: the count,
    // the events in *o_events (null when none).
    int32_t (*blockEvents)(void* i_context, void* i_handle, const ZvMidiEvent** o_events);
    // Has the host call i_callback with i_client for every event of the
    // kinds i_what / i_which select (4, 4: the real-time messages).
    int32_t (*setCallback)(void* i_context, void* i_handle, int32_t i_what, int32_t i_which,
                           ZvMidiEventCallback i_callback, void* i_client);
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
