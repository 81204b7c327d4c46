#pragma once
// The mastering limiter's effect class: what its host-CPU and DSP-card
// processes share. Four controls (threshold, maximum output, character mode,
// release speed) mapped onto the engine setters, which the host part stores
// for its loop and the DSP-card process writes to the card; the meters
// (levels in and out per channel, then the gain reduction); the editor's meter
// refresh with peak hold, the threshold and ceiling markers on the level
// meters, and the peak gain-reduction readout that only deepens until the
// click area over it resets it.
//
// Controls, host numbers from 1:
//   1 'thrs' threshold, -30 to 0 dB (linear gain, logarithmic taper)
//   2 'ceil' maximum output, -21 to 0 dB; the engine gets 8191/8192 of it
//   3 'mode' Loud, Mellow, Smooth, Vibrant
//   4 'rels' Normal, Fast, Medium, Slow (Normal releases fastest)
// Typed text for the threshold and the maximum output is a level below full
// scale: a text without a '-' is read as negative ("6" sets -6 dB).
#include <cstdint>

#include "Effects/Legacy/CLegacyEffect.h"
#include "Effects/Legacy/IClickAreaReceiver.h"
#include "Effects/Limiter/CMaximizerMeterDisplay.h"

class CClickArea;
class CLimiterMeter;
class CStaticCustomText;

class CMaximizer : public IClickAreaReceiver, public CLegacyEffect {
public:
    static constexpr int32_t c_thresholdControl = 1;
    static constexpr int32_t c_ceilingControl = 2;
    static constexpr int32_t c_modeControl = 3;
    static constexpr int32_t c_releaseControl = 4;
    // The ceiling the engine gets is this much of the control's value
    // (about 0.001 dB below it), so peaks stay just under full scale.
    static constexpr double c_ceilingFactor = 8191.0 / 8192.0;
    // QueryControlFlag's answer for the two list controls.
    static constexpr int32_t c_listControlFlag = 17;

    // The editor window.
    static constexpr int16_t c_editorWidth = 538;
    static constexpr int16_t c_editorHeight = 166;
    // The gain-reduction meter's scale covers this many dB.
    static constexpr float c_reductionRange = -20.0f;

    CMaximizer();
    ~CMaximizer() override;

    // The editor: knobs for threshold and maximum output, switches for mode
    // and release, the four level meters, the gain-reduction meter with the
    // peak readout under it and the click area over both.
    CPlugInView* CreateView() override;

    // Controls, meters by the channel count, the look-ahead for the rate.
    int32_t InitializeEffect() override;
    void ApplyControlValue(int32_t i_number) override;
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override;
    int32_t QueryControlFlag(int32_t i_number, int32_t* o_flag) override;
    int32_t GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text) override;

    // The click area over the gain-reduction display: the readout shows the
    // present reduction at once and deepens again from there; the meter's
    // peak marker goes.
    void ClickAreaClicked(int32_t i_tag) override;

    // One refresh of the editor's meters from a meter read. i_draw false (an
    // offline analysis pass) refreshes only when the read handed over gain
    // reduction. Without the editor's meters nothing is read, so the host's
    // own meter reads keep every peak.
    void UpdateMeters(bool i_draw, uint32_t i_tick);

    // Look-ahead sub-blocks for the process's rate (16 samples each).
    int32_t GetLookAheadBlocks() const { return m_lookAheadBlocks; }
    float GetReleaseFactor() const { return m_releaseFactor; }
    const CMaximizerMeterDisplay& GetMeterDisplay() const { return m_display; }
    // The editor's meters (input left, input right, output left, output
    // right, gain reduction) and readout while the editor is open, else null.
    CLimiterMeter* GetMeterView(int32_t i_index) const { return i_index >= 0 && i_index < 5 ? m_meters[i_index] : nullptr; }
    CStaticCustomText* GetPeakText() const { return m_peakText; }

    // ---- Engine parameters ----
    virtual void SetThreshold(double i_linear) = 0;
    virtual void SetCeiling(double i_linear) = 0;
    virtual void SetCrossover(float i_frequency, float i_damping) = 0;
    virtual void SetHighAttack(double i_coefficient) = 0;
    virtual void SetHighRelease(double i_coefficient) = 0;
    virtual void SetBandAttack(double i_coefficient) = 0;
    virtual void SetBandRelease(double i_coefficient) = 0;
    virtual void SetLowAttack(double i_coefficient) = 0;
    virtual void SetLowRelease(double i_coefficient) = 0;
    virtual void SetSensitivity(double i_sensitivity) = 0;
    // The mode's coefficients (for the rate and the release factor), its
    // crossover and sensitivity through the setters; a mode outside 0..3
    // changes nothing.
    void SetMode(int32_t i_mode);
    // The release factor of the choice, then the current mode again.
    void SetRelease(int32_t i_choice);

protected:
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override;
    // The host part's meter read found gain reduction handed over.
    void NoteMetersChanged() { m_metersChanged = true; }
    // Meters of a level value per channel and direction (2 x channels for
    // two channels, else 2) before the gain value.
    int32_t NumLevelMeters() const { return GetNumChannels() == 2 ? 4 : 2; }

private:
    // The editor's views, where they exist.
    bool HasMeterViews() const;
    void ShowMeters(const CMaximizerMeterDisplay::SRefresh& i_refresh);
    void ShowLevelMarker(int32_t i_control, float i_db);
    void ClearGainReductionMarker();

    // Held while the editor is open (null otherwise).
    CLimiterMeter* m_meters[5] = {};
    CStaticCustomText* m_peakText = nullptr;
    CClickArea* m_clickArea = nullptr;
    CMaximizerMeterDisplay m_display;
    int32_t m_lookAheadBlocks = 4;
    float m_releaseFactor = 1.0f;
    uint32_t m_lastTick = 0;
    bool m_metersChanged = false;
};
