/*
 * Plays the workstation's part in offline processing of a track held in memory. SetTrack or
 * LoadTrack supplies the audio, Select fixes the range and its handles, and RunPass connects the
 * instance and feeds it that range in deliveries, keeping a PassRecord of each pass. Idle drives
 * passes from the other side, by running those the process asked for through tokens queued in the
 * OfflineHost. Positions are sample indexes into the track, and the handles are clipped to it.
 */
#include "HostSim/OfflineSession.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

#include "HostABI/AudioEntries.h"
#include "HostABI/AudioSuiteEntries.h"
#include "HostABI/AudioSuiteServices.h"
#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/OfflineHost.h"

namespace hostsim {

using zovud::FourCC;

OfflineSession::OfflineSession(Host& io_host, OfflineHost& io_offline, Instance& io_instance)
    : m_host(io_host), m_offline(io_offline), m_instance(io_instance), m_process(io_instance.Handle())
{
    // From here the OfflineHost can call Answer on this object, so the session must stay in place
    // until its destructor detaches it, and the OfflineHost must outlive it.
    m_offline.Attach(m_process, this);
}

OfflineSession::~OfflineSession()
{
    m_offline.Detach(m_process);
}

// Lengths are checked before anything is changed, so a refused track leaves the old one and its
// selection in place. A new track clears the selection, since old positions could lie past its
// end; call Select before running a pass.
void OfflineSession::SetTrack(Channels i_audio, int64_t i_timelineStart)
{
    const size_t length = i_audio.empty() ? 0 : i_audio.front().size();
    for (const auto& channel : i_audio)
        if (channel.size() != length)
            throw HostError("the track's channels differ in length");
    m_track = std::move(i_audio);
    m_timelineStart = i_timelineStart;
    m_start = m_end = m_connectionStart = m_connectionEnd = 0;
}

void OfflineSession::LoadTrack(const std::string& i_path, int64_t i_timelineStart)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (!file)
        throw HostError("cannot read " + i_path + ": " + sf_strerror(nullptr));
    std::vector<float> frames(size_t(std::max<sf_count_t>(info.frames, 0)) * size_t(std::max(info.channels, 1)));
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // Sized by the frames actually read, which can be fewer than the header announced.
    Channels audio(size_t(std::max(info.channels, 1)), std::vector<float>(size_t(std::max<sf_count_t>(read, 0))));
    for (size_t f = 0; f < audio.front().size(); ++f)
        for (size_t c = 0; c < audio.size(); ++c)
            audio[c][f] = frames[f * audio.size() + c];
    SetTrack(std::move(audio), i_timelineStart);
}

// Clamps instead of refusing, so that the connection range always encloses the selection and stays
// inside the track. On a track of 1000 samples, selecting 900 to 1200 with handles of 200 and 50
// gives a selection of 900 to 1000 and a connection of 700 to 1000. Deliver relies on these bounds
// when it points into the track.
int32_t OfflineSession::Select(int64_t i_start, int64_t i_end, int64_t i_leftHandle, int64_t i_rightHandle)
{
    const int64_t length = m_track.empty() ? 0 : int64_t(m_track.front().size());
    m_start = std::clamp<int64_t>(i_start, 0, length);
    m_end = std::clamp<int64_t>(i_end, m_start, length);
    m_connectionStart = std::max<int64_t>(m_start - std::max<int64_t>(i_leftHandle, 0), 0);
    m_connectionEnd = std::min<int64_t>(m_end + std::max<int64_t>(i_rightHandle, 0), length);
    return Connect();
}

int32_t OfflineSession::Answer(uint32_t i_selector, int64_t* io_value) const
{
    if (i_selector == FourCC("gash"))
        *io_value = m_start;
    else if (i_selector == FourCC("galh"))
        *io_value = m_start - m_connectionStart;
    else if (i_selector == FourCC("garh"))
        *io_value = m_connectionEnd - m_end;
    else if (i_selector == FourCC("sstg") && m_answersTimelineStart)
        *io_value = m_timelineStart + m_start;
    else
        return ZV_GESTALT_NO_ANSWER;
    return 0;
}

// Every input is given the same range, handles included. The output ranges are only storage for
// the call; they are dropped on return, and just the status is passed on.
int32_t OfflineSession::Connect()
{
    const auto connect = m_instance.Bundle().Require<ZvInitOutputBoundsFn>(ZV_ENTRY_INIT_OUTPUT_BOUNDS);
    std::vector<ZvConnectionRange> inputs(size_t(std::max(m_instance.NumInputs(), 0)),
                                          ZvConnectionRange{m_connectionStart, m_connectionEnd});
    std::vector<ZvConnectionRange> outputs(size_t(std::max(m_instance.NumOutputs(), 0)));
    return connect(m_instance.Handle(), inputs.data(), int32_t(inputs.size()), outputs.data(),
                   int32_t(outputs.size()));
}

// The pass mode is set before connecting, and bypass is switched on just around the delivery. A
// failure in these first steps returns before a record is made, so m_passes holds only passes that
// reached Deliver.
int32_t OfflineSession::RunPass(PassKind i_kind)
{
    const LoadedBundle& bundle = m_instance.Bundle();
    const int32_t mode = i_kind == PassKind::e_preview ? ZV_PASS_MODE_PREVIEW : ZV_PASS_MODE_NORMAL;
    if (const int32_t status = bundle.Require<ZvSetPassModeFn>(ZV_ENTRY_SET_PASS_MODE)(m_instance.Handle(), mode))
        return status;
    if (const int32_t status = Connect())
        return status;
    if (const int32_t status = SetBypass(m_instance, true))
        return status;
    PassRecord record{i_kind, 0, {}};
    const int32_t delivered = Deliver(i_kind, record);
    // Switched back even when the delivery returned an error. The record is kept in that case too,
    // with the frames handled so far, and the delivery's status takes precedence over this one.
    const int32_t ended = SetBypass(m_instance, false);
    m_passes.push_back(std::move(record));
    return delivered ? delivered : ended;
}

int32_t OfflineSession::Deliver(PassKind i_kind, PassRecord& io_record)
{
    const auto run = m_instance.Bundle().Require<ZvRunAudioSuiteFn>(ZV_ENTRY_RUN_AUDIOSUITE);
    const size_t length = size_t(m_connectionEnd - m_connectionStart);
    // A delivery size of zero or less means the whole stretch in one go. A stretch of 1000 with
    // deliveries of 400 runs as 400, 400 and 200. An empty stretch makes no calls and succeeds.
    const size_t delivery = m_delivery > 0 ? size_t(m_delivery) : std::max<size_t>(length, 1);
    const size_t outputs = size_t(std::max(m_instance.NumOutputs(), 0));
    // With a sink one delivery's output at a time, else the whole stretch.
    if (m_sink)
        io_record.output.assign(outputs, std::vector<float>(std::min(delivery, std::max<size_t>(length, 1)), 0.0f));
    else
        io_record.output.assign(outputs, std::vector<float>(length, 0.0f));
    // Inputs past the track's channels are silent.
    const size_t inputs = size_t(std::max(m_instance.NumInputs(), 0));
    // One buffer serves all the surplus inputs, and it is as long as the longest delivery.
    const std::vector<float> silence(inputs > m_track.size() ? std::min(delivery, length) : 0, 0.0f);
    std::vector<const float*> in(inputs);
    std::vector<float*> out(outputs);
    for (size_t start = 0; start < length; start += delivery) {
        const int32_t frames = int32_t(std::min(delivery, length - start));
        for (size_t c = 0; c < inputs; ++c)
            in[c] = c < m_track.size() ? m_track[c].data() + m_connectionStart + start : silence.data();
        for (size_t c = 0; c < outputs; ++c) {
            // With a sink the same buffer is used for each delivery, so it is cleared to keep the
            // previous delivery's samples out of this one.
            if (m_sink)
                std::fill_n(io_record.output[c].begin(), frames, 0.0f);
            out[c] = io_record.output[c].data() + (m_sink ? 0 : start);
        }
        int32_t handled = 0;
        // An analysis pass hands each delivery to the analysis first, then
        // to the processing, whose outputs carry any audition.
        if (i_kind == PassKind::e_analysis) {
            if (const int32_t status = run(m_instance.Handle(), ZV_PASS_ANALYZE, in.data(), int32_t(in.size()),
                                           out.data(), int32_t(out.size()), frames, &handled))
                return status;
        }
        if (const int32_t status = run(m_instance.Handle(), ZV_PASS_PROCESS, in.data(), int32_t(in.size()),
                                       out.data(), int32_t(out.size()), frames, &handled))
            return status;
        // Added once per delivery, after the processing call, so an analysis pass does not count
        // its frames twice.
        io_record.frames += handled;
        // The pointers lead into buffers that the next delivery overwrites, so a sink must copy
        // whatever it wants to keep.
        if (m_sink)
            m_sink(i_kind, out, frames);
    }
    // The sink has already been given the audio, so the record keeps only the kind and the frame
    // count.
    if (m_sink)
        io_record.output.clear();
    return 0;
}

// Each tick runs the waiting passes first and idles the instance afterwards, so a token posted
// during that idle call waits for the next tick, or for the next call when this was the last one.
void OfflineSession::Idle(int32_t i_ticks)
{
    for (int32_t i = 0; i < i_ticks; ++i) {
        // Only what was asked before this tick: a pass that asks for the
        // next one is answered on the next tick.
        size_t waiting = m_offline.PendingTokens(m_instance.Handle());
        OfflineHost::Token token;
        while (waiting-- > 0 && m_offline.TakeToken(m_instance.Handle(), token)) {
            if (token.attribute == FourCC("ANAL")) {
                Check(RunPass(PassKind::e_analysis), "analysis pass");
            } else if (token.value != 0) {
                // Set before the pass runs and left on after it; the flag goes off here only when
                // a preview token with value 0 arrives.
                m_previewing = true;
                Check(RunPass(PassKind::e_preview), "preview pass");
            } else {
                m_previewing = false;
                ++m_previewStops;
            }
        }
        m_host.Idle(m_instance, 1);
    }
}

int32_t OfflineSession::SetSessionFolder(const std::string& i_path)
{
    return m_instance.Bundle().Require<ZvSetSessionFolderFn>(ZV_ENTRY_SET_SESSION_FOLDER)(m_instance.Handle(),
                                                                                         i_path.c_str());
}

int32_t OfflineSession::AppendNameSuffix(std::string& io_name, int32_t i_capacity)
{
    if (i_capacity < 1)
        throw HostError("a name buffer holds at least one byte");
    // Eight marker bytes follow the capacity the bundle is told about. With a capacity of 32 the
    // buffer has 40 bytes, the name fills at most 31 plus its terminator, and bytes 32 to 39 must
    // still be '#' after the call.
    std::vector<char> buffer(size_t(i_capacity) + 8, '#');
    const size_t copied = std::min(io_name.size(), size_t(i_capacity) - 1);
    std::memcpy(buffer.data(), io_name.data(), copied);
    buffer[copied] = '\0';
    const int32_t status = m_instance.Bundle().Require<ZvAppendNameSuffixFn>(ZV_ENTRY_APPEND_NAME_SUFFIX)(
        m_instance.Handle(), buffer.data(), i_capacity);
    // The bytes past the host's buffer must be as the host left them.
    for (size_t i = size_t(i_capacity); i < buffer.size(); ++i)
        if (buffer[i] != '#')
            throw HostError("the bundle wrote past the name buffer");
    // strnlen stops at the capacity, so a result without a terminator cannot pull the marker bytes
    // into the name. The name is taken over whatever the status says.
    io_name.assign(buffer.data(), strnlen(buffer.data(), size_t(i_capacity)));
    return status;
}

int32_t OfflineSession::QueryBusy(int32_t* o_code)
{
    return m_instance.Bundle().Require<ZvQueryBusyFn>(ZV_ENTRY_QUERY_BUSY)(m_instance.Handle(), o_code);
}

// Follows a drag in order: enter, one call per file, then the drop call. A failing enter ends it
// at once, with *o_accepted left unwritten.
int32_t OfflineSession::DropFiles(const std::vector<std::string>& i_paths, bool i_drop, int32_t* o_accepted)
{
    const LoadedBundle& bundle = m_instance.Bundle();
    int32_t accept = 0;
    if (const int32_t status = bundle.Require<ZvDragEnterFn>(ZV_ENTRY_DRAG_ENTER)(m_instance.Handle(), &accept))
        return status;
    int32_t taken = 0;
    int32_t first = 0;
    // When the instance declines the drag no file is offered, but the closing drop call is still
    // made.
    if (accept)
        for (const std::string& path : i_paths) {
            int32_t accepted = 0;
            const int32_t status =
                bundle.Require<ZvDragFileFn>(ZV_ENTRY_DRAG_FILE)(m_instance.Handle(), 0, path.c_str(), &accepted);
            // A file that fails does not stop the others; the first failure is remembered and
            // returned in preference to the drop call's status.
            if (status != 0 && first == 0)
                first = status;
            taken += accepted;
        }
    if (o_accepted)
        *o_accepted = taken;
    const int32_t drop = i_drop ? 1 : 0;
    const int32_t status = bundle.Require<ZvDragDropFn>(ZV_ENTRY_DRAG_DROP)(m_instance.Handle(), drop, drop);
    return first ? first : status;
}

} // namespace hostsim
