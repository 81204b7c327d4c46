#pragma once
// The tape saturation's DSP-card process and its factory. Per channel (the
// second channel's words 8 above the first's), block 0 holds
//
//   0 F, 1 k = 1/1.4, 2 c = -1.4 F      (the colour's filter)
//   3 -drive / 8, 4 -high gain / 2, 5 -trim gain
//   6 0, 7 the channel's output peak (written by the program)
//
// and block 1 two 64-bit filter states per channel, cleared at set-up.
#include <cstdint>

#include "Effects/Legacy/CLegacyMuSh.h"
#include "Effects/TapeSaturation/CTapeTone.h"
#include "HostABI/FourCC.h"

class CTapeToneMuSh : public CLegacyMuSh<CTapeTone> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("satM");
    static constexpr int32_t c_wordsPerChannel = 8;
    static constexpr int32_t c_peakWord = 7;
    static constexpr int32_t c_latency = 2;
    // A peak word above this magnitude (full scale less 16) is a clip.
    static constexpr int32_t c_clipMagnitude = 8388591;

    CTapeToneMuSh();
    ~CTapeToneMuSh() override;

    // The colour (CTapeTone's), then the drive or trim words.
    void ApplyControlValue(int32_t i_number) override;
    // CTapeTone's set-up, then the filter words of every channel.
    void SetupFilter() override;

protected:
    int32_t LayOutDSPMemory() override;
    int32_t CardLatency() const override { return c_latency; }
    void ReadCardMeters(int32_t* o_values, char* o_clips) override;
    void ClearCardPeaks() override;

private:
    // The channels the card runs: one or two.
    int32_t CardChannels() const;
    // One value into word i_word of every channel.
    void WriteChannelFraction(int32_t i_word, double i_x);
};

CEffectProcess* CreateTapeToneMuShProcess();
