#pragma once
// The drum tool's process: turns the host's offline passes into the tool's
// four states, asks the host for the analysis passes one after another and
// shows their progress, feeds the host's buffers to the detector, the render
// or an audition, reads the selection from the host, exports the included
// triggers as a MIDI file and takes audio files dropped on the window. Its
// connector offers this to the instance's algorithm, plug-in object and
// window.
//
// The audition request and playback records are shared between the buffer
// processing and the window's and idle calls, which the host may make on
// another thread: each has its own lock, and no code holds both. An
// audition plays the process's own copy of the source's range, taken when it
// is asked for, so a view or sample that goes while it sounds takes nothing
// from under the playback.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostLibrary/ChunkDataParser.h"
#include "PQM/Source/CCriticalSection.h"
#include "PQM/Source/Midi/CDirectMidiClient.h"
#include "PQM/Source/CKBXAS.h"
#include "PQM/Source/Midi/CMidiFile.h"
#include "PQM/Source/IConnectorHack.h"
#include "PQM/Source/Chunks/KbxSamplesChunk.h"

class CKBXAlgorithm;

class CKBXAudioSuite : public CKBXAS, public IConnectorHack {
public:
    enum EState : uint32_t { e_selection = 0, e_analysis = 1, e_render = 2, e_preview = 3 };
    enum EAnalysisMode : uint32_t { e_learn = 1, e_analyse = 2 };

    static constexpr int32_t c_statusTextKind = 6;
    static constexpr int32_t c_analysisPasses = 4;
    static constexpr int32_t c_directMidiVersion = 7;
    static constexpr int32_t c_maxChannels = 8;
    // Ticks (1/60 s) between noticing that an audition ended and stopping
    // the preview.
    static constexpr uint32_t c_stopDelayTicks = 30;
    static constexpr int32_t c_noDirectMidiInterface = -490489;
    static constexpr int32_t c_busy = -9163;
    static constexpr int32_t c_fileNotFound = -43;
    static constexpr int32_t c_pathTooLong = -2110;
    static constexpr size_t c_maxPathBytes = 1024;
    // The longest audition copied, in frames; a longer range plays its start.
    static constexpr int64_t c_maxAuditionFrames = int64_t(1) << 22;
    static constexpr const char* c_suffix = " HPX";
    static constexpr const char* c_noSelectionAlert =
        "To use the HPX audition feature, a selection must exist in the Pro Tools timeline.";

    CKBXAudioSuite();
    ~CKBXAudioSuite() override;

    // ---- The host library's calls ----
    // The adapter's initialisation, then the DirectMIDI registration and the
    // rate-dependent values.
    int32_t InitializeEffect() override;
    virtual int32_t ReleaseResources();
    void SetViewPort(ZvWindowPort* i_port) override;
    // Start (non-zero) and end (0) of a host pass over the selection.
    int32_t SetBypass(int32_t i_flag) override;
    int32_t ProcessAudioSuite(int32_t i_unused) override;
    int32_t InitOutputBounds() override;
    // The library's idle, then the timing of an audition's stop.
    void Idle(uint32_t i_tick) override;
    int32_t SetSessionFolder(const char* i_path) override;
    // Appends " HPX" when it fits the host's buffer of i_capacity bytes;
    // leaves the name alone otherwise.
    int32_t AppendNameSuffix(char* io_name, int32_t i_capacity) override;
    int32_t QueryBusy() override;
    int32_t DragEnter(bool* o_accept) override;
    int32_t DragFile(int32_t i_code, const char* i_file, bool* o_accepted) override;
    int32_t DragDrop(int32_t i_first, int32_t i_second) override;

    // ---- State chunks (CKBXAudioSuiteChunks.cpp) ----
    // 'elck' holds the detection settings as the trigger list's absolute
    // thresholds and turns them back into positions in the range analysed
    // when it is restored or compared. 'sctl' (the four sample-playback
    // controls) and 'smps' (the loaded samples) are built and taken only
    // through the connector. A chunk that does not read whole is refused
    // with its reason and changes nothing.
    int32_t GetChunkSize(uint32_t i_id, uint32_t* o_size) override;
    int32_t GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity) override;
    int32_t SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available) override;
    int32_t CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches) override;
    // Every control's value, the detection settings as thresholds.
    void FillChunkParser() override;

    // ---- IConnectorHack ----
    ZebDataBounds GetBounds() override { return ZebDataBounds{m_selectionStart, m_selectionEnd}; }
    int32_t StartAnalysis(uint32_t i_mode) override;
    bool ExportMidiFile(const std::string& i_path, bool i_emptyFile, uint32_t i_alignment) override;
    int32_t SetControlPublished(QPluginControl* i_control, bool i_published) override;
    void Audition(IZebDataSource* i_source, const ZebDataBounds& i_range) override;
    ZvWindowPort* GetWindow() override { return m_window; }
    void GetWindowOffset(int* o_x, int* o_y) override;
    const char* GetSessionFolder() override { return m_sessionFolder.c_str(); }
    int64_t GetPlayPosition() override;
    bool WereSettingsRestored() override { return m_settingsRestored; }
    void ClearSettingsRestored() override { m_settingsRestored = false; }
    void StopPreview(bool i_clearAudition) override;
    bool IsPreviewing() override { return GetPassMode() == ZV_PASS_MODE_PREVIEW; }
    void GetSelection(const char* i_label, int64_t* o_a, int64_t* o_b, int64_t* o_c) override;
    bool SetChunkPair(const SKbxChunkPair& i_pair) override;
    bool ApplyChunkPair(const SKbxChunkPair& i_pair) override;
    int32_t GetSettingsChunkSize(uint32_t i_type, int64_t* o_size) override;
    int32_t GetSettingsChunk(uint32_t i_type, void* o_buffer, bool i_toPlugIn) override;
    bool SetChunkFromPair(uint32_t i_type, const SKbxChunkPair& i_pair) override;
    int32_t CompareSettingsChunk(uint32_t i_type, const void* i_chunk, bool* o_equal) override;
    int64_t GetChunkSizeInPair(uint32_t i_type, const SKbxChunkPair& i_pair) override;
    const void* FindChunkInPair(uint32_t i_type, const SKbxChunkPair& i_pair) override;

    // Shows "Analysis Pass p of 4" and asks the host for the pass; answers
    // the token dispatcher's status.
    int32_t ShowAnalysisProgress();

    uint32_t GetState() const { return m_state; }
    uint32_t GetAnalysisMode() const { return m_analysisMode; }
    int64_t GetSelectionLength() const { return m_selectionLength; }
    bool IsAuditionActive() const { return m_auditionActive; }
    int32_t GetRecheckInterval() const { return m_recheckInterval; }
    const CDirectMidiClient& GetDirectMidi() const { return m_directMidi; }
    CMidiFile& GetTempoHolder() { return m_midiFile; }
    const std::vector<std::string>& GetDroppedPaths() const { return m_droppedPaths; }
    void SetSettingsRestored() { m_settingsRestored = true; }

private:
    // Two channels of an audition's range, read once from its source.
    struct SAuditionAudio {
        std::vector<float> channels[2];
    };
    struct SAuditionRequest {
        std::shared_ptr<const SAuditionAudio> audio;
    };
    struct SAuditionPlayback {
        std::shared_ptr<const SAuditionAudio> audio;
        int64_t position = 0;
        int64_t end = 0;
    };

    CKBXAlgorithm* Algorithm() const;
    // Steps of the four sample-playback controls, in the settings chunk's
    // order.
    std::array<int32_t, 4> PlaybackSteps();
    // Sets the stored steps through the host's user-edit path.
    void ApplyPlaybackSteps(const std::array<std::optional<int32_t>, 4>& i_steps);
    // The loaded samples, none without a plug-in object.
    std::vector<SKbxLoadedSample> LoadedSamples() const;
    int32_t CompareSamples(bool* o_matches);
    // Posts a 'SETV' message token of this process to the host.
    int32_t PostToken(uint32_t i_attribute, const int32_t* i_value);
    // Writes the audition (or silence) into the pass's outputs.
    int32_t PlayAudition();
    // Takes the latest audition request into the playback record.
    void TakeAuditionRequest();

    CCriticalSection m_requestLock;
    CCriticalSection m_playbackLock;
    uint32_t m_pendingCount = 0;
    SAuditionRequest m_pending;
    SAuditionPlayback m_playback;
    // Audio the playback let go of, freed by the window's and idle calls
    // rather than inside the buffer processing.
    std::shared_ptr<const SAuditionAudio> m_retired;
    uint32_t m_stopStamp = 0;
    bool m_auditionActive = false;
    int32_t m_recheckInterval = 0;
    CDirectMidiClient m_directMidi;
    CMidiFile m_midiFile;
    int64_t m_selectionStart = 0;
    int64_t m_selectionEnd = 0;
    int64_t m_selectionLength = 0;
    ZvWindowPort* m_window = nullptr;
    float m_windowOffsetX = 0.0f;
    float m_windowOffsetY = 0.0f;
    std::string m_sessionFolder;
    uint32_t m_analysisMode = 0;
    bool m_settingsRestored = false;
    ChunkDataParser m_settingsParser;
    uint32_t m_state = e_selection;
    int64_t m_dropCode = -1;
    std::vector<std::string> m_droppedPaths;
};
