#pragma once
// One offline instance on a track, as the workstation runs it: the track's
// audio (from memory or an audio file) placed on the session's time axis,
// a selection on it with the handles the host delivers around it, and the
// host's passes over that stretch: analysis passes (each delivery analysed,
// then processed into silent or auditioned outputs), render passes and
// previews. The process's 'ANAL' and 'PREV' tokens are pumped on idle: each
// idle tick first runs the passes asked for before the tick, then the
// bundle's idle.
//
// Each pass: the pass mode word, the connected ranges (InitOutputBounds),
// the start of the pass, the deliveries, the end of the pass. The ranges are
// also connected whenever the selection changes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostSim/AudioRender.h"

namespace hostsim {

class Host;
class Instance;
class OfflineHost;

// A session goes before its instance.
class OfflineSession {
public:
    enum class PassKind { e_analysis, e_render, e_preview };
    struct PassRecord {
        PassKind kind;
        int64_t frames = 0;
        Channels output;  // the pass's output over the connected stretch
    };

    OfflineSession(Host& io_host, OfflineHost& io_offline, Instance& io_instance);
    ~OfflineSession();
    OfflineSession(const OfflineSession&) = delete;
    OfflineSession& operator=(const OfflineSession&) = delete;

    // The track: its audio and where its first sample lies on the session's
    // time axis. Throws HostError for a file that cannot be read.
    void SetTrack(Channels i_audio, int64_t i_timelineStart = 0);
    void LoadTrack(const std::string& i_path, int64_t i_timelineStart = 0);
    // Selects [start, end) of the track with up to i_leftHandle and
    // i_rightHandle samples around it (as many as the track has); answers
    // the bundle's status of connecting it.
    int32_t Select(int64_t i_start, int64_t i_end, int64_t i_leftHandle = 0, int64_t i_rightHandle = 0);
    // Whether the host answers 'sstg'.
    void AnswerTimelineStart(bool i_answer) { m_answersTimelineStart = i_answer; }
    // Frames per delivery of a pass (the whole stretch at once when 0).
    void SetDelivery(int32_t i_frames) { m_delivery = i_frames; }
    // Each delivery's output, handed over as it is made: with a sink the
    // passes keep no output of their own (PassRecord::output stays empty),
    // so memory does not grow with the stretch.
    using OutputSink = std::function<void(PassKind, const std::vector<float*>& i_outputs, int32_t i_frames)>;
    void SetOutputSink(OutputSink i_sink) { m_sink = std::move(i_sink); }
    // The track's audio as set.
    const Channels& Track() const { return m_track; }

    // The delivered stretch: the selection with its handles, on the track.
    int64_t ConnectionStart() const { return m_connectionStart; }
    int64_t ConnectionEnd() const { return m_connectionEnd; }
    // The host's answer for a selector, or -9099.
    int32_t Answer(uint32_t i_selector, int64_t* io_value) const;

    // One pass over the connected stretch; answers the first failing status.
    int32_t RunPass(PassKind i_kind);
    // i_ticks idle ticks: the passes asked for, then the bundle's idle.
    void Idle(int32_t i_ticks = 1);

    const std::vector<PassRecord>& Passes() const { return m_passes; }
    bool IsPreviewing() const { return m_previewing; }
    int32_t PreviewStops() const { return m_previewStops; }

    // The host's other hooks; each answers the bundle's status.
    int32_t SetSessionFolder(const std::string& i_path);
    // The name as the host shows it, in a buffer of i_capacity bytes.
    int32_t AppendNameSuffix(std::string& io_name, int32_t i_capacity);
    int32_t QueryBusy(int32_t* o_code);
    // A drag of files onto the window and its drop (i_drop false: the drag
    // left without one); *o_accepted counts the files taken.
    int32_t DropFiles(const std::vector<std::string>& i_paths, bool i_drop, int32_t* o_accepted);

    Instance& GetInstance() { return m_instance; }

private:
    int32_t Connect();
    int32_t Deliver(PassKind i_kind, PassRecord& io_record);

    Host& m_host;
    OfflineHost& m_offline;
    Instance& m_instance;
    const void* m_process;  // the instance's handle, which the host's answers go by
    Channels m_track;
    int64_t m_timelineStart = 0;
    int64_t m_start = 0;
    int64_t m_end = 0;
    int64_t m_connectionStart = 0;
    int64_t m_connectionEnd = 0;
    bool m_answersTimelineStart = true;
    int32_t m_delivery = 1024;
    OutputSink m_sink;
    std::vector<PassRecord> m_passes;
    bool m_previewing = false;
    int32_t m_previewStops = 0;
};

} // namespace hostsim
