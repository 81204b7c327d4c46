/*
 * Answers a bundle's offline service calls on behalf of one host object. Install binds the object
 * to the service table's address and adds static functions to the table; each of those gets the
 * object back through Bound before touching its state. Selection queries are passed to the session
 * attached for the process, while analysis and preview tokens are logged and queued until
 * TakeToken collects them. The DirectMIDI callbacks take another path: their context is the object
 * itself.
 */
#include "HostSim/OfflineHost.h"

#include <cstring>

#include "HostABI/AudioSuiteServices.h"
#include "HostABI/FourCC.h"
#include "HostSim/OfflineSession.h"
#include "HostSim/ServiceRegistry.h"
#include "HostSim/ServiceTable.h"

namespace hostsim {

namespace {

constexpr uint32_t c_setValue = zovud::FourCC("SETV");
constexpr uint32_t c_analyse = zovud::FourCC("ANAL");
constexpr uint32_t c_preview = zovud::FourCC("PREV");

// Builds the word least significant byte first, one byte at a time, so the offset needs no
// alignment; offset 38 in a token record is not a multiple of four.
uint32_t WordAt(const uint8_t* i_at)
{
    return uint32_t(i_at[0]) | (uint32_t(i_at[1]) << 8) | (uint32_t(i_at[2]) << 16) | (uint32_t(i_at[3]) << 24);
}

} // namespace

OfflineHost::~OfflineHost()
{
    // After this Bound no longer finds the object, and the services answer as they do without a
    // host.
    ServiceRegistry<OfflineHost>::Unbind(m_context, this);
}

void OfflineHost::Install(ServiceTable& io_services)
{
    m_context = &io_services;
    ServiceRegistry<OfflineHost>::Bind(m_context, this);
    // The dispatcher already in the table is fetched before this object's own is added under the
    // same name, so that foreign tokens can be passed on to it.
    m_nextDispatch = reinterpret_cast<ZvDispatchTokenFn>(io_services.Find(ZV_SERVICE_DISPATCH_TOKEN));
    // On a table that already holds this dispatcher, keeping it as the next one would make
    // Dispatch call itself without end.
    if (m_nextDispatch == &Dispatch)
        m_nextDispatch = nullptr;
    // The first field is the context the callbacks cast straight back to OfflineHost, so this
    // object must stay at its address while a bundle holds the interface.
    m_interface = ZvDirectMidiInterface{this,    &IsPlaying, &CurrentSample, &TickResolution, &SampleToTick,
                                         nullptr, nullptr,    nullptr,        nullptr,       nullptr};
    io_services.AddFunction(ZV_SERVICE_AUDIOSUITE_GESTALT, &Gestalt);
    io_services.AddFunction(ZV_SERVICE_SET_STATUS_TEXT, &SetStatusText);
    io_services.AddFunction(ZV_SERVICE_GET_HOST_VERSION, &GetVersion);
    io_services.AddFunction(ZV_SERVICE_DISPATCH_TOKEN, &Dispatch);
    if (!directMidi.offered)
        return;
    io_services.AddFunction(ZV_SERVICE_REGISTER_DIRECT_MIDI, &Register);
    io_services.AddFunction(ZV_SERVICE_UNREGISTER_DIRECT_MIDI, &Unregister);
    io_services.AddFunction(ZV_SERVICE_GET_DIRECT_MIDI_INTERFACE, &Interface);
}

OfflineHost* OfflineHost::Bound(void* i_host)
{
    return ServiceRegistry<OfflineHost>::Find(i_host);
}

void OfflineHost::Attach(const void* i_process, OfflineSession* i_session)
{
    m_sessions[i_process] = i_session;
}

// Drops the tokens still waiting as well, so a later process at the same address does not inherit
// them.
void OfflineHost::Detach(const void* i_process)
{
    m_sessions.erase(i_process);
    m_pending.erase(i_process);
}

bool OfflineHost::TakeToken(const void* i_process, Token& o_token)
{
    const auto it = m_pending.find(i_process);
    if (it == m_pending.end() || it->second.empty())
        return false;
    o_token = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

size_t OfflineHost::PendingTokens(const void* i_process) const
{
    const auto it = m_pending.find(i_process);
    return it == m_pending.end() ? 0 : it->second.size();
}

std::vector<std::string> OfflineHost::StatusTextsOf(const void* i_process, int32_t i_kind) const
{
    std::vector<std::string> texts;
    for (const StatusText& shown : statusTexts)
        if (shown.process == i_process && shown.kind == i_kind)
            texts.push_back(shown.text);
    return texts;
}

int32_t OfflineHost::Gestalt(void* i_host, const void* i_process, uint32_t i_selector, int64_t* io_value)
{
    OfflineHost* host = Bound(i_host);
    if (!host || !io_value)
        return ZV_GESTALT_NO_ANSWER;
    // A process without an attached session gets the same no-answer code as an unknown selector.
    const auto it = host->m_sessions.find(i_process);
    return it == host->m_sessions.end() ? ZV_GESTALT_NO_ANSWER : it->second->Answer(i_selector, io_value);
}

void OfflineHost::SetStatusText(void* i_host, const void* i_process, int32_t i_kind, const char* i_text)
{
    if (OfflineHost* host = Bound(i_host))
        host->statusTexts.push_back(StatusText{i_process, i_kind, i_text ? i_text : ""});
}

int32_t OfflineHost::GetVersion(void* i_host)
{
    const OfflineHost* host = Bound(i_host);
    return host ? host->version : 0;
}

int16_t OfflineHost::Dispatch(void* i_host, const void* i_process, const void* i_record, int32_t i_length)
{
    OfflineHost* host = Bound(i_host);
    if (!host || !i_record || i_length < 0)
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(i_record);
    // 38 bytes is the shortest record accepted, which also keeps the reads of bytes 4 to 11 inside
    // it.
    const bool message = i_length >= 38 && WordAt(bytes + 4) == c_setValue &&
                         (WordAt(bytes + 8) == c_analyse || WordAt(bytes + 8) == c_preview);
    if (!message)
        return host->m_nextDispatch ? host->m_nextDispatch(i_host, i_process, i_record, i_length) : int16_t(-1);
    Token token;
    token.process = i_process;
    token.attribute = WordAt(bytes + 8);
    // The preview value occupies bytes 38 to 41, so it is read only from records of 42 bytes or
    // more; a shorter preview record counts as 0, a stop.
    token.value = token.attribute == c_preview && i_length >= 42 ? int32_t(WordAt(bytes + 38)) : 0;
    token.bytes.assign(bytes, bytes + i_length);
    // The log gets a copy first, because the next line moves the token into the queue. The log
    // keeps its entry after TakeToken has removed the queued one.
    host->tokens.push_back(token);
    host->m_pending[i_process].push_back(std::move(token));
    return 0;
}

int32_t OfflineHost::Register(void* i_host, int32_t i_version, const void*, void** o_handle)
{
    OfflineHost* host = Bound(i_host);
    if (!host || !host->directMidi.offered)
        return -1;
    if (i_version < 1 || i_version > host->directMidi.highestVersion || !o_handle)
        return 0x0001;
    // Handles are a running count rather than real addresses. It is raised before use, so the
    // first handle is 1 and not null.
    void* handle = reinterpret_cast<void*>(++host->m_lastHandle);
    host->registrations[handle] = i_version;
    *o_handle = handle;
    return 0;
}

int32_t OfflineHost::Unregister(void* i_host, void* i_handle)
{
    OfflineHost* host = Bound(i_host);
    // erase reports how many registrations it removed, so an unknown handle, or one already
    // unregistered, gives -1.
    if (!host || host->registrations.erase(i_handle) == 0)
        return -1;
    return 0;
}

const ZvDirectMidiInterface* OfflineHost::Interface(void* i_host, void* i_handle)
{
    OfflineHost* host = Bound(i_host);
    if (!host || !host->directMidi.givesInterface || host->registrations.count(i_handle) == 0)
        return nullptr;
    return &host->m_interface;
}

int32_t OfflineHost::IsPlaying(void* i_context)
{
    return static_cast<OfflineHost*>(i_context)->directMidi.playing ? 1 : 0;
}

int64_t OfflineHost::CurrentSample(void* i_context)
{
    return static_cast<OfflineHost*>(i_context)->directMidi.currentSample;
}

int32_t OfflineHost::TickResolution(void* i_context)
{
    return static_cast<OfflineHost*>(i_context)->directMidi.tickResolution;
}

// Multiplies before dividing and drops the fraction: with the defaults 24000 samples give 24000 *
// 1920 / 48000 = 960 ticks, and 24 samples give 0. A sample rate of zero or less answers 0 instead
// of dividing by it.
int64_t OfflineHost::SampleToTick(void* i_context, int64_t i_sample)
{
    const DirectMidi& midi = static_cast<OfflineHost*>(i_context)->directMidi;
    return midi.sampleRate > 0 ? i_sample * midi.ticksPerSecond / midi.sampleRate : 0;
}

} // namespace hostsim
