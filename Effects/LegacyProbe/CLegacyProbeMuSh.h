#pragma once
// The legacy probe's DSP-card process and its factory. Its program's memory
// is one block (block 0) of three words per instance:
//
//   word 0  the gain / 2 as a 24-bit fraction (written by SetGain)
//   word 1  the mode's step (written by SetMode)
//   word 2  the output peak, a 24-bit magnitude the program writes; cleared
//           by the set-up, the meter reset and the clip clear
//
// The program delays the audio by two samples. A peak word at full scale
// (8388607 or more in magnitude) is a clip.
#include <cstdint>

#include "Effects/Legacy/CLegacyMuSh.h"
#include "Effects/LegacyProbe/CLegacyProbe.h"
#include "HostABI/FourCC.h"

class CGenusAdapter;

class CLegacyProbeMuSh : public CLegacyMuSh<CLegacyProbe> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("lpM1");
    static constexpr int32_t c_block = 0;
    static constexpr int32_t c_gainWord = 0;
    static constexpr int32_t c_modeWord = 1;
    static constexpr int32_t c_peakWord = 2;
    static constexpr int32_t c_words = 3;
    static constexpr int32_t c_latency = 2;

    CLegacyProbeMuSh();
    ~CLegacyProbeMuSh() override;

    // The genus the probe's DSP-card type declares.
    static CGenusAdapter MakeGenus();

protected:
    int32_t LayOutDSPMemory() override;
    int32_t CardLatency() const override { return c_latency; }
    void ReadCardMeters(int32_t* o_values, char* o_clips) override;
    void ClearCardPeaks() override;
    void SetGain(double i_gain) override;
    void SetMode(int32_t i_mode) override;
};

CEffectProcess* CreateLegacyProbeMuShProcess();
