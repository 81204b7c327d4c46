#pragma once
// The drum tool's plug-in object: owns the trigger list and the replacement
// sample sets and hands both to its instance's render engine, paces the
// engine's re-analysis on idle ticks, turns the detection
// controls into the list's settings and the detector's gate, removes the
// selection's triggers before a new analysis, hears the selection's bounds,
// takes the audio files dropped on a sample set, and closes an analysis or a
// learning run by taking the detector's records into the list and telling
// the window.
//
// The window hears only named messages, through the shell, which drops them
// while no window is connected.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "PQM/Source/CKBXSamples.h"
#include "PQM/Source/CKbxEventManager.h"
#include "PQM/Source/ZebDataBounds.h"

class CKBXAlgorithm;
class CKBXClipSource;
class CKBXCoreAlgorithm;
struct SKbxContext;

class CKBX : public CKelvoyPlugIn {
public:
    static constexpr uint32_t c_productCode = 0x716B6278u;  // 'qkbx'
    // The "MIDI Note" control's default note: C1.
    static constexpr int32_t c_defaultMidiNote = 36;

    // Control indices.
    enum : int32_t {
        e_sensitivity = 1,  // 'sens'
        e_loudness = 2,     // 'thrs'
        e_filtering = 3,    // 'corr'
        e_compression = 4,  // 'comp'
        e_level = 5,        // 'loud'
        e_minLength = 9,    // 'dlen', seconds
        e_gate = 13,        // 'gate'
        e_progress = 11,    // the idle re-analysis's progress, 0..1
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

    // Declares the product, connects the detection controls' handlers, finds
    // the detector and render engine among the instance's algorithm, hands
    // the engine the sets and the trigger list, and publishes the model as
    // the most recent one.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;
    // Runs a slice of a re-analysis in progress, or starts one once a gate
    // change has rested.
    void Idle(int64_t i_milliseconds) override;

    void EraseEventsInRange(int64_t i_start, int64_t i_end);
    void SendBounds(const ZebDataBounds& i_bounds);
    void ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet);

    // Moves the detector's new records into the trigger list.
    virtual void TakeDetectedEvents();
    virtual void DrawTimeline();
    virtual void DrawSliders();
    virtual void DrawLearn();
    // A host run starts: it takes the gate as it stands, so an earlier gate
    // change needs no re-analysis of its own.
    void OnAnalysisStarted() { m_lastGateChange = 0; }
    // The closing steps of an analysis run and of a learning run.
    virtual void OnAnalysisFinished();
    virtual void OnLearnFinished();
    // After a slice of the idle re-analysis: its end, or its progress.
    virtual void OnIdleAnalysisStep(bool i_finished);

    // "-", "+" or "?" after the detector's polarity vote.
    void SendDetectedPolarity();
    // Starts the render engine's re-analysis of the captured audio from
    // memory; false without an engine or captured audio. The user's triggers
    // stay; the detected ones are replaced when it ends.
    bool StartIdleAnalysis();

    CKbxEventManager& GetEventManager() { return m_events; }
    CKBXSamples& GetSamples() { return m_samples; }
    CKBXCoreAlgorithm* GetDetector() const { return m_detector; }
    CKBXAlgorithm* GetEngine() const { return m_engine; }
    // Shell milliseconds of the last effective gate change; 0 = none pending.
    int64_t GetLastGateChange() const { return m_lastGateChange; }
    // The note the triggers are exported on.
    int32_t GetMidiNote() const { return m_midiNote; }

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
    void OnSensitivityChanged(double i_value);
    void OnLoudnessChanged(double i_value);
    void OnCompressionChanged(double i_value);
    void OnLevelChanged(double i_value);
    void OnMinLengthChanged(double i_value);

    std::shared_ptr<SKbxContext> m_context;
    CKBXCoreAlgorithm* m_detector = nullptr;
    CKBXAlgorithm* m_engine = nullptr;
    int64_t m_lastGateChange = 0;
    CKbxEventManager m_events;
    CKBXSamples m_samples;
    std::unique_ptr<CKBXClipSource> m_clipSource;
    int32_t m_midiNote = c_defaultMidiNote;
    ZebDataBounds m_sentBounds;
    int32_t m_analysesFinished = 0;
    int32_t m_learnsFinished = 0;
    std::vector<SImport> m_imports;
};
