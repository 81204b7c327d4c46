/*
 * Mirrors the sibilance reducer's settings into a DSP card's memory as fixed-point words. A setter
 * first runs the CIxOrnel version, then reads back the derived value, scales it to fit a word and
 * writes it to one of the blocks that MakeGenus describes. LayOutDSPMemory writes the values that
 * no control sets. The meters travel the other way, fetched by request and scaled to the host's
 * integer range.
 */
#include "Effects/SibilanceReducer/CIxOrnelMuSh.h"

#include <cmath>
#include <cstdlib>

#include "Common/QPlugIn/CCycleCount.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/Legacy/CreateLegacyProcess.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/DSPChipSpecs.h"

namespace {
// 2^23, the weight of 1.0 in a signed 24-bit fraction; such a word reaches -1.0 exactly but stops
// one step short of +1.0.
constexpr double c_wordScale = 8388608.0;
// 2^23 - 1, so that a factor of exactly 1.0 gives the largest word without being clamped.
constexpr double c_fullScale = 8388607.0;
constexpr double c_twoTo47 = 140737488355328.0;
constexpr int32_t c_noReductionWord = 0x7FFFFF;
// (2^31 - 1) / 2^23: takes a 24-bit word to the 32-bit meter range, so 0x7FFFFF becomes about
// 2147483391.
constexpr double c_wordToMeter = 255.9999998807907;
} // namespace

CIxOrnelMuSh::CIxOrnelMuSh() = default;

CIxOrnelMuSh::~CIxOrnelMuSh() = default;

CGenusAdapter CIxOrnelMuSh::MakeGenus(int32_t i_sampleRate)
{
    const int32_t y = IxOrnelKernelLength(i_sampleRate);
    const CCycleCount cycles(17, 3 * y + 717, 3 * y + 721);
    CSpeciesAdapter species("ix", 0, 0);
    // The 3 * y terms cancel in the second argument, leaving 721 - 717 + 17 = 21 at every rate.
    species.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
    species.SetRAMTypes({DSPRAMType::c_internal, DSPRAMType::c_internal, DSPRAMType::c_internal,
                         DSPRAMType::c_internal});
    CGenusAdapter genus(c_genusID, "Kelvoy IxOrnel", 1);
    // Each chip gets a copy of the same species, so cycles and RAM types must be set before this
    // loop; only family and mask differ.
    for (const SDSPChipSpec& chip : {DSPChip::c_x21, DSPChip::c_x26, DSPChip::c_x29a}) {
        CSpeciesAdapter variant(species);
        variant.SetChipSpec(chip.family, chip.mask);
        genus.AddSpecies(variant);
    }
    const auto block = [&genus](int32_t i_kind, int32_t i_number, int32_t i_words, int32_t i_shared,
                                int32_t i_alignment) {
        CMemAdapter memory(0, 0, 0);
        memory.SetKind(i_kind);
        memory.SetBlockNumber(i_number);
        memory.SetWordsPerInstance(i_words);
        memory.SetSharedWords(i_shared);
        memory.SetAlignment(i_alignment);
        genus.AddMemBlock(memory);
    };
    block(CMemAdapter::e_kindLongRAM, e_stateBlock, e_stateItems, 0, 0);
    block(CMemAdapter::e_kindSharedRAM, e_wordBlock, e_instanceWords, c_sharedWords, 0);
    // Three kernels of y words lie end to end here; WriteKernel relies on that layout.
    block(CMemAdapter::e_kindInstanceRAM, e_kernelBlock, 3 * y, 0, 0);
    // The size is rounded up to a power of two and the alignment is its exponent: a kernel of 100
    // words gives 128 words and 7.
    block(CMemAdapter::e_kindSharedRAM, e_scratchBlock, NextPowerOfTwo(y), 0, CeilLog2(y));
    return genus;
}

int32_t CIxOrnelMuSh::ScaledWord(double i_scaled)
{
    // NaN is the one value unequal to itself. It is caught first because it would pass both range
    // tests and reach the cast.
    if (!(i_scaled == i_scaled))
        return 0;
    const double t = std::trunc(i_scaled);
    if (t >= double(c_dspFixed24Max))
        return c_dspFixed24Max;
    if (t <= double(c_dspFixed24Min))
        return c_dspFixed24Min;
    return int32_t(t);
}

int64_t CIxOrnelMuSh::LongItem(double i_x, double i_scale)
{
    // For example, 1/256 with a scale of 128 is 0.5, which gives 2^46. The long double keeps the
    // low bits through the two multiplications where the platform makes it wider than a double.
    const long double v = std::trunc((long double)i_x * (long double)i_scale * (long double)c_twoTo47);
    if (!(v == v))
        return 0;
    // The limits lie just inside the 64-bit range, because converting a larger value to int64_t is
    // undefined.
    if (v >= 9.2e18L)
        return INT64_MAX;
    if (v <= -9.2e18L)
        return INT64_MIN;
    return int64_t(v);
}

int32_t CIxOrnelMuSh::InitializeEffect()
{
    if (const int32_t status = CIxOrnel::InitializeEffect())
        return status;
    Initialize(0, 0, CProcess::GetSampleRate(), false);
    return 0;
}

int32_t CIxOrnelMuSh::LayOutDSPMemory()
{
    const int32_t len = KernelLength();
    const int32_t centre = Centre();
    // These four are shared words, numbered apart from the instance words 0 to 19 that WriteWord
    // fills. A length of 101 with centre 50 gives 100, 100, 50, 50.
    if (HasCard()) {
        WriteDSPWord(e_wordBlock, 0, len - 1, 1, 0);
        WriteDSPWord(e_wordBlock, 1, len - 1, 1, 0);
        WriteDSPWord(e_wordBlock, 2, centre, 1, 0);
        WriteDSPWord(e_wordBlock, 3, len - centre - 1, 1, 0);
        WriteWord(e_wordBlock, e_scratchAddress, GetDSPBlockAddress(e_scratchBlock, 1));
    }
    // The two minus signs cancel, so a normaliser of 1.0 is stored as 4194304, one half.
    WriteWord(e_wordBlock, e_normaliserWord, ScaledWord(-0.5 * Normaliser() * -c_wordScale));
    WriteWord(e_wordBlock, e_bandShare, 0x600000);
    WriteWord(e_wordBlock, e_floorWord, ScaledWord(Floor() * c_wordScale));
    WriteWord(e_wordBlock, e_floorScaledWord, ScaledWord(FloorScaled() * c_wordScale));
    for (const int32_t item : {1, 4, 5})
        WriteLongItem(e_stateBlock, item, 0);
    const CAnalogPrototype& curve = Curve();
    // The factors set the usable range: ScaledWord clamps the result, so the first three keep
    // their value only below 0.125 in magnitude and the last two below 0.5. m_c3 has no word.
    const double coefficients[] = {curve.m_c0 * 8.0, curve.m_c1 * 8.0, curve.m_c2 * 8.0, curve.m_c4 * 2.0,
                                   curve.m_c5 * 2.0};
    for (int32_t i = 0; i < 5; ++i)
        WriteWord(e_wordBlock, e_curveWord + i, ScaledWord(coefficients[i] * c_wordScale));
    // Writes the weighting kernel and its switch word, which no line above has filled.
    EnableReference(true);
    return 0;
}

// Third n starts at n * len, so with 101 taps, tap 5 of third 2 goes to word 207. The loop stops
// at the shorter of the kernel length and the vector, so a short vector leaves the remaining words
// as they were.
void CIxOrnelMuSh::WriteKernel(int32_t i_third, const std::vector<double>& i_kernel, double i_factor, bool i_single)
{
    if (!HasCard())
        return;
    const int32_t len = KernelLength();
    for (int32_t i = 0; i < len && size_t(i) < i_kernel.size(); ++i) {
        // The single-precision product is rounded to a float before ScaledWord truncates it, so
        // its last bit can differ from the double path. The split kernel is the one that uses it.
        const double scaled = i_single ? double(float(i_kernel[size_t(i)]) * float(i_factor))
                                       : i_kernel[size_t(i)] * i_factor;
        WriteDSPWord(e_kernelBlock, i_third * len + i, ScaledWord(scaled), 1, 1);
    }
}

void CIxOrnelMuSh::SetFrequency(double i_frequency)
{
    CIxOrnel::SetFrequency(i_frequency);
    // The kernel is fetched after the base call so that the card gets the one for the new
    // frequency. The negative factor puts a tap of +1.0 on -8388608, which a word can hold.
    if (HasKernels())
        WriteKernel(1, DetectorKernel(), -c_wordScale, false);
}

void CIxOrnelMuSh::SetBandSplit(bool i_on)
{
    CIxOrnel::SetBandSplit(i_on);
    if (HasKernels())
        WriteKernel(2, SplitKernel(), -c_wordScale, true);
}

void CIxOrnelMuSh::SetGainSmoothing(double i_coefficient)
{
    CIxOrnel::SetGainSmoothing(i_coefficient);
    // Coefficients below 1/128 fit: 0.005 becomes 0.64, stored as 5368709.
    WriteWord(e_wordBlock, e_smoothingWord, ScaledWord(i_coefficient * 128.0 * c_wordScale));
}

void CIxOrnelMuSh::SetReductionAmount(double i_amount)
{
    CIxOrnel::SetReductionAmount(i_amount);
    // The signs cancel again, leaving amount * AmountScale() / 1024; a product of 512 is stored as
    // 4194304.
    WriteWord(e_wordBlock, e_amountWord, ScaledWord(i_amount * AmountScale() * -0.0009765625 * -c_wordScale));
}

void CIxOrnelMuSh::SetDetectorSpeed(double i_coefficient)
{
    CIxOrnel::SetDetectorSpeed(i_coefficient);
    WriteLongItem(e_stateBlock, e_detectorItem, LongItem(i_coefficient, 32.0));
}

void CIxOrnelMuSh::SetEnvelopeCoefficients(double i_rise, double i_fall)
{
    CIxOrnel::SetEnvelopeCoefficients(i_rise, i_fall);
    WriteLongItem(e_stateBlock, e_riseItem, LongItem(i_rise, 128.0));
    WriteLongItem(e_stateBlock, e_fallItem, LongItem(i_fall, 128.0));
}

void CIxOrnelMuSh::SetDryWet(double i_wet)
{
    CIxOrnel::SetDryWet(i_wet);
    // Both words are read from the algorithm after the base call, since the scale and the offset
    // each follow from the one wet value.
    WriteWord(e_wordBlock, e_gainScaleWord, ScaledWord(GainScale() * c_fullScale));
    WriteWord(e_wordBlock, e_gainOffsetWord, ScaledWord(GainOffset() * c_fullScale));
}

void CIxOrnelMuSh::SetListen(bool i_on, double i_level)
{
    CIxOrnel::SetListen(i_on, i_level);
    WriteWord(e_wordBlock, e_invertWord, ScaledWord(-(InvertFactor() * 0.5) * c_wordScale));
    // A plain integer flag, not a fraction: any non-zero mix gives 1.
    WriteWord(e_wordBlock, e_listenMixWord, ListenMix() != 0.0 ? 1 : 0);
}

void CIxOrnelMuSh::SetOutputGain(double i_gain)
{
    CIxOrnel::SetOutputGain(i_gain);
    // With the quarter and the minus sign, gains up to 4.0 fit, and 4.0 itself gives exactly
    // -8388608. The effective gain is used, not the argument.
    WriteWord(e_wordBlock, e_outputGainWord, ScaledWord(-(EffectiveOutputGain() * 0.25) * c_wordScale));
}

void CIxOrnelMuSh::EnableReference(bool i_on)
{
    CIxOrnel::EnableReference(i_on);
    if (HasKernels()) {
        // The doubled factor leaves room for taps up to 0.5 in magnitude; larger ones are clamped.
        // Turning the weighting off overwrites the whole third with zeros as well as changing the
        // switch word.
        if (i_on)
            WriteKernel(0, ReferenceKernel(), 2.0 * -c_wordScale, false);
        else
            WriteKernel(0, std::vector<double>(size_t(KernelLength()), 0.0), 0.0, false);
    }
    WriteWord(e_wordBlock, e_referenceSwitch, i_on ? 0 : c_dspFixed24Min);
}

void CIxOrnelMuSh::SetReferenceFloor(double i_floor)
{
    CIxOrnel::SetReferenceFloor(i_floor);
}

bool CIxOrnelMuSh::ReadCardWord(int32_t i_kind, int32_t i_word, int32_t* io_value)
{
    if (!HasCard())
        return false;
    // A failed request is turned into false here, so an unanswered read does not throw through the
    // meter code.
    try {
        PostDSPRequest(i_kind, e_wordBlock, i_word, io_value, 1, 1);
        return true;
    } catch (const CDAEError&) {
        return false;
    }
}

void CIxOrnelMuSh::ReadCardMeters(int32_t* o_values, char* o_clips)
{
    // A read the card does not answer is no reading: its value stays
    // unwritten (the meter shows nothing, no reduction) and never a clip.
    o_clips[0] = 0;
    // The exchange request takes m in as the no-reduction word, the same value ClearCardPeaks
    // writes.
    int32_t m = c_noReductionWord;
    if (ReadCardWord(e_requestExchange, e_gainMeterWord, &m))
        o_values[0] = DoubleToInt32(double(m) * c_wordToMeter, 0);
    if (GetNumMeters() < 2)
        return;
    o_clips[1] = 0;
    m = 0;
    if (!ReadCardWord(e_requestReadWord, e_outputMeterWord, &m))
        return;
    // The word is signed, so the lowest value, -8388608, has magnitude 8388608 and counts as a
    // clip too. Widening to 64 bits first keeps the absolute value from overflowing.
    const int64_t magnitude = std::llabs(int64_t(m));
    if (magnitude >= c_noReductionWord) {
        o_clips[1] = 1;
        SetClipFlag(true);
    }
    o_values[1] = DoubleToInt32(double(magnitude) * c_wordToMeter, 0);
}

void CIxOrnelMuSh::ClearCardPeaks()
{
    // The gain meter holds a smallest value and so restarts from the top; the output meter holds a
    // largest value and restarts from zero.
    WriteWord(e_wordBlock, e_gainMeterWord, c_noReductionWord);
    WriteWord(e_wordBlock, e_outputMeterWord, 0);
}

CEffectProcess* CreateIxOrnelMuShProcess()
{
    return CreateLegacyProcess<CIxOrnelMuSh>();
}
