/*
 * Turns a clock tempo into MIDI events one render block at a time and serves them to registered
 * clients. Clients register through the service table, whose address finds this object, and then
 * call through an interface whose context is the object itself. BeginBlock replaces the last
 * block's events, runs the callbacks and only then moves the position, so in a callback the
 * current sample is still the block's start.
 */
#include "HostSim/SessionMidi.h"

#include <cmath>

#include "HostSim/ServiceRegistry.h"
#include "HostSim/ServiceTable.h"

namespace hostsim {

namespace {

constexpr int32_t c_messageKind = 1;
constexpr uint32_t c_timingClock = 0xF8, c_start = 0xFA;

} // namespace

SessionMidi::~SessionMidi()
{
    ServiceRegistry<SessionMidi>::Unbind(m_context, this);
}

void SessionMidi::Install(ServiceTable& io_services)
{
    m_context = &io_services;
    ServiceRegistry<SessionMidi>::Bind(m_context, this);
    m_interface = ZvDirectMidiInterface{this,       &IsPlaying, &CurrentSample, &TickResolution, &SampleToTick,
                                        &Tempo,     &Unsettled, &SetUp,         &Events,         &SetCallback};
    io_services.AddFunction(ZV_SERVICE_REGISTER_DIRECT_MIDI, &Register);
    io_services.AddFunction(ZV_SERVICE_UNREGISTER_DIRECT_MIDI, &Unregister);
    io_services.AddFunction(ZV_SERVICE_GET_DIRECT_MIDI_INTERFACE, &Interface);
}

void SessionMidi::BeginBlock(int32_t i_frames)
{
    m_events.clear();
    const int64_t end = m_position + (i_frames > 0 ? i_frames : 0);
    if (clockTempo > 0.0 && sampleRate > 0) {
        // Start goes out once, at offset 0 of the first block made with the clock running.
        if (!m_started) {
            m_events.push_back({int32_t(0), c_messageKind, c_start, 0});
            m_started = true;
        }
        // Clock n falls at n x 60 / (24 x tempo) seconds.
        const double interval = double(sampleRate) * 60.0 / (24.0 * clockTempo);
        // At 48000 Hz and 120 beats per minute the interval is 1000 samples: a first block of 1024
        // takes the clocks at 0 and 1000, and the one at 2000 waits. Multiplying the index each
        // time keeps rounding from adding up.
        for (;;) {
            const int64_t at = int64_t(std::floor(double(m_nextClock) * interval));
            if (at >= end)
                break;
            // Clocks are numbered from sample 0, so a clock switched on late counts past those
            // behind the position without sending them.
            if (at >= m_position) {
                m_events.push_back({int32_t(at - m_position), c_messageKind, c_timingClock, 0});
                m_clockTimes.push_back(at);
            }
            ++m_nextClock;
        }
    }
    // Called back, an event has no block: its offset word carries its
    // sample time on the session (modulo 2^19).
    for (const auto& [handle, callback] : m_callbacks)
        for (ZvMidiEvent event : m_events) {
            // The loop's copy is changed, so the stored events keep their block offsets; sample
            // 524388 is sent as 100.
            event.offset = int32_t((m_position + event.offset) & ((1 << 19) - 1));
            callback.function(0, &event, callback.client);
        }
    m_position = end;
}

SessionMidi* SessionMidi::Bound(void* i_host)
{
    return ServiceRegistry<SessionMidi>::Find(i_host);
}

int32_t SessionMidi::Register(void* i_host, int32_t i_version, const void*, void** o_handle)
{
    SessionMidi* host = Bound(i_host);
    if (!host)
        return -1;
    if (i_version < 1 || !o_handle || host->refuseClients)
        return 0x0001;
    // Counted up from 1, so a handle is not null and a dropped one does not come back.
    void* handle = reinterpret_cast<void*>(++host->m_lastHandle);
    host->registrations[handle] = 0;
    *o_handle = handle;
    return 0;
}

int32_t SessionMidi::Unregister(void* i_host, void* i_handle)
{
    SessionMidi* host = Bound(i_host);
    if (!host || host->registrations.erase(i_handle) == 0)
        return -1;
    // Otherwise BeginBlock would go on calling a client that has left.
    host->m_callbacks.erase(i_handle);
    return 0;
}

const ZvDirectMidiInterface* SessionMidi::Interface(void* i_host, void* i_handle)
{
    SessionMidi* host = Bound(i_host);
    if (!host || host->registrations.count(i_handle) == 0)
        return nullptr;
    return &host->m_interface;
}

int32_t SessionMidi::IsPlaying(void* i_context)
{
    return static_cast<SessionMidi*>(i_context)->clockTempo > 0.0 ? 1 : 0;
}

int64_t SessionMidi::CurrentSample(void* i_context)
{
    return static_cast<SessionMidi*>(i_context)->m_position;
}

int32_t SessionMidi::TickResolution(void*)
{
    return 960;
}

int64_t SessionMidi::SampleToTick(void* i_context, int64_t i_sample)
{
    const SessionMidi& midi = *static_cast<SessionMidi*>(i_context);
    // Without a session tempo, ticks are counted at 120; 48000 samples at 48000 Hz then give 1920.
    const double bpm = midi.tempo > 0.0 ? midi.tempo : 120.0;
    return midi.sampleRate > 0 ? int64_t(double(i_sample) * bpm / 60.0 * 960.0 / midi.sampleRate) : 0;
}

double SessionMidi::Tempo(void* i_context)
{
    return static_cast<SessionMidi*>(i_context)->tempo;
}

int32_t SessionMidi::Unsettled(void* i_context)
{
    return static_cast<SessionMidi*>(i_context)->tempoUnsettled ? 1 : 0;
}

int32_t SessionMidi::SetUp(void* i_context, void* i_handle, int32_t i_what)
{
    SessionMidi& midi = *static_cast<SessionMidi*>(i_context);
    const auto it = midi.registrations.find(i_handle);
    if (it == midi.registrations.end())
        return -1;
    it->second = i_what;
    return 0;
}

int32_t SessionMidi::Events(void* i_context, void* i_handle, const ZvMidiEvent** o_events)
{
    SessionMidi& midi = *static_cast<SessionMidi*>(i_context);
    // With nothing to hand over, o_events is left as it was; otherwise the pointer holds until the
    // next BeginBlock rebuilds the list.
    if (!o_events || midi.registrations.count(i_handle) == 0 || midi.m_events.empty())
        return 0;
    *o_events = midi.m_events.data();
    return int32_t(midi.m_events.size());
}

int32_t SessionMidi::SetCallback(void* i_context, void* i_handle, int32_t, int32_t, ZvMidiEventCallback i_callback,
                                 void* i_client)
{
    SessionMidi& midi = *static_cast<SessionMidi*>(i_context);
    if (midi.registrations.count(i_handle) == 0 || !i_callback)
        return -1;
    // A second call for the same handle replaces its first callback.
    midi.m_callbacks[i_handle] = {i_callback, i_client};
    return 0;
}

} // namespace hostsim
