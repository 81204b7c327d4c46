#pragma once
// The render engine over a small stand-in detector: a capture held in one
// block of memory, and detection that emits a record wherever the input
// rises through a threshold (the gate setting, when set, replaces the
// default threshold) and then holds off for 500 frames. Passes and window handling follow the real detector's
// order: 1 capture, 2 gate (only with a gate), 3 detection, 4 gated
// detection (only with a gate), 5 closing.
#include "PQM/Source/CKBXAlgorithm.h"

#include <cmath>
#include <vector>

namespace kbxtest {

class CFakeDetectorAlgorithm : public CKBXAlgorithm {
public:
    // The captured audio at an absolute start; the window and selection
    // cover it.
    void Capture(int64_t i_start, std::vector<float> i_audio)
    {
        m_capture = std::move(i_audio);
        m_captured = ZebDataBounds{i_start, i_start + int64_t(m_capture.size())};
        m_window = m_captured;
        m_selection = m_captured;
    }
    void SetGate(float i_threshold) { m_gate = i_threshold; }
    void SetHandleBefore(int64_t i_handle) { m_handle = i_handle; }
    int32_t AnalyzeCalls() const { return m_analyzeCalls; }

    void SetAnalysisPass(int32_t i_pass) override
    {
        m_pass = i_pass;
        if (i_pass == 1)
            m_records.clear();
        if ((i_pass == 2 || i_pass == 4) && m_gate <= 0.0f)
            AdvancePass();
        if (i_pass == 5)
            NotifyRangeChanged(m_window.m_start, m_window.m_end);
    }
    int32_t GetAnalysisPass() override { return m_pass; }
    bool AdvancePass() override
    {
        SetAnalysisPass(m_pass + 1);
        return m_pass < 5;
    }
    ZebDataBounds GetPatternRange() override { return ZebDataBounds{0, 3}; }
    double GetPatternSample(int64_t i_index) override { return i_index >= 0 && i_index < 3 ? 0.25 * double(i_index + 1) : 0.0; }
    void ResetDetector() override
    {
        m_position = 0;
        m_armed = true;
    }
    void Analyze(float** i_in, float**, int32_t i_frames, int32_t) override
    {
        ++m_analyzeCalls;
        const float threshold = m_gate > 0.0f ? m_gate : 0.3f;
        for (int32_t k = 0; k < i_frames; ++k) {
            if (m_position >= m_window.m_end - m_window.m_start)
                return;
            const float x = std::fabs(i_in[0][k]);
            if (m_pass == 3) {
                if (m_armed && x > threshold) {
                    SKbxEvent e = MakeEmptyTrigger();
                    e.position = m_window.m_start + m_position;
                    e.loudness = 0.0f;
                    e.onset = 1.0f;
                    e.flags = 0;
                    m_records.push_back(e);
                    m_armed = false;
                    m_holdOff = 500;
                } else if (!m_armed && --m_holdOff <= 0) {
                    m_armed = true;
                }
            }
            ++m_position;
        }
    }
    ZebDataBounds GetAnalysisWindow() override { return m_window; }
    void SetAnalysisWindow(const ZebDataBounds& i_window, bool i_locked) override
    {
        m_window = i_window;
        m_locked = i_locked;
    }
    bool IsAnalysisWindowLocked() override { return m_locked; }
    ZebDataBounds GetSelectionBounds() override { return m_selection; }
    void StoreSelectionBounds(const ZebDataBounds& i_bounds) override { m_selection = i_bounds; }
    ZebDataBounds GetCapturedRange() override { return m_captured; }
    float GetCapturedSample(int64_t i_position) override
    {
        const int64_t i = i_position - m_captured.m_start;
        return (i >= 0 && i < int64_t(m_capture.size())) ? m_capture[size_t(i)] : 0.0f;
    }
    void ClearCapturedAudio() override
    {
        m_capture.clear();
        m_captured = ZebDataBounds{0, 0};
    }
    int32_t GetPassPosition() override { return m_position; }
    int64_t GetHandleBefore() override { return m_handle; }
    void TakeRecords(std::vector<SKbxEvent>& o_records) override
    {
        o_records.insert(o_records.end(), m_records.begin(), m_records.end());
        m_records.clear();
    }

private:
    std::vector<float> m_capture;
    ZebDataBounds m_captured;
    ZebDataBounds m_window;
    ZebDataBounds m_selection;
    bool m_locked = false;
    int32_t m_pass = 0;
    int32_t m_position = 0;
    bool m_armed = true;
    int32_t m_holdOff = 0;
    float m_gate = 0.0f;
    int64_t m_handle = 0;
    int32_t m_analyzeCalls = 0;
    std::vector<SKbxEvent> m_records;
};

}  // namespace kbxtest
