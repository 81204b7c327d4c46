#pragma once
// The tape delay's DSP-card process ('wqM1') and its factory. No audio runs
// on the host: the engine setters write the words the card's program reads.
//
// Block 0 (24-bit words; R = -12 x the rate class shifts its upper words):
//   0 glide, 1 2 noise seeds, 3 flutter depth / (32 mult), 4..8 and 9..13
//   the flutter high- and low-pass (b0 b1 b2 -a1 -a2, halved), 14..16 the
//   wow oscillator (coefficient, sine 0.5, cosine 0), 17 wow depth /
//   (64 mult), 25 26 the input and output peaks the program writes, 27 the
//   record send, 32 + 8j .. 38 + 8j head entry j, 128 tone low-pass, 129 130
//   and R + 182 R + 183 the DC blocker (1 - e, -e), 131 compressor drive / 8,
//   132 threshold, 135 make-up / 2, 136 137 wow modulation (1 - am, am),
//   145 + 12i .. 156 + 12i the saturation of over-sampling phase i,
//   R + 184 record gain / 16, R + 185 quantiser mask, R + 186 R + 187 hiss;
//   the rest are the program's pointers and sizes, written by the set-up.
// Block 1 (48-bit words, gains negated): 0 the read position
//   (L - D) / (mult 2^17), 10 -input / 4, 12 -wet, 14 -dry, 16 -output / 8,
//   18 -feedback / 2.
// Head periods that do not fit a word (the 192 kHz class) are written as the
// largest word.
#include <cstdint>

#include "Effects/Legacy/CLegacyMuSh.h"
#include "Effects/TapeDelay/CTapeDelay.h"

class CGenusAdapter;

class CTapeDelayMuSh : public CLegacyMuSh<CTapeDelay> {
public:
    static constexpr int32_t c_latency = 3;
    static constexpr int32_t c_genusID = 501;

    CTapeDelayMuSh();
    ~CTapeDelayMuSh() override;

    int32_t InitializeEffect() override;

    // The genus the DSP-card type declares at a sample rate (throws the
    // library's error for a rate without a class).
    static CGenusAdapter MakeGenus(int32_t i_sampleRate);

    int32_t GetRateOffset() const { return m_rateOffset; }

protected:
    int32_t LayOutDSPMemory() override;
    void ApplyControlsToCard() override;
    int32_t CardLatency() const override { return c_latency; }
    void ReadCardMeters(int32_t* o_values, char* o_clips) override;
    void ClearCardPeaks() override;

    void SetDelayGlide(double i_coefficient) override;
    void SetDelaySamples(double i_samples) override;
    void SetFeedback(double i_send, double i_amount) override;
    void SetInputGain(double i_gain) override;
    void SetBlend(double i_wet, double i_dry) override;
    void SetOutputGain(double i_gain) override;
    void SetTapeBits(int32_t i_bits) override;
    void SetWowAmDepth(double i_depth) override;
    void SetHiss(double i_coefficient, double i_level) override;
    void SetHeadComb(double i_amount) override;
    void SetWowFlutter(double i_wow, double i_flutter, double i_frequency) override;
    void SetWowRate(double i_coefficient) override;
    void UpdateDCBlocker() override;
    void SetToneLowPass(double i_coefficient, double i_second) override;
    void SetSaturationFilter(double i_f1, double i_damping, double i_f2) override;
    void SetLowClip(double i_drive, double i_bias, double i_gain) override;
    void SetBandClip(double i_drive, double i_bias, double i_gain) override;
    void SetHighClip(double i_drive, double i_offset, double i_gain) override;
    void SetCompressorDrive(double i_drive) override;
    void SetRecordGain(double i_gain) override;
    void SetCompressor(double i_threshold, double i_makeup) override;

private:
    int32_t RateClass() const;
    double RateMultiple() const;
    // A 48-bit fraction of block 1: trunc(x 2^47).
    void WriteLongFraction(int32_t i_item, double i_x);
    // A run of one value (count words) in the instance's part of a block.
    void Clear(int32_t i_block, int32_t i_word, int32_t i_count);
    void ClearLongs(int32_t i_first, int32_t i_last);

    int32_t m_rateOffset = 0;
    int32_t m_lineLength = 0;
};

// The DirectMIDI callback the DSP-card kind hands its client: an event
// (flag 0) for a client object that is a tape delay goes to its
// HandleMIDIEvent.
void TapeDelayMIDICallback(int32_t i_flag, const ZvMidiEvent* i_event, void* i_client);

CEffectProcess* CreateTapeDelayMuShProcess();
