#pragma once
// The drum tool's plug-in object: owns the trigger list, turns the detection
// controls into the list's settings and the detector's gate, and closes an
// analysis or a learning run by taking the detector's records into the list
// and telling the window.
//
// The window hears only named messages, through the shell, which drops them
// while no window is connected.
#include "Common/QPlugIn/CKelvoyPlugIn.h"
#include "PQM/Source/CKbxEventManager.h"

#include <cstdint>

class CKBXCoreAlgorithm;

class CKBX : public CKelvoyPlugIn {
public:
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

    CKBX();
    ~CKBX() override;

    // Attaches to the shell, connects the detection controls' handlers and
    // finds the detector among the instance's algorithm.
    void SetShell(IQPlugInShellInterface* i_shell) override;
    void OnControlValueChanged(int32_t i_controlIndex, QPluginControl* i_control, double i_value) override;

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

    CKbxEventManager& GetEvents() { return m_events; }
    CKBXCoreAlgorithm* GetDetector() const { return m_detector; }
    // Shell milliseconds of the last effective gate change; 0 = none pending.
    int64_t GetLastGateChange() const { return m_lastGateChange; }

private:
    void Send(const char* i_name);
    void SendDraw(const char* i_view);
    void OnSensitivityChanged(double i_value);
    void OnLoudnessChanged(double i_value);
    void OnCompressionChanged(double i_value);
    void OnLevelChanged(double i_value);
    void OnMinLengthChanged(double i_value);

    CKBXCoreAlgorithm* m_detector = nullptr;
    int64_t m_lastGateChange = 0;
    CKbxEventManager m_events;
};
