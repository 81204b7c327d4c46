/*
 * Turns the pedal's settings into fixed-point words in the card's memory; no audio is processed
 * here. LayOutDSPMemory writes the tables and constants, clears the rings and state and starts
 * with the feedback off; the setters then overwrite single parameter words or long items. The
 * layout follows the over-sampling factor and the drive filter words follow the working rate, so
 * both must be settled before these methods run.
 */
#include "Effects/Distortion/CDistortionMuSh.h"

#include <cmath>
#include <numbers>

#include "Effects/Distortion/DistortionDesign.h"
#include "Effects/Legacy/CreateLegacyProcess.h"

namespace {

constexpr double c_longScale = 140737488355328.0;  // 2^47
// The card adds two samples to the host-CPU engine's delay.
constexpr int32_t c_cardExtraLatency = 2;

// The smallest power of two not below n.
int32_t PowerOfTwoNotBelow(int32_t i_n)
{
    // An exact power stays as it is (64 gives 64), 71 gives 128, and anything up to 1 gives 1.
    int32_t p = 1;
    while (p < i_n)
        p *= 2;
    return p;
}

}  // namespace

CDistortionMuSh::CDistortionMuSh() = default;

CDistortionMuSh::~CDistortionMuSh() = default;

bool CDistortionMuSh::UsesLowRateLayout() const
{
    return GetOverSampling() == 8;
}

int64_t CDistortionMuSh::LongItem(double i_x)
{
    // Truncation goes toward zero, so 0.5 becomes 2^46 and -0.5 exactly its negative.
    return int64_t(std::trunc(i_x * c_longScale));
}

int64_t CDistortionMuSh::LevelItem(double i_level)
{
    // The factor 0.125 keeps levels below 8 under full scale: a level of 1 becomes 0.125 x 2^23 =
    // 1048576.
    return int64_t(FractionWord(i_level * 0.125));
}

void CDistortionMuSh::WriteTableWord(int32_t& io_word, int32_t i_value)
{
    // The index advances with each write, so the order of the calls in LayOutDSPMemory is itself
    // the table's layout.
    WriteDSPWord(e_blockTable, io_word++, i_value, 1, 0);
}

void CDistortionMuSh::WriteTableKernel(int32_t& io_word, const double* i_taps, int32_t i_count, double i_scale)
{
    for (int32_t k = 0; k < i_count; ++k)
        WriteTableWord(io_word, FractionWord(i_taps[k] * i_scale));
}

int32_t CDistortionMuSh::LayOutDSPMemory()
{
    const bool lowRate = UsesLowRateLayout();

    // Descriptors: each line's size as a power of two and its last index.
    int32_t word = 0;
    auto descriptor = [&](int32_t i_length) {
        WriteTableWord(word, PowerOfTwoNotBelow(i_length));
        WriteTableWord(word, i_length - 1);
    };
    // Length 11 gives the words 16 and 10, length 7 gives 8 and 6; they match the eleven parameter
    // words and the seven state items. The later descriptors are the rings'.
    descriptor(11);
    descriptor(7);
    if (lowRate) {
        descriptor(c_distortionUpTaps);
        descriptor(c_distortionDecimTaps);
    }
    descriptor(c_distortionShortTaps);
    descriptor(c_distortionOverTaps);
    if (lowRate) {
        WriteTableWord(word, GetDSPBlockAddress(e_blockInputRing, 0));
        WriteTableWord(word, GetDSPBlockAddress(e_blockDecimatedRing, 0));
    }
    WriteTableWord(word, GetDSPBlockAddress(e_blockShortRing, 0));
    WriteTableWord(word, GetDSPBlockAddress(e_blockOverRing, 0));

    if (lowRate) {
        WriteDSPWord(e_blockInputRing, 0, 0, c_distortionUpTaps, 1);
        WriteDSPWord(e_blockDecimatedRing, 0, 0, c_distortionDecimTaps, 1);
    }
    WriteDSPWord(e_blockShortRing, 0, 0, c_distortionShortTaps, 1);
    WriteDSPWord(e_blockOverRing, 0, 0, c_distortionOverTaps, 1);

    // The 8x table has 12 descriptor words, 4 addresses and 476 taps, 492 in all; the 4x table has
    // 8 + 2 + 96 = 106. A change to what is written here must also go into the c_tableWords
    // constants, which size the block.
    SDistortionKernels kernels{};
    BuildDistortionKernels(kernels);
    if (lowRate) {
        WriteTableKernel(word, kernels.m_up2x71, c_distortionUpTaps);
        WriteTableKernel(word, kernels.m_up4x8, 4 * c_distortionShortTaps);
        WriteTableKernel(word, kernels.m_decim64, c_distortionOverTaps);
        // The second 71 taps of m_up2x71 are again followed by the short and 64-tap kernels, so
        // those two stand in the table twice.
        WriteTableKernel(word, kernels.m_up2x71 + c_distortionUpTaps, c_distortionUpTaps);
        WriteTableKernel(word, kernels.m_up4x8, 4 * c_distortionShortTaps);
        WriteTableKernel(word, kernels.m_decim64, c_distortionOverTaps);
        WriteTableKernel(word, kernels.m_decim142, c_distortionDecimTaps, 2.0);
    } else {
        WriteTableKernel(word, kernels.m_up4x8, 4 * c_distortionShortTaps);
        WriteTableKernel(word, kernels.m_decim64, c_distortionOverTaps);
    }

    const double shape[4] = {c_distortionShapeC, c_distortionShapeA, c_distortionShapeB, c_distortionShapeD};
    for (int32_t item = 0; item < 4; ++item)
        WriteLongItem(e_blockLongs, item, LongItem(shape[item]));
    // No setter writes the DC pole, so a new rate needs a new layout.
    WriteFraction(e_blockParameters, 6, GetDCCoefficient());
    SetFeedbackLoop(false);
    for (int32_t item = 0; item < c_stateItems; ++item)
        WriteLongItem(e_blockState, item, 0);
    ResetMeters();
    return 0;
}

int32_t CDistortionMuSh::CardLatency() const
{
    const int32_t rate = CEffectProcess::GetSampleRate();
    // Before a rate is known the result is the card's 2 samples alone.
    return (rate > 0 ? DistortionLatency(rate) : 0) + c_cardExtraLatency;
}

void CDistortionMuSh::ReadCardMeters(int32_t* o_values, char* o_clips)
{
    // The program writes the peak as a 24-bit magnitude in the item's low
    // word; its value is formed wide and saturated (|w| x 256 overflows 32
    // bits for the most negative word).
    o_values[0] = MeterValueOfCardWord(ReadWord(e_blockLongs, c_peakItem));
    o_clips[0] = 0;
}

void CDistortionMuSh::ClearCardPeaks()
{
    WriteLongItem(e_blockLongs, c_peakItem, 0);
}

void CDistortionMuSh::SetDrive(double i_gain, double i_bias)
{
    // A quarter keeps gains below 4 within a signed fraction: a gain of 3 is stored as 0.75.
    WriteFraction(e_blockParameters, 4, i_gain * 0.25);
    WriteFraction(e_blockParameters, 5, i_bias);
}

void CDistortionMuSh::SetLevel(double i_gain)
{
    WriteLongItem(e_blockLongs, c_levelItem, LevelItem(i_gain));
}

void CDistortionMuSh::SetToneFilter(double i_a1, double i_b0)
{
    WriteFraction(e_blockParameters, 7, i_b0);
    WriteFraction(e_blockParameters, 8, i_a1);
}

void CDistortionMuSh::SetDriveFilter(double i_damping, double i_frequency, double i_lowMix)
{
    const double rate = GetWorkingRate();
    // At a sixth of the working rate this gives 2 sin(pi / 6) = 1, and higher frequencies give
    // more than 1. Without a rate the coefficient is 0 rather than a division by zero.
    const double f = rate > 0.0 ? 2.0 * std::sin(std::numbers::pi * i_frequency / rate) : 0.0;
    WriteFraction(e_blockParameters, 0, f);
    // This is half the host engine's c0 = 1 / q: a damping of 2 is stored as 0.25. The damping
    // must not be 0.
    WriteFraction(e_blockParameters, 1, 0.5 / i_damping);
    WriteFraction(e_blockParameters, 2, -f * i_damping);
    WriteFraction(e_blockParameters, 3, i_lowMix);
}

void CDistortionMuSh::SetFeedbackLoop(bool i_on)
{
    double k1 = 0.0, k2 = 0.0;
    if (i_on)
        GetFeedbackCoefficients(&k1, &k2);
    WriteFraction(e_blockParameters, 10, k2);
    WriteFraction(e_blockParameters, 9, k1);
}

int32_t CDistortionMuSh::RequestDSPConnection(const int32_t* i_hostRecord)
{
    if (!i_hostRecord)
        return CMultiShellProcess::RequestDSPConnection(i_hostRecord);
    // The record must reach at least to word 23. The 1 is subtracted unsigned so that the lowest
    // value wraps instead of overflowing a signed integer.
    const int32_t words[c_connectionWords] = {i_hostRecord[23], i_hostRecord[22], int32_t(uint32_t(i_hostRecord[17]) - 1u),
                                              i_hostRecord[0],  i_hostRecord[1],  i_hostRecord[6],
                                              i_hostRecord[7],  0};
    PostDSPRequest133(words);
    return 0;
}

CEffectProcess* CreateDistortionMuShProcess()
{
    return CreateLegacyProcess<CDistortionMuSh>();
}
