#pragma once
// The equaliser's DSP-card process. It runs no audio on the host: the
// program on the card filters with the words written here, computed from
// the algorithm's coefficients and gains, and writes each channel's output
// peak back for the meters.
//
// Block 0 holds eight words per channel (the second channel's at +8):
// 0 frequency coefficient, 1 low scale, 2 band feedback, 3 treble gain,
// 4 mid gain, 6 filter state (cleared under bypass), 7 the output peak.
// Block 1 holds three 64-bit entries per channel (the second channel's at
// +3): 0 and 1 the filter states (cleared under bypass), 2 the glide word
// above the bass gain word. Nothing is written or read without a DSP
// instance.
#include "Effects/Equaliser/CNB7MultiShell.h"

#include <cstdint>

class CNB7MuSh : public CNB7MultiShell {
public:
    static constexpr int32_t c_wordBlock = 0;
    static constexpr int32_t c_longBlock = 1;
    static constexpr int32_t c_wordsPerChannel = 8;
    static constexpr int32_t c_longsPerChannel = 3;
    enum EWord : int32_t {
        e_wordFrequency = 0,
        e_wordLowScale = 1,
        e_wordFeedback = 2,
        e_wordTreble = 3,
        e_wordMid = 4,
        e_wordState = 6,
        e_wordPeak = 7,
    };
    enum ELong : int32_t { e_longState0 = 0, e_longState1 = 1, e_longBass = 2 };
    // The program's own delay, in samples.
    static constexpr int32_t c_programLatency = 2;

    CNB7MuSh();
    ~CNB7MuSh() override;

    // Computes the glide part of the bass entry, clears the peaks, writes
    // the coefficients and sends every control again so that the gain words
    // follow.
    int32_t InitializeDSP() override;
    // The library's reset, then each channel's peak word to 0.
    int32_t ResetMeters() override;
    // Each channel's peak word as a host meter value; zeros without a DSP
    // instance.
    void GetMeters(int32_t* o_values) override;
    // The program's delay on top of the algorithm's.
    int32_t GetLatency(int32_t* o_samples) override;
    using CNB7Algorithm::GetLatency;

    // The algorithm's hooks, each followed by its words.
    void UpdateCoefficients() override;
    void SetBass(double i_dB) override;
    void SetMid(double i_dB) override;
    void SetTreble(double i_dB) override;

    // The coefficient words of every channel, and under bypass the cleared
    // filter states.
    void WriteCoefficients();

    uint32_t GetGlideHigh() const { return m_glideHigh; }
    uint32_t GetGlideLow() const { return m_glideLow; }

private:
    // 2 for a stereo process, else 1.
    int32_t DSPChannels() const;
    bool HasInstance() const { return HasDSPInstance() != -1; }
    void WriteWord(int32_t i_channel, int32_t i_word, int32_t i_value);
    void WriteLong(int32_t i_channel, int32_t i_entry, int64_t i_value);

    // The glide word shifted into the upper part of the bass entry, as two
    // 32-bit halves; 0 until InitializeDSP.
    uint32_t m_glideHigh = 0;
    uint32_t m_glideLow = 0;
};

// The DSP-card type's process factory.
CEffectProcess* CreateNB7MuShProcess();
