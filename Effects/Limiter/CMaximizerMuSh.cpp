/*
 * Drives the limiter program on the DSP card by translating controls into fixed-point words and
 * card words back into meter values. LayOutDSPMemory has to run before controls are applied or
 * meters read, because it sets m_thresholdWord, which locates the threshold and gain words. The
 * setters then write to the parameter and coefficient blocks, and SetThreshold also keeps a host
 * copy that the gain meter is scaled by. Peaks and gain travel the other way through
 * ReadCardMeters.
 */
#include "Effects/Limiter/CMaximizerMuSh.h"

#include <algorithm>
#include <cmath>

#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/Legacy/CreateLegacyProcess.h"
#include "Effects/Limiter/MaximizerModes.h"

namespace {

constexpr double c_wordScale = 8388608.0;          // 2^23
constexpr double c_longScale = 140737488355328.0;  // 2^47
constexpr int32_t c_meterMax = 2147483647;

int32_t SaturatedMeter(double i_value)
{
    // Written as a negated test so that NaN gives 0 as well; the upper test below keeps the
    // conversion to int32_t from overflowing.
    if (!(i_value > 0.0))
        return 0;
    return i_value >= double(c_meterMax) ? c_meterMax : int32_t(i_value);
}

} // namespace

CMaximizerMuSh::CMaximizerMuSh() = default;

CMaximizerMuSh::~CMaximizerMuSh() = default;

int64_t CMaximizerMuSh::LongFraction(double i_x)
{
    const double value = std::trunc(i_x * c_longScale);
    // Coefficients are fractions; anything else is held to the item's range.
    if (!(value == value))
        return 0;
    // The limits lie just inside the int64_t range (about 9.223e18), so the cast cannot overflow.
    // A coefficient of 0.5 becomes 2^46.
    return int64_t(std::clamp(value, -9.2e18, 9.2e18));
}

int32_t CMaximizerMuSh::PeakMeterValue(int32_t i_word)
{
    const double magnitude = std::fabs(double(i_word));
    // Full scale 0x7FFFFF gives 2147483392, while -0x800000 would give 2^31 and is held to
    // 2147483647.
    return SaturatedMeter(std::trunc(double(float(magnitude) * 256.0f)));
}

int32_t CMaximizerMuSh::GainMeterValue(int32_t i_word, float i_threshold)
{
    // In single precision as the meter scale is, but never narrowed before
    // the saturation: 1.0 at a threshold of 0 dB is 2^36.
    const float gain = float(i_word) * (1.0f / 8388608.0f) * 32.0f * i_threshold * 2147483648.0f;
    // A word of 0x40000 is 1/32, so at a threshold of 0.5 the result is 2^30, half of full scale.
    return SaturatedMeter(std::trunc(double(gain)));
}

int32_t CMaximizerMuSh::LayOutDSPMemory()
{
    // With 3 sub-blocks, n is 48, p is 64 and q is 4, and the shared words begin 2, 4, 47, 64, 63.
    const int32_t blocks = GetLookAheadBlocks();
    const int32_t n = 16 * blocks;
    const int32_t p = RoundUpToPowerOfTwo(n);
    const int32_t q = RoundUpToPowerOfTwo(blocks);
    const int32_t channels = NumCardChannels();

    const int32_t layout[] = {blocks - 1,
                              q,
                              n - 1,
                              p,
                              p - 1,
                              GetDSPBlockAddress(c_delayBlock, 0),
                              GetDSPBlockAddress(c_ringBlock, 0)};
    // The last argument is 0 for the shared words here and 1 for the instance's own words below.
    for (int32_t word = 0; word < 7; ++word)
        WriteDSPWord(c_parameterBlock, word, layout[word], 1, 0);

    WriteDSPWord(c_parameterBlock, 0, c_firstWord, 1, 1);
    for (int32_t c = 0; c < channels; ++c) {
        WriteDSPWord(c_parameterBlock, 3 * c + 1, 0, 1, 1);
        WriteDSPWord(c_parameterBlock, 3 * c + 2, c_startCeilingWord, 1, 1);
        WriteDSPWord(c_parameterBlock, 3 * c + 3, 0, 1, 1);
    }
    // Gives 7 for two channels and 4 for one, just past the three words each channel takes.
    m_thresholdWord = 3 * channels + 1;
    // The threshold's starting word is full scale (the largest fraction).
    WriteDSPWord(c_parameterBlock, m_thresholdWord, c_unityWord, 1, 1);
    // The reciprocal of the look-ahead as a 24-bit fraction, truncated: 48 samples give 174762.
    WriteDSPWord(c_parameterBlock, m_thresholdWord + 1, int32_t(std::trunc(1.0 / n * c_wordScale)), 1, 1);
    WriteDSPWord(c_parameterBlock, m_thresholdWord + 2, c_unityWord, 1, 1);

    WriteDSPWord(c_maximaBlock, 0, 0, blocks, 1);
    WriteDSPWord(c_delayBlock, 0, 0, channels * p, 1);
    WriteDSPWord(c_ringBlock, 0, 0, p, 1);
    // The upper half of the ring holds gain targets and starts at unity, whereas the levels in the
    // lower half start at 0.
    WriteDSPWord(c_ringBlock, p, c_unityWord, p, 1);
    for (int32_t c = 0; c < channels; ++c) {
        int64_t zero = 0;
        PostDSPRequest(e_requestWriteLong, c_filterBlock, 2 * c, &zero, 1, 1);
        PostDSPRequest(e_requestWriteLong, c_filterBlock, 2 * c + 1, &zero, 1, 1);
        for (int32_t k = 0; k < 3; ++k)
            PostDSPRequest(e_requestWriteLong, c_followerBlock, 3 * c + k, &zero, 1, 1);
    }
    return 0;
}

void CMaximizerMuSh::ApplyControlsToCard()
{
    ApplyControls({c_thresholdControl, c_ceilingControl, c_modeControl, c_releaseControl});
}

int32_t CMaximizerMuSh::RequestDSPConnection(const int32_t* i_hostRecord)
{
    // A null record posts nothing and still returns 0; any other must hold at least 24 words, as
    // index 23 is read.
    if (!i_hostRecord)
        return 0;
    const int32_t record[c_connectionWords] = {i_hostRecord[23], i_hostRecord[22], i_hostRecord[17], i_hostRecord[0],
                                               i_hostRecord[1],  i_hostRecord[4],  i_hostRecord[5],  i_hostRecord[6]};
    PostDSPRequest133(record);
    return 0;
}

void CMaximizerMuSh::GetMeters(int32_t* o_values, char* o_clips)
{
    if (!o_values || !o_clips)
        return;
    if (HasCard()) {
        ReadCardMeters(o_values, o_clips);
        return;
    }
    // The caller's array needs room for one value after the levels, for the gain.
    const int32_t levels = NumLevelMeters();
    std::fill(o_values, o_values + levels, 0);
    o_values[levels] = c_meterMax;
}

void CMaximizerMuSh::ReadCardMeters(int32_t* o_values, char*)
{
    // Input left, input right, output left, output right (one channel:
    // input, output).
    const int32_t stereoWords[] = {1, 4, 3, 6};
    const int32_t monoWords[] = {1, 3};
    const bool stereo = NumCardChannels() == 2;
    const int32_t levels = stereo ? 4 : 2;
    for (int32_t k = 0; k < levels; ++k)
        o_values[k] = PeakMeterValue(ReadWord(c_parameterBlock, stereo ? stereoWords[k] : monoWords[k]));
    // The variable carries unity to the card and comes back with the program's gain, so the word
    // starts afresh for the next read.
    int32_t gain = c_unityWord;
    PostDSPRequest(e_requestExchange, c_parameterBlock, m_thresholdWord + 2, &gain, 1, 1);
    o_values[levels] = GainMeterValue(gain, m_threshold);
}

void CMaximizerMuSh::ClearCardPeaks()
{
    for (int32_t c = 0; c < NumCardChannels(); ++c) {
        // Clears the input and output peaks and leaves the ceiling word between them alone.
        WriteWord(c_parameterBlock, 3 * c + 1, 0);
        WriteWord(c_parameterBlock, 3 * c + 3, 0);
    }
}

void CMaximizerMuSh::SetThreshold(double i_linear)
{
    // Kept because the card's gain word is relative to the threshold and GainMeterValue has to
    // multiply it back in.
    m_threshold = float(i_linear);
    // 0 dB is the largest fraction the word holds, not -1.
    WriteFraction(c_parameterBlock, m_thresholdWord, i_linear);
}

void CMaximizerMuSh::SetCeiling(double i_linear)
{
    const int32_t word = DspToNegFixed24(i_linear);
    WriteWord(c_parameterBlock, 2, word);
    // Word 5 is the second channel's ceiling; with one channel it is the threshold's neighbour,
    // 1/N, and must not be overwritten.
    if (NumCardChannels() == 2)
        WriteWord(c_parameterBlock, 5, word);
}

void CMaximizerMuSh::SetCrossover(float i_frequency, float)
{
    // Twice the sine of pi times frequency over sample rate; a crossover at a twelfth of the rate
    // gives about 0.518.
    const double fc = 2.0 * std::sin(double(i_frequency) * 3.14159265358979 / double(GetSampleRate()));
    // Items 0 to 2 are scaled by 2^23, unlike the later ones at 2^47. Truncating towards zero
    // keeps items 0 and 1 exact negatives of each other.
    WriteCoefficientItem(0, int64_t(std::trunc(fc * c_wordScale)));
    WriteCoefficientItem(1, int64_t(std::trunc(-fc * c_wordScale)));
    WriteCoefficientItem(2, int64_t(std::trunc(MaximizerRateCompensation(GetSampleRate()) * 0.5 * c_wordScale)));
}

void CMaximizerMuSh::SetHighAttack(double i_coefficient) { WriteCoefficientItem(3, LongFraction(i_coefficient)); }
void CMaximizerMuSh::SetHighRelease(double i_coefficient) { WriteCoefficientItem(4, LongFraction(i_coefficient)); }
void CMaximizerMuSh::SetBandAttack(double i_coefficient) { WriteCoefficientItem(5, LongFraction(i_coefficient)); }
void CMaximizerMuSh::SetBandRelease(double i_coefficient) { WriteCoefficientItem(6, LongFraction(i_coefficient)); }
void CMaximizerMuSh::SetLowAttack(double i_coefficient) { WriteCoefficientItem(7, LongFraction(i_coefficient)); }
void CMaximizerMuSh::SetLowRelease(double i_coefficient) { WriteCoefficientItem(8, LongFraction(i_coefficient)); }
void CMaximizerMuSh::SetSensitivity(double i_sensitivity)
{
    // The item holds half the sensitivity, so 1.0 is stored as 2^46.
    WriteCoefficientItem(9, LongFraction(0.5 * i_sensitivity));
}

CEffectProcess* CreateMaximizerMuShProcess()
{
    return CreateLegacyProcess<CMaximizerMuSh>();
}
