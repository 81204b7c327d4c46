#pragma once
// The distortion pedal's effect process: its four controls and output meter,
// the mapping of the control values onto the engine's parameter setters
// (which the host part stores for its loop and the DSP-card process writes to
// the card, so both compute every number with the same code), the feedback
// suppression that follows the host's transport, and the editor's level
// display, updated at idle time.
#include <cstdint>

#include "Effects/Legacy/CLegacyEffect.h"

class CZLibView;

class CDistortion : public CLegacyEffect {
public:
    static constexpr int32_t c_driveControl = 1;
    static constexpr int32_t c_filterControl = 2;
    static constexpr int32_t c_levelControl = 3;
    static constexpr int32_t c_feedbackControl = 4;

    // Feedback suppression (control 4's steps).
    enum EFeedbackMode : int32_t { e_feedbackNone = 0, e_feedbackEnabled = 1, e_feedbackTransport = 2 };

    // Frames of the level display's filmstrip.
    static constexpr int32_t c_levelFrames = 10;

    CDistortion();
    ~CDistortion() override;

    // Over-sampling and DC blocker for the rate, the controls in host order,
    // the output meter.
    int32_t InitializeEffect() override;
    void ApplyControlValue(int32_t i_number) override;
    // The 410 x 306 editor: background, the drive, filter and level knobs
    // and the level display, from layout strings.
    CPlugInView* CreateView() override;
    static constexpr int16_t c_editorWidth = 410;
    static constexpr int16_t c_editorHeight = 306;
    // The editor's level display while the editor is open, else null.
    CZLibView* GetLevelDisplay() const { return m_levelDisplay; }

    // Switches the feedback loop for the mode and the transport.
    void SetTransportState(bool i_running) override;

    // Whether the feedback loop runs in a mode with the transport running
    // (true) or stopped.
    static bool FeedbackLoopOn(int32_t i_mode, bool i_transportRunning);
    // The level display's frame for a displayed level (linear, 1 = full
    // scale): below -40 dB frame 0, then -30, -20, -15, -10, -7, -5, -3 and
    // -1 dB, at and above -1 dB frame 9.
    static int32_t LevelFrame(double i_level);

    int32_t GetFeedbackMode() const { return m_feedbackMode; }
    // N and Fw = N fs, the rate the drive stage runs at.
    int32_t GetOverSampling() const { return m_overSampling; }
    double GetWorkingRate() const;
    double GetDCCoefficient() const { return m_dcCoefficient; }
    // The level display's state: the decaying peak and the frame last set
    // (-1 before the first idle).
    double GetDisplayedLevel() const { return m_displayedLevel; }
    int32_t GetDisplayedFrame() const { return m_displayedFrame; }

protected:
    // Engine parameters, in engine units.
    virtual void SetDrive(double i_gain, double i_bias) = 0;
    virtual void SetLevel(double i_gain) = 0;
    virtual void SetToneFilter(double i_a1, double i_b0) = 0;
    virtual void SetDriveFilter(double i_damping, double i_frequency, double i_lowMix) = 0;
    virtual void SetFeedbackLoop(bool i_on) = 0;

    // The feedback loop's coefficients at the working rate.
    void GetFeedbackCoefficients(double* o_k1, double* o_k2) const;

    // The level display: the meter's peak against the displayed level,
    // which falls by 0.7 a tick; nothing while the editor is closed.
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override;
    virtual void UpdateLevelDisplay(uint32_t i_elapsed);
    // Shows a frame on the editor's level display, when it is open.
    virtual void ShowLevelFrame(int32_t i_frame);

private:
    int32_t m_overSampling = 8;
    double m_dcCoefficient = 0.0;
    int32_t m_feedbackMode = e_feedbackNone;
    double m_displayedLevel = 0.0;
    int32_t m_displayedFrame = -1;
    CZLibView* m_levelDisplay = nullptr;  // in the editor tree, held: null once it closes
};
