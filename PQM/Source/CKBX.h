#pragma once
// The drum tool's plug-in object: declares the tool's 23 controls, reads its
// preferences, owns the trigger list and the replacement sample sets and
// hands both to its instance's render engine, turns the controls into
// settings of the list, the detector, the render engine and the sample sets,
// paces the engine's re-analysis on idle ticks, hears the process's closing
// steps and the selection's bounds, and answers the window's requests.
//
// The window hears only named messages (KbxMessages.h), through the shell,
// which drops them while no window is connected. A reply to a request is
// sent while the request is handled, so it reaches the window before the
// request's send returns.
#include <cstdint>
#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/CKbxError.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/Chunks/KbxSamplesChunk.h"
#include "PQM/Source/Engine/KbxSampleImport.h"
#include "PQM/Source/Chunks/SKbxSampleRecord.h"
#include "PQM/Source/Packages/SMemorySoundFile.h"
#include "PQM/Source/Engine/SSample.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

class CKBXAlgorithm;
class CKBXClipSource;
class CKBXCoreAlgorithm;
class IKbxEngineControls;
class IKbxSampleSets;
struct SKbxContext;

class CKBX : public CKelvoyPlugIn, private IKbxConversionObserver {
public:
    // What the object tells its shell it is: the shell keeps the code with
    // its last character replaced by the digit ('zeb0').
    static constexpr uint32_t c_identityCode = 0x7A656220u;  // 'zeb '
    static constexpr int32_t c_identityDigit = 0;
    // The "MIDI Note" control's default note: C1.
    static constexpr int32_t c_defaultMidiNote = 36;

    // Control indices (the whole list: KbxControlTable.h).
    enum : int32_t {
        e_sensitivity = e_kbxSensitivity,
        e_loudness = e_kbxLoudness,
        e_filtering = e_kbxFiltering,
        e_compression = e_kbxTriggerCompression,
        e_level = e_kbxTriggerLevel,
        e_minLength = e_kbxMinDetectionLength,  // seconds
        e_gate = e_kbxGate,
        e_progress = e_kbxProgressBar,  // the idle re-analysis's progress, 0..1
    };
    // Milliseconds of re-analysis per idle tick, and how long the gate must
    // rest before its change re-analyses.
    static constexpr int64_t c_idleSlice = 35;
    static constexpr int64_t c_gateRest = 500;
    static constexpr double c_maxGate = 10.0;

    // An object of its own, outside any process: a context of its own.
    CKBX();
    explicit CKBX(std::shared_ptr<SKbxContext> i_context);
    ~CKBX() override;

    // Declares the product and the controls (defaults from the preferences),
    // tells the window its view size and the expert strip, finds the
    // detector and the render engine among the instance's algorithm, hands
    // the engine the sets and the trigger list, publishes the model as the
    // most recent one, and has the shell deliver every control's current
    // value so that each handler runs with it.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    // Tells an opening editor the sample rate and, once the process has set
    // up its range, the range and the model's views again.
    void OnEditorAttached(bool i_attached) override;
    // Slices of the idle re-analysis, or its start once a gate change has
    // settled.
    void Idle(int64_t i_milliseconds) override;
    void OnControlChanged(int32_t i_controlIndex, QPluginControl* i_control, int32_t i_step) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;
    // The window's requests, tested in a fixed order; other names are
    // ignored, missing or mistyped entries read as their defaults.
    void HandleMessage(const IEpMessage& i_message) override;

    void EraseEventsInRange(int64_t i_start, int64_t i_end);
    void SendBounds(const ZebDataBounds& i_bounds);
    // ---- Sample import (CKBXSampleImport.cpp) ----
    // Imports the files into the set (clamped to 0 .. the used set count, so
    // files beyond the used sets start the next one); unless quiet, every
    // result other than success or a conversion is shown, and the set is
    // announced after the last file.
    void ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet);
    // One audio file from disk into a set; the last file of a batch
    // refreshes the set and sends "SampleAdded". Import codes: KbxSampleImport.h.
    CKbxError ImportSampleFile(const std::string& i_path, int32_t i_set, bool i_last);
    // One sound file of a package, decoded from memory into a staged sample
    // for the record's set with the record's offset; nothing reaches the sets
    // here. The memory file is released.
    struct SStagedSample {
        SSample sample;
        int32_t set = 0;
    };
    CKbxError LoadSampleFile(const std::string& i_path, const SKbxSampleRecord& i_record, const std::string& i_name,
                             SMemorySoundFile& io_memoryFile, std::vector<SStagedSample>& io_staged);
    // Reads the open file into the sample and converts it to the session
    // rate, telling the window about each converted channel and the progress.
    CKbxError ConvertSampleRate(SNDFILE* i_file, SF_INFO& io_info, SSample& io_sample);
    // The file dialog for "LoadSamples": several audio files into the set.
    CKbxError ChooseSampleFiles(int32_t i_set);
    // The session's sample rate, which imported samples are converted to.
    int32_t GetSessionRate();

    // ---- Sample packages (CKBXPackages.cpp) ----
    // "Export" (false: asks only when no package path is known) and
    // "ExportAs" (true: always asks).
    CKbxError ExportPackage(bool i_askForLocation);
    // Reads the package's archive and chunks and checks them; only then
    // does it replace the sets, the samples chunk map, the playback settings
    // and the package's chunk copies (*o_applied true). A sample entry that
    // is missing or does not decode is shown with its name and skipped.
    // Answers the last entry's result, or the refusal, which is shown.
    CKbxError ReadPackage(const std::string& i_path, bool* o_applied = nullptr);
    // "Import": the open dialog, then ReadPackage.
    CKbxError ImportPackage();

    // Moves the detector's new records into the trigger list.
    virtual void TakeDetectedEvents();
    virtual void DrawTimeline();
    virtual void DrawSliders();
    virtual void DrawLearn();
    virtual void RefreshSnapshots();
    // A host run starts: it takes the gate as it stands, so an earlier gate
    // change needs no re-analysis of its own.
    void OnAnalysisStarted() { m_lastGateChange = 0; }
    // The closing steps of an analysis run and of a learning run.
    virtual void OnAnalysisFinished();
    virtual void OnLearnFinished();
    // After a slice of the idle re-analysis: its end, or its progress.
    virtual void OnIdleAnalysisStep(bool i_finished);
    // Progress of a sample-rate conversion, 0..100.
    virtual void SendProgress(uint32_t i_percent);
    // Whether the loaded sample package still holds the current playback
    // settings and samples; false when it cannot tell.
    virtual bool IsPackageUnchanged();
    virtual void SetSamplesChunkMap(const KbxSamplesChunkMap& i_map) { m_samplesChunkMap = i_map; }
    virtual KbxSamplesChunkMap GetSamplesChunkMap() const { return m_samplesChunkMap; }
    // A modal stop alert with the text.
    virtual void ShowMessage(const std::string& i_text);

    // "-", "+" or "?" after the detector's polarity vote.
    void SendDetectedPolarity();
    void SendSampleAdded(int32_t i_set);
    // Starts the render engine's re-analysis of the captured audio from
    // memory; false without an engine or captured audio. The user's triggers
    // stay; the detected ones are replaced when it ends.
    bool StartIdleAnalysis();

    // The sample sets the controls, the samples chunk and the packages work
    // on: the instance's own unless others are connected here.
    void SetSampleSets(IKbxSampleSets* i_sets) { m_sampleSets = i_sets; }
    IKbxSampleSets* GetSampleSets() const { return m_sampleSets; }
    // The loaded samples as the samples chunk lists them.
    std::vector<SKbxLoadedSample> ListLoadedSamples() const;
    // The render engine's controls: those connected here, else the shell's
    // algorithm's own (null before it is attached or when it has none).
    void SetEngineControls(IKbxEngineControls* i_engine) { m_connectedEngine = i_engine; }
    IKbxEngineControls* GetEngineControls() const;

    // The loaded (or last written) package's chunks and path.
    void SetPackageChunks(std::vector<uint8_t> i_settings, std::vector<uint8_t> i_samples);
    const std::string& GetPackagePath() const { return m_packagePath; }

    CKbxEventManager& GetEventManager() { return m_events; }
    CKBXSamples& GetSamples() { return m_samples; }
    CKBXCoreAlgorithm* GetDetector() const { return m_detector; }
    CKBXAlgorithm* GetEngine() const { return m_renderEngine; }
    // Shell milliseconds of the last effective gate change; 0 = none pending.
    int64_t GetLastGateChange() const { return m_lastGateChange; }
    // The note the triggers are exported on.
    int32_t GetMidiNote() const { return m_midiNote; }
    // 0: the trigger list's range from the session start, 1: the selection.
    uint32_t GetMidiAlignment() const { return m_midiAlignment; }

    // What the process told the object so far.
    ZebDataBounds GetSentBounds() const { return m_sentBounds; }
    int32_t GetAnalysesFinished() const { return m_analysesFinished; }
    int32_t GetLearnsFinished() const { return m_learnsFinished; }
    struct SImport {
        std::vector<std::string> paths;
        int32_t set = -1;
        bool quiet = false;
    };
    const std::vector<SImport>& GetImports() const { return m_imports; }

private:
    void Send(const char* i_name);
    void SendDraw(const char* i_view);
    void ReadPreferences(SKbxControlPreferences& o_preferences, bool& o_warned);
    void WarnAboutHostVersion(bool i_warned);
    void OnSensitivityChanged(double i_value);
    void OnLoudnessChanged(double i_value);
    void OnCompressionChanged(double i_value);
    void OnLevelChanged(double i_value);
    void OnMinLengthChanged(double i_value);
    void OnMidiAlignmentChanged(int32_t i_step);
    void OnPhaseInvertChanged(int32_t i_step);
    // A playback control of the sample sets changed; true when the index is
    // one of them.
    bool OnSampleControlChanged(int32_t i_controlIndex, int32_t i_step);
    void ExportMidi(EpMessage<4096>& io_request);
    // A conversion's notices: "SRCFile" per channel, "SRC" for the progress.
    void OnConvertChannel(const std::string& i_name, bool i_stereo, int i_channel, int i_fileRate,
                          int i_sessionRate) override;
    void OnProgress(int i_percent) override;
    // Imports the files into one set; answers the last result worth
    // reporting.
    CKbxError ImportBatch(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet);

    std::shared_ptr<SKbxContext> m_context;
    CKBXCoreAlgorithm* m_detector = nullptr;
    CKBXAlgorithm* m_renderEngine = nullptr;
    IKbxEngineControls* m_connectedEngine = nullptr;  // not owned; null: the algorithm's own
    int64_t m_lastGateChange = 0;
    uint32_t m_midiAlignment = 0;
    CKbxEventManager m_events;
    CKBXSamples m_samples;
    IKbxSampleSets* m_sampleSets = &m_samples;
    std::unique_ptr<CKBXClipSource> m_clipSource;
    KbxSamplesChunkMap m_samplesChunkMap;
    std::vector<uint8_t> m_packageSettingsChunk;
    std::vector<uint8_t> m_packageSamplesChunk;
    std::string m_packagePath;
    int32_t m_midiNote = c_defaultMidiNote;
    ZebDataBounds m_sentBounds;
    bool m_boundsSent = false;
    int32_t m_analysesFinished = 0;
    int32_t m_learnsFinished = 0;
    std::vector<SImport> m_imports;
};
