#pragma once
// The simulated workstation's DirectMIDI service for real-time instances: a
// session tempo and a MIDI clock. The clock, when running, starts with a
// Start message and then sends 24 timing clocks per quarter note at its
// tempo, each at the sample (rounded down) where it falls; BeginBlock makes
// the events of the next render block, which the registered clients read
// through their interface, and hands them to every client that asked for a
// callback (the DSP-card kind).
//
// Install into the host's table before the bundle loads.
#include <cstdint>
#include <map>
#include <vector>

#include "HostABI/DirectMidiServices.h"

namespace hostsim {

class ServiceTable;

class SessionMidi {
public:
    SessionMidi() = default;
    ~SessionMidi();
    SessionMidi(const SessionMidi&) = delete;
    SessionMidi& operator=(const SessionMidi&) = delete;

    void Install(ServiceTable& io_services);

    // The session tempo (0: the session has none).
    double tempo = 0.0;
    // The MIDI clock's tempo (0: no clock) and the rate it is counted at.
    double clockTempo = 0.0;
    int32_t sampleRate = 48000;
    // The tempo is being changed: clients are told not to read it.
    bool tempoUnsettled = false;
    // New clients are refused (as by a session without the service), to
    // learn what an instance lacks without a tempo source.
    bool refuseClients = false;

    // The events of the block of i_frames from the current position; the
    // position then advances by i_frames.
    void BeginBlock(int32_t i_frames);
    const std::vector<ZvMidiEvent>& BlockEvents() const { return m_events; }
    int64_t Position() const { return m_position; }
    // Every clock's sample time so far, for tests.
    const std::vector<int64_t>& ClockTimes() const { return m_clockTimes; }

    // Live registrations: handle -> what the client set up (0 before).
    std::map<void*, int32_t> registrations;

private:
    struct Callback {
        ZvMidiEventCallback function = nullptr;
        void* client = nullptr;
    };
    static SessionMidi* Bound(void* i_host);
    static int32_t Register(void* i_host, int32_t i_version, const void* i_process, void** o_handle);
    static int32_t Unregister(void* i_host, void* i_handle);
    static const ZvDirectMidiInterface* Interface(void* i_host, void* i_handle);
    static int32_t IsPlaying(void* i_context);
    static int64_t CurrentSample(void* i_context);
    static int32_t TickResolution(void* i_context);
    static int64_t SampleToTick(void* i_context, int64_t i_sample);
    static double Tempo(void* i_context);
    static int32_t Unsettled(void* i_context);
    static int32_t SetUp(void* i_context, void* i_handle, int32_t i_what);
    static int32_t Events(void* i_context, void* i_handle, const ZvMidiEvent** o_events);
    static int32_t SetCallback(void* i_context, void* i_handle, int32_t i_what, int32_t i_which,
                               ZvMidiEventCallback i_callback, void* i_client);

    void* m_context = nullptr;
    ZvDirectMidiInterface m_interface{};
    std::map<void*, Callback> m_callbacks;
    std::vector<ZvMidiEvent> m_events;
    std::vector<int64_t> m_clockTimes;
    int64_t m_position = 0;
    int64_t m_nextClock = 0;  // index of the next timing clock
    bool m_started = false;
    uintptr_t m_lastHandle = 0;
};

} // namespace hostsim
