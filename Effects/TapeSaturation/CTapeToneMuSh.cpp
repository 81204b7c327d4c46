/*
 * Runs the effect on a DSP card by writing its parameters into card memory and reading peaks back.
 * Each channel has its own group of words in one block and two long state items in another.
 * SetupFilter and ApplyControlValue write different words of a group, so neither disturbs the
 * other's values. ReadCardMeters reports the largest channel peak, and ClearCardPeaks zeroes the
 * peaks as a separate step.
 */
#include "Effects/TapeSaturation/CTapeToneMuSh.h"

#include <algorithm>

#include "Effects/Legacy/CreateLegacyProcess.h"

namespace {

constexpr int32_t c_wordBlock = 0;
constexpr int32_t c_stateBlock = 1;

// The host's meter value of a peak magnitude: v x 2147483647 / 8388607,
// computed wide and saturated (a magnitude of 8388608 would overflow).
int32_t MeterValueOfMagnitude(int64_t i_magnitude)
{
    const double value = double(i_magnitude) * (2147483647.0 / 8388607.0);
    return value >= 2147483647.0 ? 2147483647 : int32_t(value);
}

// The magnitude of a 24-bit word (its low 24 bits, signed).
int64_t MagnitudeOfWord(int32_t i_word)
{
    // Drops the upper bits, then extends the sign from bit 23: 0xFFFFFF becomes -1 and gives 1,
    // while 0x800000 gives 8388608.
    int64_t word = int64_t(i_word) & 0xFFFFFF;
    if (word & 0x800000)
        word -= 0x1000000;
    return word < 0 ? -word : word;
}

}  // namespace

CTapeToneMuSh::CTapeToneMuSh() = default;

CTapeToneMuSh::~CTapeToneMuSh() = default;

int32_t CTapeToneMuSh::CardChannels() const
{
    // Keeps the loops to one or two channels whatever count the process reports.
    return std::clamp(GetNumChannels(), 1, 2);
}

void CTapeToneMuSh::WriteChannelFraction(int32_t i_word, double i_x)
{
    for (int32_t ch = 0; ch < CardChannels(); ++ch)
        WriteFraction(c_wordBlock, ch * c_wordsPerChannel + i_word, i_x);
}

void CTapeToneMuSh::SetupFilter()
{
    // Must come first, as it computes the coefficients that GetFilter returns.
    CTapeTone::SetupFilter();
    const STapeToneFilter& filter = GetFilter();
    for (int32_t ch = 0; ch < CardChannels(); ++ch) {
        const int32_t base = ch * c_wordsPerChannel;
        WriteFraction(c_wordBlock, base + 0, filter.m_f);
        WriteFraction(c_wordBlock, base + 1, filter.m_k);
        WriteFraction(c_wordBlock, base + 2, filter.m_c);
        // The high gain is stored halved and with its sign flipped. Words 3 and 5 are left to
        // drive and trim.
        WriteFraction(c_wordBlock, base + 4, -0.5 * filter.m_highGain);
    }
}

void CTapeToneMuSh::ApplyControlValue(int32_t i_number)
{
    CTapeTone::ApplyControlValue(i_number);
    switch (i_number) {
    case c_driveControl:
        // Negated and scaled by an eighth, so a gain of 4 is written as -0.5; the trim gain is
        // negated but not scaled.
        WriteChannelFraction(3, -TapeToneDriveGain(GetContinuousControlValue(c_driveControl)) * 0.125);
        break;
    case c_trimControl: WriteChannelFraction(5, -TapeToneOutputGain(GetContinuousControlValue(c_trimControl))); break;
    default: break;
    }
}

int32_t CTapeToneMuSh::LayOutDSPMemory()
{
    // Writes the filter words only; drive and trim reach the card through ApplyControlValue.
    SetupFilter();
    for (int32_t ch = 0; ch < CardChannels(); ++ch) {
        WriteLongItem(c_stateBlock, 2 * ch, 0);
        WriteLongItem(c_stateBlock, 2 * ch + 1, 0);
        WriteWord(c_wordBlock, ch * c_wordsPerChannel + 6, 0);
    }
    ResetMeters();
    return 0;
}

void CTapeToneMuSh::ReadCardMeters(int32_t* o_values, char* o_clips)
{
    int64_t peak = 0;
    for (int32_t ch = 0; ch < CardChannels(); ++ch) {
        const int64_t magnitude = MagnitudeOfWord(ReadWord(c_wordBlock, ch * c_wordsPerChannel + c_peakWord));
        // The flag is set here but not cleared, so a clip stays reported on later reads until it
        // is reset elsewhere.
        if (magnitude > c_clipMagnitude)
            SetClipFlag(true);
        peak = std::max(peak, magnitude);
    }
    o_values[0] = MeterValueOfMagnitude(peak);
    o_clips[0] = GetClipFlag() ? 1 : 0;
}

void CTapeToneMuSh::ClearCardPeaks()
{
    for (int32_t ch = 0; ch < CardChannels(); ++ch)
        WriteWord(c_wordBlock, ch * c_wordsPerChannel + c_peakWord, 0);
}

CEffectProcess* CreateTapeToneMuShProcess()
{
    return CreateLegacyProcess<CTapeToneMuSh>();
}
