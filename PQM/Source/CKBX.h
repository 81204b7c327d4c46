#pragma once
// The drum tool's plug-in object: owns the trigger list, turns the detection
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
#include "PQM/Source/CKbxEventManager.h"
#include "PQM/Source/ZebDataBounds.h"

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
    };
    static constexpr double c_maxGate = 10.0;

    // An object of its own, outside any process: a context of its own.
    CKBX();
    explicit CKBX(std::shared_ptr<SKbxContext> i_context);
    ~CKBX() override;

    // Declares the product, connects the detection controls' handlers, finds
    // the detector among the instance's algorithm and publishes the model as
    // the most recent one.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;

    void EraseEventsInRange(int64_t i_start, int64_t i_end);
    void SendBounds(const ZebDataBounds& i_bounds);
    void ImportSampleFiles(const std::vector<std::string>& i_paths, int32_t i_set, bool i_quiet);

    // Moves the detector's new records into the trigger list.
    virtual void TakeDetectedEvents();
    virtual void DrawTimeline();
    virtual void DrawSliders();
    virtual void DrawLearn();
    // The closing steps of an analysis run and of a learning run.
    virtual void OnAnalysisFinished();
    virtual void OnLearnFinished();

    // "-", "+" or "?" after the detector's polarity vote.
    void SendDetectedPolarity();
    // The re-analysis of the captured audio from memory belongs to the render
    // engine; without one there is nothing to start.
    bool StartIdleAnalysis();

    CKbxEventManager& GetEventManager() { return m_events; }
    CKBXCoreAlgorithm* GetDetector() const { return m_detector; }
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
    int64_t m_lastGateChange = 0;
    CKbxEventManager m_events;
    int32_t m_midiNote = c_defaultMidiNote;
    ZebDataBounds m_sentBounds;
    int32_t m_analysesFinished = 0;
    int32_t m_learnsFinished = 0;
    std::vector<SImport> m_imports;
};
