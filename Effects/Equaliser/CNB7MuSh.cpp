/*
 * Drives the equaliser on the DSP card by turning the algorithm's coefficients and gains into
 * words in card memory and reading the output peaks back for the meters. InitializeDSP prepares
 * the glide halves and then sends everything once. After that each setter lets CNB7Algorithm store
 * the value first and sends the word derived from it to every channel. Without a DSP instance the
 * setters only store.
 */
#include "Effects/Equaliser/CNB7MuSh.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A full-scale peak word gives the full 32-bit meter value.
constexpr double c_peakToMeter = 255.9999998807907;  // 2147483647 / 8388608
constexpr int32_t c_fullScaleWord = 8388608;

} // namespace

CNB7MuSh::CNB7MuSh() = default;

CNB7MuSh::~CNB7MuSh() = default;

int32_t CNB7MuSh::DSPChannels() const
{
    return GetNumChannels() == 2 ? 2 : 1;
}

void CNB7MuSh::WriteWord(int32_t i_channel, int32_t i_word, int32_t i_value)
{
    // Channel 1's peak lands at 1 * 8 + 7 = 15, the last word of a stereo block.
    WriteDSPWord(c_wordBlock, i_channel * c_wordsPerChannel + i_word, i_value, 1, 1);
}

void CNB7MuSh::WriteLong(int32_t i_channel, int32_t i_entry, int64_t i_value)
{
    PostDSPRequest(e_requestWriteLong, c_longBlock, i_channel * c_longsPerChannel + i_entry, &i_value, 1, 1, -1,
                   -1);
}

int32_t CNB7MuSh::InitializeDSP()
{
    // At 44100 Hz the step 0.008 gives the word 67108 (0x10624), so the halves are 0x106 and
    // 0x24000000. They must be ready before PushAllControls, because SetBass merges them into its
    // entry.
    const uint64_t upper = uint64_t(GlideWord()) << 24;
    m_glideHigh = uint32_t(upper >> 32);
    m_glideLow = uint32_t(upper);
    ResetMeters();
    WriteCoefficients();
    PushAllControls();
    return 0;
}

void CNB7MuSh::WriteCoefficients()
{
    if (!HasInstance())
        return;
    const int32_t channels = DSPChannels();
    for (int32_t ch = 0; ch < channels; ++ch)
        WriteWord(ch, e_wordFrequency, FrequencyWord());
    for (int32_t ch = 0; ch < channels; ++ch)
        WriteWord(ch, e_wordLowScale, LowScaleWord());
    for (int32_t ch = 0; ch < channels; ++ch)
        WriteWord(ch, e_wordFeedback, FeedbackWord());
    if (!IsBypassed())
        return;
    // With the feedback word at 0 the recurrence in Process would hold an old band value for good
    // and add it to the output, so pass-through needs cleared states.
    for (int32_t ch = 0; ch < channels; ++ch) {
        WriteLong(ch, e_longState0, 0);
        WriteLong(ch, e_longState1, 0);
        WriteWord(ch, e_wordState, 0);
    }
}

void CNB7MuSh::UpdateCoefficients()
{
    WriteCoefficients();
}

void CNB7MuSh::SetBass(double i_dB)
{
    CNB7Algorithm::SetBass(i_dB);
    if (!HasInstance())
        return;
    const uint64_t glide = (uint64_t(m_glideHigh) << 32) | m_glideLow;
    // The gain word is negative: 0 dB gives -838860, masked to 0xF33334. Unmasked, its sign bits
    // would overwrite the low byte of the glide word.
    const int64_t entry = int64_t(glide | (uint64_t(uint32_t(BassWord())) & 0xFFFFFFu));
    for (int32_t ch = 0; ch < DSPChannels(); ++ch)
        WriteLong(ch, e_longBass, entry);
}

void CNB7MuSh::SetMid(double i_dB)
{
    CNB7Algorithm::SetMid(i_dB);
    if (!HasInstance())
        return;
    // At +20 dB the band gain is 8 and an eighth of it gives -8388608, the lowest value 24 bits
    // can hold, so there is no room for a higher gain.
    for (int32_t ch = 0; ch < DSPChannels(); ++ch)
        WriteWord(ch, e_wordMid, MidWord());
}

void CNB7MuSh::SetTreble(double i_dB)
{
    // Has to come first, since TrebleWord works from the stored dB value and not from m_gainHigh.
    CNB7Algorithm::SetTreble(i_dB);
    if (!HasInstance())
        return;
    for (int32_t ch = 0; ch < DSPChannels(); ++ch)
        WriteWord(ch, e_wordTreble, TrebleWord());
}

int32_t CNB7MuSh::ResetMeters()
{
    CMultiShellProcess::ResetMeters();
    if (HasInstance())
        for (int32_t ch = 0; ch < DSPChannels(); ++ch)
            WriteWord(ch, e_wordPeak, 0);
    return 0;
}

void CNB7MuSh::GetMeters(int32_t* o_values)
{
    if (!o_values)
        return;
    // Entries of o_values beyond this count are left untouched.
    const int32_t meters = std::min(DSPChannels(), GetNumMeters());
    for (int32_t ch = 0; ch < meters; ++ch) {
        int32_t peak = 0;
        if (HasInstance())
            PostDSPRequest130(c_wordBlock, ch * c_wordsPerChannel + e_wordPeak, &peak, 1, 1);
        // A word beyond full scale reads as full scale.
        const int64_t v = std::min<int64_t>(std::llabs(int64_t(peak)), c_fullScaleWord);
        // Full scale gives exactly 2147483647; a plain factor of 256 would overflow int32_t by
        // one. Half scale, 4194304, gives 1073741823.
        o_values[ch] = int32_t(std::trunc(double(v) * c_peakToMeter));
    }
}

int32_t CNB7MuSh::GetLatency(int32_t* o_samples)
{
    if (o_samples)
        *o_samples = CNB7Algorithm::GetLatency() + c_programLatency;
    return 0;
}

CEffectProcess* CreateNB7MuShProcess()
{
    return new CNB7MuSh();
}
