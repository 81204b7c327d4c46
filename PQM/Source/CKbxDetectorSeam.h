#pragma once
// What the drum render engine needs of the trigger detector it extends: the
// analysis passes, the analysis window and its lock, the selection, the
// captured audio and the records found. The detector implements these over
// its own state; the render engine reads and steers them while it renders
// and while it re-analyses the captured audio from memory.
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "PQM/Source/SKbxEvent.h"
#include "PQM/Source/ZebDataBounds.h"

#include <cstdint>
#include <vector>

class CKbxDetectorSeam : public CPlugInAlgorithm {
public:
    // Rewinds the current pass and clears its per-pass state.
    void Reset() override { ResetDetector(); }
    virtual void ResetDetector() = 0;

    // Passes: 1 capture, 2 gate, 3 detection, 4 gated detection, 5 closing.
    virtual void SetAnalysisPass(int32_t i_pass) = 0;
    virtual int32_t GetAnalysisPass() = 0;
    // Enters the next pass; true while that pass is below the closing step.
    virtual bool AdvancePass() = 0;
    // The learnt pattern excerpt.
    virtual ZebDataBounds GetPatternRange() = 0;
    virtual double GetPatternSample(int64_t i_index) = 0;
    // Called at the closing step with the window just analysed.
    virtual void NotifyRangeChanged(int64_t i_start, int64_t i_end) = 0;

    // The analysis window (absolute positions) and its length.
    virtual ZebDataBounds GetAnalysisWindow() = 0;
    // Sets the window and its length; a locked window is kept as it is
    // when the host's selection is read again.
    virtual void SetAnalysisWindow(const ZebDataBounds& i_window, bool i_locked) = 0;
    virtual bool IsAnalysisWindowLocked() = 0;
    virtual ZebDataBounds GetSelectionBounds() = 0;
    virtual void StoreSelectionBounds(const ZebDataBounds& i_bounds) = 0;
    // The union of every window captured so far.
    virtual ZebDataBounds GetCapturedRange() = 0;
    // The captured value at an absolute position; 0.0 where nothing was
    // captured.
    virtual float GetCapturedSample(int64_t i_position) = 0;
    // Frees every captured segment; the captured range becomes {0, 0}.
    virtual void ClearCapturedAudio() = 0;
    // Frames of the current pass taken so far (may start negative).
    virtual int32_t GetPassPosition() = 0;
    // The handle before the selection that the host reported with the
    // selection (its 'galh' answer), as the window was last set.
    virtual int64_t GetHandleBefore() = 0;
    // The records found since pass 1, handed over; the detector's list is
    // left empty.
    virtual void TakeRecords(std::vector<SKbxEvent>& o_records) = 0;
};
