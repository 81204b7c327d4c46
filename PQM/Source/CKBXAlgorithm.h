#pragma once
// The drum tool's algorithm: the trigger detector (its base) joined to its
// instance, extended by the render that turns the included triggers into
// audio, and by the re-analysis of the captured selection from memory on
// idle ticks. The process hands it the selection bounds and the host's
// selection answers; the plug-in object takes the records of a run.
//
// With replacement samples loaded it plays one voice per trigger, started
// early by the sample's offset so that its hit lands on the trigger, choked
// or sustained, mixed wet against dry, padded and optionally inverted;
// without samples it writes a filtered click per trigger. It also offers the
// captured audio to the window's views as a data source.
//
// The render holds the sample sets' lock for each whole block. The voices,
// click state and settings belong to the render; the plug-in object's
// setters write them with single stores.
#include "Common/DSP/CBiquadT.h"
#include "PQM/Source/Detector/CKBXCoreAlgorithm.h"
#include "PQM/Source/IKbxEngineControls.h"
#include "PQM/Source/Waveform/IZebDataSource.h"
#include "PQM/Source/Engine/SKbxVoice.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKBXSamples;
class CKbxEventManager;
class IKbxPreviewControl;
struct SKbxContext;

class CKBXAlgorithm : public CKBXCoreAlgorithm, public IZebDataSource, public IKbxEngineControls {
    using Detector = CKBXCoreAlgorithm;

public:
    static constexpr int32_t c_clickSlots = 8;
    static constexpr int32_t c_idleBlock = 4096;
    static constexpr int32_t c_voiceReserve = 50;
    // The trigger's 16-bit velocity to 0..1.
    static constexpr float c_velocityScale = 3.051851e-5f;

    explicit CKBXAlgorithm(std::shared_ptr<SKbxContext> i_context);
    ~CKBXAlgorithm() override;

    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) override;
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void Reset() override;
    // The closing step's window: the views of the captured audio redraw it.
    void NotifyRangeChanged(int64_t i_start, int64_t i_end) override;

    // Where the render finds its instance's samples, triggers and live
    // process; any may be null (no sets: nothing is written; no list: no
    // triggers).
    void SetSampleSets(CKBXSamples* i_samples) { m_samples = i_samples; }
    void SetEventManager(CKbxEventManager* i_events) { m_events = i_events; }
    void SetPreviewControl(IKbxPreviewControl* i_preview) { m_preview = i_preview; }

    // While a re-analysis runs, the window the new selection makes is taken
    // once it is over; the selection itself is kept current either way.
    void SetSelectionBounds(const ZebDataBounds& i_range) override;
    // Frees the captured audio and tells the data source's clients.
    void ClearCapture() override;
    // One step of at most 4096 frames; true once the analysis is over.
    bool IdleAnalysisStep() override;
    // Re-analyses the captured range. The user's triggers (added, moved,
    // forced, re-weighted) stay in the list; the detected ones make way for
    // the new records.
    virtual void StartIdleAnalysis();
    virtual void FinishIdleAnalysis();
    int32_t GetIdleProgress() const override { return m_idlePercent; }
    bool IsIdleAnalysing() const override { return IsWindowLocked(); }
    using CPlugInAlgorithm::GetSampleRate;
    int32_t GetSampleRate() override { return m_sampleRate; }
    // The union of every window captured so far.
    virtual ZebDataBounds GetAnalysedRange() { return GetCoveredRange(); }
    // The captured value at a position; 0 where nothing was captured.
    virtual double GetCapturedValue(int64_t i_position);
    // 0..1
    void SetWetDry(double i_x) override;
    void SetChoke(bool i_on) override { m_choke = i_on; }
    void SetPadGainDb(double i_dB) override;
    void SetPolarityInvert(bool i_invert) override;

    ZebDataBounds GetRange() override { return GetAnalysedRange(); }
    double GetValue(int64_t i_position, int32_t) override { return GetCapturedValue(i_position); }
    // As the sample-by-sample reads of GetValue fold, without a call a sample.
    ZebMinMax GetMinMax(const ZebDataBounds& i_range) override;

    int32_t GetLatency() override { return 0; }

    float GetWetGain() const { return m_wetGain; }
    float GetDryGain() const { return m_dryGain; }
    float GetPadGain() const { return m_padGain; }
    int32_t GetFadeLength() const { return m_fadeLength; }
    float GetFadeFactor() const { return m_fadeFactor; }
    int32_t GetClickLength() const { return m_clickLength; }
    size_t GetPlayingCount() const;
    // Render frames handed to Process since construction.
    int64_t GetRenderedFrames() const { return m_renderedFrames; }

private:
    void DesignClickFilters();
    void ScheduleVoices(const std::vector<SKbxEvent>& i_triggers);
    void RenderClicks(float** i_out, int32_t i_frames, int32_t i_channels, int64_t i_blockStart);
    // Whether every click slot is silent and both click filters hold zeros.
    bool ClicksAtRest() const;
    void RenderVoices(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels, int64_t i_blockStart);
    uint32_t FirstScheduled() const;

    std::shared_ptr<SKbxContext> m_context;
    CKBXSamples* m_samples = nullptr;
    CKbxEventManager* m_events = nullptr;
    IKbxPreviewControl* m_preview = nullptr;

    std::unique_ptr<float[]> m_clipBuffer;
    int64_t m_idleTotal = 0;
    int32_t m_idlePercent = 0;
    ZebDataBounds m_savedWindow;
    int64_t m_renderPosition = 0;
    int64_t m_renderedFrames = 0;
    std::vector<SKbxVoice> m_playing;
    std::vector<SKbxVoice> m_scheduled;
    uint32_t m_nextScheduled = 0;
    std::vector<SKbxEvent> m_blockTriggers;
    bool m_choke = false;
    int32_t m_fadeLength = 32;
    float m_fadeFactor = 0.0f;
    float m_polarity = 1.0f;
    float m_padGain = 1.0f;
    CBiquadT<double> m_clickHighPass;
    CBiquadT<double> m_clickLowPass;
    float m_clickAmplitude[c_clickSlots] = {};
    int32_t m_clickCountdown[c_clickSlots] = {};
    uint32_t m_clickIndex = 0;
    int32_t m_clickLength = 0;
    float m_wetDry = 1.0f;
    float m_wetGain = 1.0f;
    float m_dryGain = 0.0f;
};
