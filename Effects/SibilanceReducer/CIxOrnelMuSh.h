#pragma once
// The sibilance reducer's DSP-card process and its factory. The card's
// program runs the kernels; this process designs them with the algorithm's
// own routines and writes every value into the genus's blocks as soon as it
// is set:
//
//   block 0 (48-bit items): 0 rise x 128, 2 fall x 128, 3 detector speed
//           x 32 (fractions of 2^47); 1, 4, 5 state, cleared
//   block 1 shared: len - 1, len - 1, centre, len / 2
//   block 1 words: 0 address of block 3; 1 0 (weighting on) or -1.0;
//           2 0.75; 3 floor; 4 floor x 0.9999; 5 amount / 1024; 6 smoothing
//           x 128; 7..11 the law's coefficients (numerator x 8, denominator
//           x 2); 12 normaliser / 2; 13 gain offset, 14 gain scale (full
//           scale 8388607); 15 the gain meter (read); 16 -invert / 2;
//           17 -output gain / 4; 18 listen mix (0 or 1); 19 the output meter
//           (read)
//   block 2: the weighting kernel x -2, the detector kernel and the split
//           kernel, each negated, len words each
//   block 3: scratch of the program; only its address is written.
//
// The program delays by two samples more than the kernels' half length.
#include <cstdint>

#include "Common/EffectLayerAddon/CPlugInMuSh.h"
#include "Effects/Legacy/CLegacyMuSh.h"
#include "Effects/SibilanceReducer/CIxOrnel.h"
#include "HostABI/FourCC.h"

class CGenusAdapter;

class CIxOrnelMuSh : public CLegacyMuSh<CIxOrnel, CPlugInMuSh> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("ixT1");
    static constexpr int32_t c_genusID = 903;
    enum EBlock : int32_t { e_stateBlock = 0, e_wordBlock = 1, e_kernelBlock = 2, e_scratchBlock = 3 };
    enum EWord : int32_t {
        e_scratchAddress = 0,
        e_referenceSwitch = 1,
        e_bandShare = 2,
        e_floorWord = 3,
        e_floorScaledWord = 4,
        e_amountWord = 5,
        e_smoothingWord = 6,
        e_curveWord = 7,  // 7..11
        e_normaliserWord = 12,
        e_gainOffsetWord = 13,
        e_gainScaleWord = 14,
        e_gainMeterWord = 15,
        e_invertWord = 16,
        e_outputGainWord = 17,
        e_listenMixWord = 18,
        e_outputMeterWord = 19,
        e_instanceWords = 20,
    };
    enum EItem : int32_t { e_riseItem = 0, e_fallItem = 2, e_detectorItem = 3, e_stateItems = 6 };
    static constexpr int32_t c_sharedWords = 4;
    static constexpr int32_t c_programDelay = 2;

    CIxOrnelMuSh();
    ~CIxOrnelMuSh() override;

    // The controls and meters, then the algorithm without inputs: kernels
    // allocated, the weighting designed. No control is applied yet.
    int32_t InitializeEffect() override;

    // The genus of the card type at a rate.
    static CGenusAdapter MakeGenus(int32_t i_sampleRate);

    // A 24-bit word of a value already scaled: trunc(x), held to the word's
    // range (NaN gives 0).
    static int32_t ScaledWord(double i_scaled);
    // A 48-bit item: trunc(x x scale x 2^47).
    static int64_t LongItem(double i_x, double i_scale);

    void SetFrequency(double i_frequency) override;
    void SetGainSmoothing(double i_coefficient) override;
    void SetBandSplit(bool i_on) override;
    void SetReductionAmount(double i_amount) override;
    void SetDetectorSpeed(double i_coefficient) override;
    void SetEnvelopeCoefficients(double i_rise, double i_fall) override;
    void SetDryWet(double i_wet) override;
    void SetListen(bool i_on, double i_level) override;
    void SetOutputGain(double i_gain) override;
    void EnableReference(bool i_on) override;
    void SetReferenceFloor(double i_floor) override;

protected:
    int32_t LayOutDSPMemory() override;
    int32_t CardLatency() const override { return KernelLength() / 2 + c_programDelay; }
    void ReadCardMeters(int32_t* o_values, char* o_clips) override;
    void ClearCardPeaks() override;

private:
    // The kernel into its third of block 2, each tap times the factor.
    void WriteKernel(int32_t i_third, const std::vector<double>& i_kernel, double i_factor, bool i_single);
    // A word read by the request kind; false when the card did not answer.
    bool ReadCardWord(int32_t i_kind, int32_t i_word, int32_t* io_value);
};

CEffectProcess* CreateIxOrnelMuShProcess();
