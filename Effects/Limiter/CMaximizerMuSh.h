#pragma once
// The limiter's DSP-card process and its factory. No audio runs on the host
// CPU: the engine setters write the card program's parameter words, and the
// set-up lays out its look-ahead rings. With B look-ahead sub-blocks,
// N = 16 B, P and Q the powers of two not below N and B, and n channels:
//
//   block 0 shared words 0-6: B - 1, Q, N - 1, P, P - 1, the addresses of
//            blocks 2 and 3
//   block 0 instance words:   0 0x7f0000; per channel c (words 3c + 1 ..
//            3c + 3): input peak (program), ceiling as -k x 2^23, output
//            peak (program); then G = 3n + 1: threshold, G + 1: 1/N,
//            G + 2: the gain the program reads back (1/32 scale)
//   block 1: B sub-block maxima; block 2: n delay lines of P words;
//   block 3: P levels, then P gain targets (1.0); block 4: two filter states
//            per channel; block 6: three follower envelopes per channel
//   block 5 (64-bit items): band split coefficient, its negation, half the
//            rate compensation (24-bit fractions); high attack, high release,
//            band attack, band release, low attack, low release and half the
//            sensitivity (48-bit fractions)
//
// The program delays the audio by N + 2 samples.
#include <cstdint>

#include "Common/EffectLayerAddon/CPlugInMuSh.h"
#include "Effects/Legacy/CLegacyMuSh.h"
#include "Effects/Limiter/CMaximizer.h"
#include "HostABI/FourCC.h"

class CMaximizerMuSh : public CLegacyMuSh<CMaximizer, CPlugInMuSh> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("qj2M");
    static constexpr int32_t c_parameterBlock = 0;
    static constexpr int32_t c_maximaBlock = 1;
    static constexpr int32_t c_delayBlock = 2;
    static constexpr int32_t c_ringBlock = 3;
    static constexpr int32_t c_filterBlock = 4;
    static constexpr int32_t c_coefficientBlock = 5;
    static constexpr int32_t c_followerBlock = 6;
    static constexpr int32_t c_unityWord = 0x7FFFFF;
    static constexpr int32_t c_startCeilingWord = 0x1000;
    static constexpr int32_t c_firstWord = 0x7F0000;

    CMaximizerMuSh();
    ~CMaximizerMuSh() override;

    // Word of the threshold in block 0 (G): 7 for two channels, else 4.
    int32_t GetThresholdWord() const { return m_thresholdWord; }

    // The program reads its own connection record: the host record's words
    // 23, 22, 17, 0, 1, 4, 5 and 6.
    int32_t RequestDSPConnection(const int32_t* i_hostRecord) override;

    // Without an instance the levels read 0 and the gain no reduction.
    void GetMeters(int32_t* o_values, char* o_clips) override;
    using CLegacyMuSh::GetMeters;

    void SetThreshold(double i_linear) override;
    void SetCeiling(double i_linear) override;
    void SetCrossover(float i_frequency, float i_damping) override;
    void SetHighAttack(double i_coefficient) override;
    void SetHighRelease(double i_coefficient) override;
    void SetBandAttack(double i_coefficient) override;
    void SetBandRelease(double i_coefficient) override;
    void SetLowAttack(double i_coefficient) override;
    void SetLowRelease(double i_coefficient) override;
    void SetSensitivity(double i_sensitivity) override;

    // A 48-bit fraction as the program's 64-bit item: trunc(x x 2^47).
    static int64_t LongFraction(double i_x);
    // The gain the program reads back (a 24-bit fraction, 1/32 of the
    // applied gain divisor's inverse at threshold Ts) as the host's meter
    // value: v 2^-23 x 32 x Ts x 2^31, computed wide, saturated to 0..2^31-1.
    static int32_t GainMeterValue(int32_t i_word, float i_threshold);
    // A peak word as the host's meter value: |x| x 256, saturated.
    static int32_t PeakMeterValue(int32_t i_word);

protected:
    int32_t LayOutDSPMemory() override;
    // Threshold, ceiling, mode, release (the mode's words again with the
    // release factor).
    void ApplyControlsToCard() override;
    int32_t CardLatency() const override { return 16 * GetLookAheadBlocks() + 2; }
    void ReadCardMeters(int32_t* o_values, char* o_clips) override;
    void ClearCardPeaks() override;

private:
    int32_t NumCardChannels() const { return GetNumChannels() == 2 ? 2 : 1; }
    void WriteCoefficientItem(int32_t i_item, int64_t i_value) { WriteLongItem(c_coefficientBlock, i_item, i_value); }

    int32_t m_thresholdWord = 0;
    float m_threshold = 1.0f;
};

CEffectProcess* CreateMaximizerMuShProcess();
