#pragma once
// Signal path of the three-band equaliser: per channel one two-integrator
// state-variable filter tuned to 2 kHz, whose low-pass, band-pass and
// high-pass outputs are mixed with the bass, mid and treble gains. The bass
// gain glides toward its target sample by sample; mid and treble apply at
// once.
//
// The DSP-card process derives from this class, overrides the four hooks
// below to write the card's words, and never runs Process. The word helpers
// at the end compute those words from the fields here, so that both variants
// share one set of coefficients.
#include "Common/QPlugIn/CPlugInAlgorithm.h"

#include <cstdint>

class IXClock;

class CNB7Algorithm : public CPlugInAlgorithm {
public:
    static constexpr int32_t c_maxChannels = 2;
    static constexpr double c_centreFrequency = 2000.0;
    static constexpr double c_damping = 1.4;
    // Bass and mid gains carry this scale; the treble gain is divided by it.
    static constexpr double c_bandScale = 0.8;
    // The bass glide moves this many hertz' worth of the distance a second.
    static constexpr double c_glideRate = 352.8;

    CNB7Algorithm();
    ~CNB7Algorithm() override;

    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) override;
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void SetFlag(bool i_bypassed) override;
    void Reset() override;
    int32_t GetLatency() override;

    // Hook for the DSP-card process; nothing to do on the host.
    virtual void UpdateCoefficients();
    // Band gains in dB (the controls span -20..+20).
    virtual void SetBass(double i_dB);
    virtual void SetMid(double i_dB);
    virtual void SetTreble(double i_dB);

    // The clock whose tick the bypass sequence waits for (the system's
    // monotonic clock unless a test hands in another). Not owned.
    void SetTickClock(const IXClock& i_clock) { m_tickClock = &i_clock; }

    double GetFrequencyCoefficient() const { return m_f; }
    double GetFeedbackCoefficient() const { return m_c; }
    double GetLowScale() const { return m_k; }
    double GetGlideStep() const { return m_glideStep; }
    double GetLowGainTarget() const { return m_gainLow; }
    double GetBandGain() const { return m_gainBand; }
    double GetHighGain() const { return m_gainHigh; }
    double GetSmoothedLowGain(int32_t i_channel) const;
    double GetBassSetting() const { return m_bassDB; }
    double GetMidSetting() const { return m_midDB; }
    double GetTrebleSetting() const { return m_trebleDB; }

    // The DSP card's words (24-bit fractions, trunc(x 2^23) toward zero) for
    // the present settings and bypass flag. Bypassed, the filter words are
    // 0 and the gains turn the card's filter into a pass-through.
    int32_t FrequencyWord() const;
    int32_t LowScaleWord() const;
    int32_t FeedbackWord() const;
    int32_t TrebleWord() const;
    int32_t MidWord() const;
    int32_t BassWord() const;
    // The glide step as a word, widened to 64 bits.
    int64_t GlideWord() const;
    // The bass entry of the card's long memory: the glide word in the upper
    // bits, the bass word in the low 24 bits.
    static int64_t PackBassEntry(int64_t i_glideWord, int32_t i_bassWord);

protected:
    // Waits until the tick count of the tick clock changes, sleeping between
    // looks; gives up after one tick of real time so that a clock which does
    // not move never holds the caller.
    void WaitForNextTick() const;

    double m_centre = c_centreFrequency;
    double m_dampingValue = c_damping;
    double m_f = 0.0;          // 2 sin(pi fc / fs)
    double m_c = 0.0;          // -damping f
    double m_k = 1.0 / c_damping;
    double m_glideStep = 0.0;  // 352.8 / fs
    double m_gainLow = 0.0;    // bass target
    double m_gainBand = 0.0;
    double m_gainHigh = 0.0;
    double m_band[c_maxChannels] = {};
    double m_low[c_maxChannels] = {};
    double m_smoothedLow[c_maxChannels] = {};
    double m_bassDB = 0.0;
    double m_midDB = 0.0;
    double m_trebleDB = 0.0;

private:
    const IXClock* m_tickClock;
};
