#pragma once
// The simulated workstation's services for offline (AudioSuite) processes:
// the selection queries ('gash' the selection's start on the track, 'galh'
// and 'garh' the handles delivered before and after it, 'sstg' its start on
// the session's time axis; -9099 for whatever the host does not answer),
// the status texts it shows, its version, its DirectMIDI service (present
// or absent) and the message tokens ('SETV' 'ANAL' and 'PREV') processes
// post, queued per process for the offline session to pump from idle.
//
// Install into the host's table before the bundle loads, after a token
// server when there is one: other tokens go on to it.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "HostABI/DirectMidiServices.h"
#include "HostABI/TokenServices.h"

namespace hostsim {

class OfflineSession;
class ServiceTable;

class OfflineHost {
public:
    struct StatusText {
        const void* process = nullptr;
        int32_t kind = 0;
        std::string text;
    };
    struct Token {
        const void* process = nullptr;
        uint32_t attribute = 0;  // 'ANAL' or 'PREV'
        int32_t value = 0;       // 'PREV': 1 start, 0 stop
        std::vector<uint8_t> bytes;
    };
    // The DirectMIDI service as the host offers it.
    struct DirectMidi {
        bool offered = false;
        int32_t highestVersion = 7;  // registrations above it are refused
        bool givesInterface = true;
        bool playing = false;
        int64_t currentSample = 0;
        int32_t tickResolution = 960;
        int64_t ticksPerSecond = 1920;  // host ticks per second of samples
        int32_t sampleRate = 48000;
    };

    OfflineHost() = default;
    ~OfflineHost();
    OfflineHost(const OfflineHost&) = delete;
    OfflineHost& operator=(const OfflineHost&) = delete;

    // The DirectMIDI service is offered when directMidi.offered is set
    // before this.
    void Install(ServiceTable& io_services);

    int32_t version = 0x0A000000;
    DirectMidi directMidi;
    // Every status text and message token in order.
    std::vector<StatusText> statusTexts;
    std::vector<Token> tokens;
    // Live DirectMIDI registrations: handle and version.
    std::map<void*, int32_t> registrations;

    // The session that answers for a process (sessions attach themselves).
    void Attach(const void* i_process, OfflineSession* i_session);
    void Detach(const void* i_process);
    // Takes the oldest token waiting for the process; false when none.
    bool TakeToken(const void* i_process, Token& o_token);
    size_t PendingTokens(const void* i_process) const;
    // The status texts shown for one process.
    std::vector<std::string> StatusTextsOf(const void* i_process, int32_t i_kind) const;

private:
    static OfflineHost* Bound(void* i_host);
    static int32_t Gestalt(void* i_host, const void* i_process, uint32_t i_selector, int64_t* io_value);
    static void SetStatusText(void* i_host, const void* i_process, int32_t i_kind, const char* i_text);
    static int32_t GetVersion(void* i_host);
    static int16_t Dispatch(void* i_host, const void* i_process, const void* i_record, int32_t i_length);
    static int32_t Register(void* i_host, int32_t i_version, const void* i_process, void** o_handle);
    static int32_t Unregister(void* i_host, void* i_handle);
    static const ZvDirectMidiInterface* Interface(void* i_host, void* i_handle);
    static int32_t IsPlaying(void* i_context);
    static int64_t CurrentSample(void* i_context);
    static int32_t TickResolution(void* i_context);
    static int64_t SampleToTick(void* i_context, int64_t i_sample);

    void* m_context = nullptr;
    ZvDispatchTokenFn m_nextDispatch = nullptr;
    ZvDirectMidiInterface m_interface{};
    std::map<const void*, OfflineSession*> m_sessions;
    std::map<const void*, std::deque<Token>> m_pending;
    uintptr_t m_lastHandle = 0;
};

} // namespace hostsim
