#pragma once
// The drum tool's detector: finds the drum hits of a window of audio and
// measures each by loudness, onset strength and similarity to a learnt drum.
//
// An analysis is up to four passes over the same window, each a full run of
// the window through Analyze after a Reset, plus a closing step:
//   1 capture: mix to mono, store, measure the peak, vote on the polarity;
//   2 gate (only with a gate setting): a look-ahead gate on the stored audio;
//   3 detection on the live audio;
//   4 detection on the gated stored audio (only with a gate setting);
//   5 closing: report the window; in a learning run, learn the strongest hit
//     of the selection as the pattern and release the learning capture.
// Detection appends one record per hit to the output list, from which the
// owner takes them with TakeNewTriggers. The host's block size does not
// matter: every pass works frame by frame.
//
// All calls come on the host's thread; nothing here locks. Analyze allocates
// only when it appends a record.
#include "Common/DSP/CBiquadT.h"
#include "Common/DSP/CLowPassT.h"
#include "Common/QGfx/CGrowBuffer.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "PQM/Source/Detector/CSpottyBuffer.h"
#include "PQM/Source/Detector/SKbxEvent.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class IKbxSelectionSource;

class CKBXCoreAlgorithm : public virtual CPlugInAlgorithm {
public:
    static constexpr int32_t c_parameterCount = 7;
    static constexpr int32_t c_closingPass = 5;
    // A hit is open while its onset envelope stays above this.
    static constexpr double c_openLevel = 0.01;
    // The envelope high-pass output below which a frame counts as quiet.
    static constexpr double c_quietLevel = 0.004;

    CKBXCoreAlgorithm();
    ~CKBXCoreAlgorithm() override;
    CKBXCoreAlgorithm(const CKBXCoreAlgorithm&) = delete;
    CKBXCoreAlgorithm& operator=(const CKBXCoreAlgorithm&) = delete;

    // IPlugInAlgorithm
    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) override;
    // One block of the current pass: in[0], or the mean of in[0] and in[1]
    // for two channels. Nothing is written to the outputs.
    void Analyze(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    // Re-reads the window from the host, rewinds and clears the per-pass
    // state. The rings keep their contents.
    void Reset() override;
    int32_t GetLatency() override { return 0; }

    // The learnt pattern.
    virtual void ForgetPattern();
    virtual bool HasPattern() const { return m_learntId != 0; }
    // {0, pattern length}; {0, 0} without a pattern.
    virtual ZebDataBounds GetPatternRange() const { return m_patternRange; }
    // The learnt excerpt of raw audio; 0 outside the pattern.
    virtual double GetPatternSample(int64_t i_index) const;
    // Makes the next analysis a learning run.
    virtual void SetLearning(bool i_learning) { m_learning = i_learning; }
    // > 0: the hits of the last capture swing positive first, < 0 negative,
    // 0 undecided.
    virtual int32_t GetPolarityVote() const { return m_vote; }

    // Sets the analysis window from the selection bounds: [selection start -
    // before (not below 0), selection end + after). With i_onlyIfChanged, the
    // same three values again change nothing.
    virtual void SetRange(int64_t i_reference, int64_t i_before, int64_t i_after, bool i_onlyIfChanged);
    // Indices 0..6; others are ignored. Takes effect at the next Reset.
    virtual void SetParameter(int32_t i_index, double i_value);
    virtual void SetAnalysisPass(int32_t i_pass);
    virtual int32_t GetAnalysisPass() const { return m_pass; }
    // Enters the next pass (skipping the gate passes without a gate) and
    // answers whether it is one of the host passes 1..4.
    virtual bool AdvancePass();
    // The detector has no loudness estimate of its own.
    virtual float GetLoudnessAt(int64_t i_position) const;
    // Learns the strongest new hit of the range as the pattern.
    virtual void LearnInRange(const ZebDataBounds& i_range);
    // Builds the pattern from the learning capture at the position; answers
    // its length. The pattern never reaches past what was captured.
    virtual int32_t LearnAt(int64_t i_position);
    // Called by the closing step with the analysed window.
    virtual void NotifyRangeChanged(int64_t i_start, int64_t i_end) = 0;

    // A gate setting of 0 or less switches the gate off; otherwise the
    // threshold is (1 - value / 2) x -42 dB of the capture peak. Answers
    // whether the threshold changed; it takes effect at the next pass 1.
    bool SetGate(float i_value);

    // Moves the new records out; the output list is left empty.
    std::vector<SKbxEvent> TakeNewTriggers();
    const std::vector<SKbxEvent>& GetNewTriggers() const { return m_output; }

    // The host's selection on the session time axis, and where the detector
    // asks for the handles around it (null: the window stays as it is).
    virtual void SetSelectionBounds(const ZebDataBounds& i_bounds) { m_selection = i_bounds; }
    ZebDataBounds GetSelectionBounds() const { return m_selection; }
    void SetSelectionSource(IKbxSelectionSource* i_source) { m_selectionSource = i_source; }

    ZebDataBounds GetAnalysisWindow() const { return {m_windowStart, m_windowEnd}; }
    // Frames of the current pass taken so far; negative while the pass still
    // skips delivered frames ahead of the window.
    int64_t GetPassPosition() const { return m_position; }
    // The handle before the selection as the host last reported it (0 before
    // any answer).
    int64_t GetHandleBefore() const { return std::max<int64_t>(m_before, 0); }
    // The union of every window captured into the main capture buffer.
    ZebDataBounds GetCoveredRange() const { return {m_coveredStart, m_coveredEnd}; }
    bool IsLearning() const { return m_learning; }
    float GetGateSetting() const { return m_gateSetting; }
    int32_t GetLookAhead() const { return m_lookAhead; }
    int32_t GetMinimumLength() const { return m_minimumLength; }
    // Frames the last closed hit stayed open, whether it was long enough to
    // count or not; 0 before the first.
    int32_t GetLastHitLength() const { return m_lastHitLength; }
    int32_t GetPatternCapacity() const { return m_capacity; }
    double GetParameter(int32_t i_index) const;
    // The window's stored mono audio (gated after pass 2); 0 outside it.
    // An analysis without a gate keeps no copy of its own (no pass reads
    // one back): its audio is answered from the capture, which holds the
    // same samples.
    float GetStoredSample(int64_t i_index) const;

protected:
    // Every captured window's audio, at absolute positions; the render
    // engine re-reads it.
    CSpottyBuffer<float>& GetCapture() { return m_capture; }
    // While locked, SetRange keeps the window as the owner set it.
    void SetWindowLocked(bool i_locked) { m_windowLocked = i_locked; }
    bool IsWindowLocked() const { return m_windowLocked; }
    void SetAnalysisWindow(int64_t i_start, int64_t i_end);
    // The window SetRange would make of a selection with the host's latest
    // handles.
    ZebDataBounds WindowAround(const ZebDataBounds& i_selection) const;
    // Frees the main capture; the covered range becomes {0, 0}.
    void ClearCapturedAudio();

private:
    // The rate-dependent sizes and constants.
    void ApplyRate();
    void UpdateCoefficients();
    void GateStep();
    // A run of capture steps over frames i_from .. i_from + i_count of the
    // block.
    void CaptureRun(const float* i_left, const float* i_right, int32_t i_from, int32_t i_count);
    // A run of detection steps over frames i_from .. i_from + i_count of
    // the block: first every frame's shaping, then the steps.
    void DetectRun(const float* i_left, const float* i_right, int32_t i_from, int32_t i_count);
    // The detection steps of the run's first i_count live and shaped
    // samples.
    void DetectSteps(int32_t i_count);
    void OpenHit();
    void EmitHit();

    // Pass and position.
    int32_t m_pass = 0;
    int64_t m_position = 0;
    int64_t m_windowLength = 0;

    // Window.
    int64_t m_reference = -1;
    int64_t m_before = -1;
    int64_t m_after = -1;
    ZebDataBounds m_selection;
    int64_t m_windowStart = 0;
    int64_t m_windowEnd = 0;
    bool m_windowLocked = false;
    int64_t m_coveredStart = 0;
    int64_t m_coveredEnd = 0;
    IKbxSelectionSource* m_selectionSource = nullptr;

    // Capture.
    CGrowBuffer<float> m_stored;
    // Whether the last capture pass wrote the stored audio: only a gated
    // analysis reads it back, and a learning run's capture goes at its end.
    bool m_storedKept = true;
    CSpottyBuffer<float> m_capture;
    CSpottyBuffer<float> m_learningCapture;
    bool m_learning = false;

    // Normalisation.
    double m_peak = 0.0;
    double m_gain = 1.0;

    // Polarity.
    int32_t m_vote = 0;
    CLowPassT<double> m_polarityFollower;

    // Gate.
    float m_gateSetting = 0.0f;
    float m_gateThreshold = 0.0f;
    CLowPassT<double> m_gateRise;
    CLowPassT<double> m_gateFall;
    CLowPassT<double> m_gateOpen;
    CLowPassT<double> m_gateClose;
    int32_t m_lookAhead = 3;

    // Detection.
    double m_parameters[c_parameterCount];
    CBiquadT<double> m_inputHighPass;
    CBiquadT<double> m_correlationLowPass;
    CBiquadT<double> m_envelopeHighPass;
    // The frames a run takes at most, and the live and shaped samples of a
    // run of detection steps.
    static constexpr int32_t c_detectRun = 256;
    double m_runLive[c_detectRun] = {};
    double m_runShaped[c_detectRun] = {};
    CGrowBuffer<double> m_rawRing;
    CGrowBuffer<double> m_shapedRing;
    CGrowBuffer<double> m_correlationRing;
    int32_t m_ringIndex = 0;
    double m_energy = 0.0;
    double m_energyKeep = 0.0;
    double m_energyTake = 0.0;
    double m_maxEnergy = 0.0;
    double m_envelope = 0.0;
    double m_envelopeRise = 0.0;
    double m_envelopeFall = 0.0;
    double m_slow = 0.0;
    double m_slowRise = 0.0;
    double m_slowFall = 0.0;
    double m_onsetEnvelope = 0.0;
    double m_onsetFall = 0.0;
    bool m_open = false;
    int32_t m_openLength = 0;
    int32_t m_minimumLength = 315;
    int32_t m_lastHitLength = 0;
    int64_t m_hitStart = 0;
    int64_t m_lastQuiet = 0;
    double m_maxOnset = 0.0;
    float m_maxCorrelation = 0.0f;

    // Pattern.
    int32_t m_capacity = 0;
    int32_t m_patternLength = 0;
    CGrowBuffer<double> m_pattern;
    CGrowBuffer<float> m_excerpt;
    int32_t m_learntId = 0;
    ZebDataBounds m_patternRange;

    // Output.
    std::vector<SKbxEvent> m_output;
};
