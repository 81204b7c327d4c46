#pragma once
// Signal path of the compressor: a feedback design in which each sample's
// gain comes from a detector value computed one sample earlier from the
// (side-chain or main) input times the gain then in force. Three envelope
// followers track the detector; the largest, scaled and passed through an
// all-pass, sets the gain; a low-passed copy of the control signal is mixed
// back in a little; the result is DC-filtered, blended with the dry signal
// and scaled by a smoothed output gain. The audio is delayed by one sample.
// Limit mode squares the detector, lowers its high-pass corner, uses the
// eighth-power gain law and its own follower times.
//
// The DSP-card process derives from this class, overrides the virtual
// setters to write the card's words and never runs Process. The word helpers
// at the end compute those words from the fields here.
#include "Common/DSP/CBiquadT.h"
#include "Common/DSP/CLowPassT.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"

#include <array>
#include <cstdint>

class CPK4Algorithm : public CPlugInAlgorithm {
public:
    static constexpr int32_t c_indexCount = 3;  // Fast, Medium, Slow
    static constexpr double c_dcFrequency = 17.229999542236328;
    static constexpr double c_smoothingFrequency = 100.0;
    static constexpr double c_release2Frequency = 1.58662;
    static constexpr double c_normalMix = -0.025;
    static constexpr double c_limitMix = -0.015;
    static constexpr double c_limitDetectorGain = 12.0;
    // Corners of the card's two slow one-pole words.
    static constexpr double c_dspSlowFrequency = 0.15;
    static constexpr double c_dspMeterFrequency = 1.5;

    CPK4Algorithm();
    ~CPK4Algorithm() override;

    void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) override;
    void OnChannelsChanged(int32_t i_inputs, int32_t i_channels) override;
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void SetFlag(bool i_bypassed) override;
    void Reset() override;
    int32_t GetLatency() override;

    // Detector gain (0 switches compression off).
    virtual void SetCompress(double i_gain);
    // Output gain, reached through the 100 Hz smoothing.
    virtual void SetOutput(double i_gain);
    virtual void SetLimit(bool i_limit);
    // Share of the wet signal, 0..1, reached through the 100 Hz smoothing.
    virtual void SetBlend(double i_value);
    virtual void SetListen(bool i_listen);
    virtual void SetSidechain(bool i_sidechain);
    // Unused parameter slot; the card variant keeps it empty too.
    virtual void SetParameter(int32_t i_index, double i_value);
    // Sets all six follower coefficients from the limit-mode tables for the
    // stored attack and release indexes.
    virtual void ApplyLimitCurve();
    virtual void SetAttackCoefficients(double i_attack1, double i_attack2);
    virtual void SetRelease2Coefficient(double i_release2);
    virtual void SetReleaseCoefficients(double i_release1, double i_attack3, double i_release3);

    // Attack and release settings 0..2 (Fast, Medium, Slow); other values
    // are taken as the nearest of those.
    void SetAttack(int32_t i_index);
    void SetRelease(int32_t i_index);

    // Coefficients of the follower tables for the given mode and index, in
    // the order atk1, atk2, atk3 (attack) and rel1, rel2, rel3 (release);
    // in normal mode the release setting decides atk3 and the attack row's
    // third entry is unused (0).
    struct SFollowerRow {
        double m_first, m_second, m_third;
    };
    static SFollowerRow AttackFrequencies(bool i_limit, int32_t i_index);
    static SFollowerRow ReleaseFrequencies(bool i_limit, int32_t i_index);

    // c(f): one-pole coefficient at the instance's rate.
    double OnePole(double i_frequency) const;

    bool IsLimit() const { return m_limit; }
    bool IsListen() const { return m_listen; }
    bool IsSidechain() const { return m_sidechain; }
    int32_t GetAttackIndex() const { return m_attackIndex; }
    int32_t GetReleaseIndex() const { return m_releaseIndex; }
    double GetCompressGain() const { return m_compressGain; }
    double GetDetectorGain() const { return m_k; }
    double GetOutputGain() const { return m_outputGain; }
    double GetOutputTarget() const { return m_outputTarget; }
    double GetBlend() const { return m_blend; }
    double GetBlendTarget() const { return m_blendTarget; }
    double GetMix() const { return m_mix; }
    double GetSmoothing() const { return m_s100; }
    double GetDetector() const { return m_d; }
    // Coefficients in the order atk1, rel1, atk2, rel2, atk3, rel3.
    std::array<double, 6> GetFollowerCoefficients() const;
    const CBiquadT<double>& GetHighPass() const { return m_hp; }
    const CBiquadT<double>& GetAllPass() const { return m_ap; }
    const CBiquadT<double>& GetLowPass() const { return m_lp; }
    const CLowPassT<double>& GetDCFilter(int32_t i_channel) const { return i_channel == 1 ? m_dcR : m_dcL; }

    // --- The DSP card's words for these settings ---
    // A biquad's five words: b0, b1, b2 halved, a1, a2 halved and negated,
    // each a clipped 24-bit fraction.
    static std::array<int32_t, 5> BiquadWords(const CBiquadT<double>& i_section);
    // The detector gain word, -(k / 32) as a clipped fraction.
    int32_t CompressWord() const;
    static int32_t BlendWord(double i_value);
    // Output gain / 64 as a fraction: trunc(gain x 131072).
    static int32_t OutputWord(double i_gain);
    int32_t MixWord() const;
    // The DC filter's words: c x 128, then 1 - c.
    std::array<int32_t, 2> DCFilterWords(int32_t i_channel) const;
    int32_t SmoothingWord() const;
    // 1 - c(f) rounded to single precision, as a word.
    int32_t OnePoleFeedbackWord(double i_frequency) const;
    // A follower coefficient as the card's 48-bit fraction of 8c:
    // trunc(8c x 2^47).
    static int64_t FollowerLong(double i_coefficient);
    // True when 8c reaches 1.0, which the card's fraction cannot hold.
    static bool FollowerOverflows(double i_coefficient);
    // Writes "OVERFLOW <name>\n" to standard error when the coefficient
    // overflows; answers whether it did. Diagnostics only: the value is
    // still written.
    static bool TraceFollowerOverflow(const char* i_name, double i_coefficient);

protected:
    using Variant = void (CPK4Algorithm::*)(float**, float**, int32_t, int32_t);

    void SelectVariant();
    void ComputeHighPass();
    void ComputeAllPass();
    void ComputeLowPass();
    // The side-chain buffer when the host handed one beyond the channels.
    const float* SideChainInput(float** i_in, int32_t i_channels) const;
    // Keeps what the render loops carry to the next block: the followers,
    // the detector, the smoothed blend and output gain and the three
    // sections' histories.
    void KeepLoopState(double i_e1, double i_e2, double i_e3, double i_d, double i_blend, double i_outputGain,
                       const CBiquadT<double>& i_hp, const CBiquadT<double>& i_ap, const CBiquadT<double>& i_lp);

    void ProcessMono(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels);
    void ProcessStereo(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels);
    void ProcessListen(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels);
    void BypassMono(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels);
    void BypassStereo(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels);

    Variant m_variant = nullptr;

    double m_e1 = 0.0, m_e2 = 0.0, m_e3 = 0.0;
    double m_atk1 = 0.0, m_rel1 = 0.0;
    double m_atk2 = 0.0, m_rel2 = 0.0;
    double m_atk3 = 0.0, m_rel3 = 0.0;
    int32_t m_attackIndex = 0;
    int32_t m_releaseIndex = 0;
    double m_compressGain = 0.0;
    double m_k = 0.0;
    double m_outputGain = 1.0;
    double m_outputTarget = 1.0;
    bool m_limit = false;
    bool m_sidechain = false;
    bool m_listen = false;
    CBiquadT<double> m_hp;
    CBiquadT<double> m_ap;
    CBiquadT<double> m_lp;
    CLowPassT<double> m_dcL;
    CLowPassT<double> m_dcR;
    double m_d = 0.0;
    float m_prevL = 0.0f;
    float m_prevR = 0.0f;
    double m_s100 = 0.0;
    double m_blend = 1.0;
    double m_blendTarget = 1.0;
    double m_mix = c_normalMix;
};
