#pragma once
// The distortion pedal's DSP-card process and its factory. It writes the
// engine of the host-CPU variant (same mapping, kernels and constants, for
// the same working rate) into the card's memory:
//
//   block 0  parameter words: 0 F, 1 0.5/q, 2 -F q, 3 low mix, 4 drive
//            gain / 4, 5 bias, 6 DC pole R, 7 tone b0, 8 tone a1,
//            9 feedback k1, 10 feedback k2 (both 0 while the loop is off)
//   block 1  descriptors (ring size as a power of two, length - 1), the
//            rings' addresses and the kernels (see LayOutDSPMemory)
//   blocks 2-5  rings: 71-entry input, 142-entry decimated (8x path only),
//            8-entry short, 64-entry over-sampled
//   block 6  64-bit items: 0 C, 1 A, 2 B, 3 D (x 2^47), 4 level (a 32-bit
//            trunc(level x 0.125 x 2^23), sign-extended), 5 output peak
//   block 7  seven 64-bit items of the program's state, cleared
//
// The 8x layout is written where the host-CPU engine runs its 8x loop (up
// to 50 kHz), the 4x layout above; every coefficient is designed for the
// rate the stage runs at.
#include <cstdint>

#include "Effects/Distortion/CDistortion.h"
#include "Effects/Legacy/CLegacyMuSh.h"
#include "HostABI/FourCC.h"

class CDistortionMuSh : public CLegacyMuSh<CDistortion> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("dpM3");

    enum EBlock : int32_t {
        e_blockParameters = 0,
        e_blockTable = 1,
        e_blockInputRing = 2,
        e_blockDecimatedRing = 3,
        e_blockShortRing = 4,
        e_blockOverRing = 5,
        e_blockLongs = 6,
        e_blockState = 7,
    };
    static constexpr int32_t c_levelItem = 4;
    static constexpr int32_t c_peakItem = 5;
    static constexpr int32_t c_stateItems = 7;
    // Words of block 1 for each layout.
    static constexpr int32_t c_tableWordsLowRate = 492;
    static constexpr int32_t c_tableWordsHighRate = 106;

    CDistortionMuSh();
    ~CDistortionMuSh() override;

    // The card program's connection record: host words 23, 22, 17 - 1, 0,
    // 1, 6, 7 and a 0.
    int32_t RequestDSPConnection(const int32_t* i_hostRecord) override;

    // Whether the set-up wrote the 8x layout.
    bool UsesLowRateLayout() const;

    // A waveshaper constant as its 64-bit item, trunc(x x 2^47).
    static int64_t LongItem(double i_x);
    // The level as its 64-bit item.
    static int64_t LevelItem(double i_level);

protected:
    int32_t LayOutDSPMemory() override;
    int32_t CardLatency() const override;
    void ReadCardMeters(int32_t* o_values, char* o_clips) override;
    void ClearCardPeaks() override;

    void SetDrive(double i_gain, double i_bias) override;
    void SetLevel(double i_gain) override;
    void SetToneFilter(double i_a1, double i_b0) override;
    void SetDriveFilter(double i_damping, double i_frequency, double i_lowMix) override;
    void SetFeedbackLoop(bool i_on) override;

private:
    // Layout writes (flag 0) of block 1.
    void WriteTableWord(int32_t& io_word, int32_t i_value);
    void WriteTableKernel(int32_t& io_word, const double* i_taps, int32_t i_count, double i_scale = 1.0);
};

CEffectProcess* CreateDistortionMuShProcess();
