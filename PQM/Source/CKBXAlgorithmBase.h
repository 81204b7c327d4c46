#pragma once
// The drum tool algorithm's detector side as the process drives it: the
// analysis passes over the selection's window, the learning flag, the window
// and the gate. This base detects nothing: each pass reads the window's
// audio (mixed to mono) and only counts what it read, so the process, the
// host's passes and the trigger list can run before detection does. The
// detector takes its place with the same operations.
//
// A run takes pass 1 (capture), pass 2 (gate, only with a gate set), pass 3
// (detection), pass 4 (gated detection, only with a gate) and the closing
// step 5, which needs no host pass.
#include <cstdint>
#include <memory>

#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "PQM/Source/ZebDataBounds.h"

struct SKbxContext;

class CKBXAlgorithmBase : public CPlugInAlgorithm {
public:
    static constexpr int32_t c_closingPass = 5;

    explicit CKBXAlgorithmBase(std::shared_ptr<SKbxContext> i_context);
    ~CKBXAlgorithmBase() override;

    // The current pass, 0 before the first run.
    virtual int32_t GetAnalysisPass() const { return m_pass; }
    // Enters a pass: pass 1 reads the selection from the instance's
    // process and sets the window; passes 2 and 4 are skipped without a
    // gate; pass 5 closes the run and switches learning off.
    virtual void SetAnalysisPass(int32_t i_pass);
    // Enters the next pass; true while that pass is below the closing step.
    virtual bool AdvancePass();
    virtual void SetLearning(bool i_learning) { m_learning = i_learning; }
    bool IsLearning() const { return m_learning; }
    // The window is the selection widened by i_before and i_after (its start
    // not below 0). i_onlyIfChanged: nothing when all three are the stored
    // ones.
    virtual void SetRange(int64_t i_reference, int64_t i_before, int64_t i_after, bool i_onlyIfChanged);
    // The gate setting 0..: 0 is off. Answers whether it changed; a run
    // takes the setting in force when its pass 1 starts.
    bool SetGate(float i_value);
    float GetGate() const { return m_gate; }

    // Rewinds to the window's start for the next pass.
    void Reset() override;
    int32_t GetLatency() override { return 0; }
    // One host call of a pass: frames beyond the window are ignored.
    void Analyze(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;

    ZebDataBounds GetWindow() const { return m_window; }
    ZebDataBounds GetSelectionBounds() const { return m_selection; }
    // What pass 1..4 of the latest run read: frames and the sum of the mono
    // samples.
    int64_t GetFramesRead(int32_t i_pass) const;
    double GetSumRead(int32_t i_pass) const;

protected:
    SKbxContext& Context() const { return *m_context; }
    void StoreSelectionBounds(const ZebDataBounds& i_bounds) { m_selection = i_bounds; }

private:
    std::shared_ptr<SKbxContext> m_context;
    int32_t m_pass = 0;
    bool m_learning = false;
    float m_gate = 0.0f;
    float m_gateInUse = 0.0f;
    int64_t m_reference = -1;
    int64_t m_before = -1;
    int64_t m_after = -1;
    ZebDataBounds m_selection;
    ZebDataBounds m_window;
    int64_t m_position = 0;
    int64_t m_framesRead[c_closingPass] = {};
    double m_sumRead[c_closingPass] = {};
};
