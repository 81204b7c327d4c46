/*
 * Drives the tape delay on a DSP card: it declares the memory and cycles the card needs, lays out
 * that memory, and turns each control value into fixed-point words at set positions.
 * LayOutDSPMemory has to run before the setters count, because it clears the state words and fixes
 * m_rateOffset, which several setters add to their word numbers. ApplyControlsToCard then sends
 * the current controls through those setters. Each value is scaled down or negated to fit a signed
 * fraction, so a setter's divisor is part of the card's data format. Meter words travel the other
 * way and are sign-extended on reading.
 */
#include "Effects/TapeDelay/CTapeDelayMuSh.h"

#include <cmath>
#include <vector>

#include "Common/DSP/CUpDownSampler.h"
#include "Common/QPlugIn/CCycleCount.h"
#include "Effects/Legacy/CreateLegacyProcess.h"
#include "Effects/TapeDelay/TapeDelayDesign.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CDirectMIDIClientWrapper.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/DSPChipSpecs.h"
#include "HostLibrary/SampleRate.h"

namespace {

constexpr int32_t c_words = 0;  // block 0: 24-bit words
constexpr int32_t c_longs = 1;  // block 1: 48-bit words
constexpr int32_t c_recordRing = 2;
constexpr int32_t c_kernels = 3;
constexpr int32_t c_tapeLine = 4;
constexpr int32_t c_resamplerKernels = 5;
constexpr int32_t c_upHistory = 6;
constexpr int32_t c_downHistory = 7;
constexpr int32_t c_taps = c_tapeDelayTaps;
constexpr int32_t c_resamplerTaps = 24;
constexpr int32_t c_realTimeMessages = 4;
constexpr int32_t c_excludingCard = 30;
constexpr int32_t c_fullScale = 0x7FFFFF;
constexpr double c_two47 = 140737488355328.0;

// Turns a fraction into a 48-bit word's integer scale, 2^47 for 1.0, so 0.5 gives 2^46. NaN
// becomes 0.
int64_t LongFraction(double i_x)
{
    const double v = std::trunc(i_x * c_two47);
    if (!(v == v))
        return 0;
    // As a double this literal rounds up to 2^63, one more than int64_t can hold, so the
    // comparison has to include equality to keep the cast below defined.
    constexpr double c_top = 9223372036854775807.0;
    return v >= c_top ? INT64_MAX : (v <= -c_top ? INT64_MIN : int64_t(v));
}

} // namespace

CTapeDelayMuSh::CTapeDelayMuSh() = default;

CTapeDelayMuSh::~CTapeDelayMuSh() = default;

int32_t CTapeDelayMuSh::InitializeEffect()
{
    if (const int32_t status = CTapeDelay::InitializeEffect())
        return status;
    // The callback gets its client as a void pointer and casts it back to CTapeDelay, so exactly
    // that base pointer must be handed over; a pointer to the derived class may hold another
    // address. With card type 30 present no callback is set.
    if (CDirectMIDIClientWrapper* client = MIDIClient(); client && !HostHasDSPCardType(c_excludingCard))
        client->SetCallback(c_realTimeMessages, c_realTimeMessages, &TapeDelayMIDICallback,
                            static_cast<CTapeDelay*>(this));
    return 0;
}

// Builds the card's resource request for one rate: three chip species with their cycle counts,
// then eight memory blocks. The block sizes must cover what LayOutDSPMemory and the setters write.
CGenusAdapter CTapeDelayMuSh::MakeGenus(int32_t i_sampleRate)
{
    const int32_t k = GetSampleRateIndex(double(i_sampleRate));
    // Subtracting d moves both cycle arguments together: 1403 becomes 1405 in rate class 0 and
    // 1225 in the higher classes.
    const int32_t d = k == 0 ? -2 : 178;
    const int32_t oversampling = TapeDelayOversampling(i_sampleRate);
    auto species = [&](SDSPChipSpec i_chip, int32_t i_second, int32_t i_third, std::vector<int32_t> i_ram) {
        const CCycleCount cycles(12, i_second - d, i_third - d);
        CSpeciesAdapter s("XXX", 0, 0);
        s.SetChipSpec(i_chip.family, i_chip.mask);
        s.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
        s.SetRAMTypes(std::move(i_ram));
        return s;
    };
    const std::vector<int32_t> ram = {32, 32, 33, 33, 32, 32, 32, 32};
    CGenusAdapter genus(c_genusID, "Mono", 1);
    genus.AddSpecies(species(DSPChip::c_x26, 1403, 1406, ram));
    genus.AddSpecies(species(DSPChip::c_x29d, 1403, 1406, ram));
    genus.AddSpecies(species(DSPChip::c_x29c, 1350, 1353, {32, 32, 33, 32, 32, 32, 32, 32}));
    auto block = [&](int32_t i_kind, int32_t i_number, int32_t i_perInstance, int32_t i_shared, int32_t i_align) {
        CMemAdapter b(0, 0, 0);
        b.SetKind(i_kind);
        b.SetBlockNumber(i_number);
        b.SetWordsPerInstance(i_perInstance);
        b.SetSharedWords(i_shared);
        b.SetAlignment(i_align);
        genus.AddMemBlock(b);
    };
    // The last word used is 190 - 12k, so the block has 191, 179 or 167 words for classes 0, 1 and
    // 2. The 4 shared words come on top.
    block(CMemAdapter::e_kindInstanceRAM, c_words, 191 - 12 * k, 4, 0);
    block(CMemAdapter::e_kindLongRAM, c_longs, 28, 0, 0);
    // The layout clears the line length plus the tap count here, and that sum must stay within
    // this size.
    block(CMemAdapter::e_kindInstanceRAM, c_tapeLine, 2 * i_sampleRate + 63, 0, 0);
    block(CMemAdapter::e_kindSharedRAM, c_kernels, 0, c_tapeDelayTableSize, 0);
    // The alignment is the exponent of the block's size: 5 for 32 words, 6 for 64, and 7 for the
    // 128 words of the down-sampler's history.
    block(CMemAdapter::e_kindInstanceRAM, c_recordRing, k == 0 ? 32 : 64, 0, k == 0 ? 5 : 6);
    // Half of the 48 words per over-sampling step holds the up-sampling phases, the other half the
    // decimation kernel.
    block(CMemAdapter::e_kindSharedRAM, c_resamplerKernels, 0, 48 * oversampling, 0);
    block(CMemAdapter::e_kindInstanceRAM, c_upHistory, 32, 0, 5);
    block(CMemAdapter::e_kindInstanceRAM, c_downHistory, 128, 0, 7);
    return genus;
}

int32_t CTapeDelayMuSh::RateClass() const
{
    return GetSampleRateIndex(double(m_rate));
}

// Classes 0, 1 and 2 give 1, 2 and 4. Dividing by this keeps values that grow with the rate inside
// a fraction's range.
double CTapeDelayMuSh::RateMultiple() const
{
    return double(1 << RateClass());
}

void CTapeDelayMuSh::WriteLongFraction(int32_t i_item, double i_x)
{
    WriteLongItem(c_longs, i_item, LongFraction(i_x));
}

void CTapeDelayMuSh::Clear(int32_t i_block, int32_t i_word, int32_t i_count)
{
    // The library takes at most 65536 words a request: the tape line goes in
    // several runs.
    constexpr int32_t c_run = 1 << 16;
    // A line of 88230 words goes as 65536 and then 22694; a count of 0 sends nothing.
    for (int32_t done = 0; done < i_count; done += c_run)
        WriteDSPWord(i_block, i_word + done, 0, i_count - done < c_run ? i_count - done : c_run, 1);
}

// Both ends are included, so ClearLongs(20, 20) clears one long word.
void CTapeDelayMuSh::ClearLongs(int32_t i_first, int32_t i_last)
{
    std::vector<int64_t> zeros(size_t(i_last - i_first + 1), 0);
    PostDSPRequest(CMultiShellProcess::e_requestWriteLong, c_longs, i_first, zeros.data(), int32_t(zeros.size()), 1);
}

// Writes the card's whole starting state. The order matters: areas are cleared before seeds,
// pointers and coefficients go in, and the controls must be applied afterwards because their long
// words are cleared here too.
int32_t CTapeDelayMuSh::LayOutDSPMemory()
{
    const int32_t c = RateClass();
    const int32_t ring = TapeDelayRecordRingLength(m_rate);
    const int32_t F = GetOversampling();
    const double mult = RateMultiple();
    // Words 145 onward hold 12 saturation words per over-sampling step, and the tail begins at 181
    // - 12c. That leaves room for three steps in class 0, two in class 1 and one in class 2; more
    // would run into the tail.
    m_rateOffset = -12 * c;
    m_lineLength = TapeDelayLineLength(m_rate);
    const int32_t R = m_rateOffset;
    const double rate = double(m_rate);

    // 1, 2: the shared words, then the sizes.
    WriteDSPWord(c_words, 0, m_lineLength, 1, 0);
    // A last argument of 0 addresses the shared words and 1 the instance's own, so shared word 1
    // and instance word 1 are different places.
    WriteDSPWord(c_words, 1, 0, 1, 0);
    WriteDSPWord(c_words, 2, ring - 1, 1, 0);
    WriteDSPWord(c_words, 3, (ring - c_taps) - 2 + c_taps / 2, 1, 0);
    WriteWord(c_words, 22, c_taps);
    // 3: the read-back kernels, halved.
    {
        std::vector<double> table(static_cast<size_t>(c_tapeDelayTableSize));
        TapeDelayBuildInterpolationTable(table.data());
        std::vector<int64_t> words(table.size());
        // Without the halving a tap of 1.0 would become 8388608, one above the largest signed
        // 24-bit word; halved it is 4194304.
        for (size_t i = 0; i < table.size(); ++i)
            words[i] = int64_t(std::trunc(table[i] * 0.5 * 8388608.0));
        PostDSPRequest(CMultiShellProcess::e_requestWriteLong, c_kernels, 0, words.data(), int32_t(words.size()), 0);
    }
    // 4..6: state and seeds.
    ClearLongs(0, 27);
    WriteWord(c_words, 0, 0);
    {
        int64_t start[3] = {0x10000, 0x10000, 0x10000};
        PostDSPRequest(CMultiShellProcess::e_requestWriteLong, c_longs, 0, start, 3, 1);
    }
    WriteWord(c_words, 1, 0x674523);
    WriteWord(c_words, 2, 0xEFCDAB);
    WriteWord(c_words, R + 187, 0);
    // Words 4 to 8 and 9 to 13 are the two flutter filters' coefficients, zero until SetWowFlutter
    // fills them.
    Clear(c_words, 4, 5);
    Clear(c_words, 9, 5);
    ClearLongs(3, 8);
    WriteWord(c_words, 15, 0x400000);
    WriteWord(c_words, 16, 0);
    // This is the step of a sine recursion, 2 sin(pi f / rate), for 2.7 Hz. At 44100 Hz it is
    // about 0.000385, stored as 3226.
    WriteWord(c_words, 14, int32_t(std::trunc(2.0 * std::sin(2.7 * 3.14159265358979323846 / rate) * 8388608.0)));
    WriteWord(c_words, 24, 0);
    ClearLongs(12, 19);
    // 7, 8: the program's pointers.
    WriteWord(c_words, 28, ring - c_taps);
    WriteWord(c_words, 29, GetDSPBlockAddress(c_recordRing, 1));
    Clear(c_recordRing, 0, ring);
    WriteWord(c_words, 20, GetDSPBlockAddress(c_kernels, 0));
    WriteWord(c_words, 30, GetDSPBlockAddress(c_kernels, 0));
    WriteWord(c_words, 19, GetDSPBlockAddress(c_tapeLine, 1));
    WriteWord(c_words, R + 188, GetDSPBlockAddress(c_tapeLine, 1));
    Clear(c_tapeLine, 0, m_lineLength + c_taps);
    // The value is negative because -1 fits a signed fraction and +1 does not: 44100 Hz with a
    // multiple of 1 gives exactly -1.
    WriteWord(c_words, 31, FractionWord(-(44100.0 / rate) * mult));
    // The last word of each eight-word head group points at word 128, the tone low-pass
    // coefficient. SetHeadComb writes the other seven and must leave this one alone.
    for (int32_t j = 0; j < 11; ++j)
        WriteWord(c_words, 39 + 8 * j, GetDSPBlockAddress(c_words, 1) + 128);
    // 9, 10: DC blocker and compressor rate.
    ClearLongs(20, 20);
    ClearLongs(27, 27);
    UpdateDCBlocker();
    ClearLongs(21, 21);
    WriteWord(c_words, 133, 0x1D7D);
    // The rate follows the square root of the sample period: -0.1 at 44100 Hz and about -0.0959 at
    // 48000 Hz with a multiple of 1.
    WriteWord(c_words, 134, FractionWord(-0.1 * std::sqrt(44100.0 * mult / rate)));
    ClearLongs(22, 22);
    // 11, 12: the saturation's over-sampler.
    WriteWord(c_words, 138, GetDSPBlockAddress(c_resamplerKernels, 0));
    WriteWord(c_words, 139, 23);
    WriteWord(c_words, 140, GetDSPBlockAddress(c_upHistory, 1));
    WriteWord(c_words, 141, F);
    WriteWord(c_words, 142, c_resamplerTaps);
    WriteWord(c_words, 143, c_resamplerTaps * F - 1);
    WriteWord(c_words, 144, GetDSPBlockAddress(c_downHistory, 1));
    WriteWord(c_words, R + 181, c_resamplerTaps * F);
    Clear(c_upHistory, 0, c_resamplerTaps);
    Clear(c_downHistory, 0, c_resamplerTaps * F);
    {
        const CUpDownSampler sampler(F, c_resamplerTaps, 0.88, true);
        const int32_t n = c_resamplerTaps * F;
        std::vector<int64_t> words(size_t(2 * n));
        for (int32_t p = 0; p < F; ++p) {
            const double* kernel = sampler.GetUpsampleKernel(p);
            // The F phases lie one after another, 24 taps each, and the decimation kernel starts
            // at word 24F. The up-sampling taps are also scaled by 0.625, the decimation taps are
            // not.
            for (int32_t t = 0; t < c_resamplerTaps; ++t)
                words[size_t(p * c_resamplerTaps + t)] = int64_t(std::trunc(kernel[t] * 8388608.0 * 0.625));
        }
        const double* down = sampler.GetDecimationKernel();
        for (int32_t t = 0; t < n; ++t)
            words[size_t(n + t)] = int64_t(std::trunc(down[t] * 8388608.0));
        PostDSPRequest(CMultiShellProcess::e_requestWriteLong, c_resamplerKernels, 0, words.data(), 2 * n, 0);
    }
    // 13, 14.
    ClearLongs(25, 26);
    WriteWord(c_words, R + 189, c_taps - 1);
    WriteWord(c_words, R + 190, m_lineLength);
    WriteWord(c_words, 18, 6 - c);
    WriteWord(c_words, 21, c + 3);
    WriteWord(c_words, 23, c + 27);
    // Replaces the 0 written to this word earlier.
    WriteFraction(c_words, 24, GetSmoothingCoefficient());
    return 0;
}

void CTapeDelayMuSh::ApplyControlsToCard()
{
    ApplyControls({e_time, e_bpm, e_feedback, e_input, e_blend, e_output, e_tone, e_mode});
    SetRecordMute(true);
}

void CTapeDelayMuSh::ReadCardMeters(int32_t* o_values, char* o_clips)
{
    bool clipped = false;
    for (int32_t m = 0; m < 2; ++m) {
        int32_t word = ReadWord(c_words, 25 + m) & 0xFFFFFF;
        // Sign-extends the 24-bit word: 0xFFFFFF becomes -1, and 0x800000 becomes -8388608, whose
        // magnitude still fits.
        if (word & 0x800000)
            word -= 0x1000000;
        const int32_t magnitude = word < 0 ? -word : word;
        // The factor is just under 256, since 256 times 8388608 would be 2^31 and overflow
        // int32_t. Half scale, 4194304, gives 1073741823.
        o_values[m] = int32_t(double(magnitude) * 255.9999998807907);
        o_clips[m] = magnitude >= c_fullScale ? 1 : 0;
        clipped = clipped || o_clips[m];
    }
    // The flag is only ever raised here; a reading without a clip leaves it as it was.
    if (clipped)
        SetClipFlag(true);
}

void CTapeDelayMuSh::ClearCardPeaks()
{
    WriteWord(c_words, 25, 0);
    WriteWord(c_words, 26, 0);
}

// ---- Setters ----

void CTapeDelayMuSh::SetDelayGlide(double i_coefficient)
{
    WriteFraction(c_words, 0, i_coefficient);
}

void CTapeDelayMuSh::SetDelaySamples(double i_samples)
{
    const double line = double(TapeDelayLineLength(m_rate));
    // The card gets the distance from the line's far end, so a longer delay gives a smaller
    // number. A distance of 65536 samples at a multiple of 1 becomes 0.5.
    WriteLongFraction(0, (line - i_samples) / (RateMultiple() * 131072.0));
}

void CTapeDelayMuSh::SetFeedback(double i_send, double i_amount)
{
    WriteFraction(c_words, 27, i_send);
    // Negated so that the full value is reachable: an amount of 2 becomes -1, which a signed
    // fraction holds exactly. The input, blend and output gains use the same form with limits of
    // 4, 1 and 8.
    WriteLongFraction(18, -(i_amount / 2.0));
}

void CTapeDelayMuSh::SetInputGain(double i_gain)
{
    WriteLongFraction(10, -(i_gain / 4.0));
}

void CTapeDelayMuSh::SetBlend(double i_wet, double i_dry)
{
    WriteLongFraction(12, -i_wet);
    WriteLongFraction(14, -i_dry);
}

void CTapeDelayMuSh::SetOutputGain(double i_gain)
{
    WriteLongFraction(16, -(i_gain / 8.0));
}

void CTapeDelayMuSh::SetTapeBits(int32_t i_bits)
{
    const int32_t bits = i_bits < 1 ? 1 : (i_bits > 24 ? 24 : i_bits);
    // Adding 0.5 before truncating guards against a power that comes out slightly low. For 13 bits
    // the mask is 8191 shifted up by 11, or 0xFFF800, which keeps the top 13 bits.
    const int32_t levels = int32_t(std::trunc(std::pow(2.0, bits) + 0.5));
    WriteWord(c_words, m_rateOffset + 185, (levels - 1) << (24 - bits));
}

void CTapeDelayMuSh::SetWowAmDepth(double i_depth)
{
    // The two words add up to 1: a depth of 0.25 stores 0.75 and 0.25.
    WriteFraction(c_words, 136, 1.0 - i_depth);
    WriteFraction(c_words, 137, i_depth);
}

void CTapeDelayMuSh::SetHiss(double i_coefficient, double i_level)
{
    WriteFraction(c_words, m_rateOffset + 186, i_coefficient);
    WriteFraction(c_words, m_rateOffset + 187, i_level);
}

void CTapeDelayMuSh::SetHeadComb(double i_amount)
{
    double period[c_tapeDelayHeadEntries], gain[c_tapeDelayHeadEntries], clip[c_tapeDelayHeadEntries];
    TapeDelayBuildHeadTables(period, gain, clip, m_rate, GetMode(), GetTone());
    // Each of the 11 groups stores a table value and its step to the next entry, so entry 11 is
    // read as well. Periods of 8 and then 12 give 0.25 and 0.125.
    for (int32_t j = 0; j < 11; ++j) {
        const int32_t w = 32 + 8 * j;
        // Periods beyond a word (192 kHz class) go as the largest word.
        WriteFraction(c_words, w, period[j] / 32.0);
        WriteFraction(c_words, w + 1, (period[j + 1] - period[j]) / 32.0);
        WriteFraction(c_words, w + 2, i_amount);
        WriteFraction(c_words, w + 3, gain[j]);
        WriteFraction(c_words, w + 4, gain[j + 1] - gain[j]);
        WriteFraction(c_words, w + 5, clip[j] / 4.0);
        WriteFraction(c_words, w + 6, (clip[j + 1] - clip[j]) / 4.0);
    }
}

void CTapeDelayMuSh::SetWowFlutter(double i_wow, double i_flutter, double i_frequency)
{
    const double mult = RateMultiple();
    WriteFraction(c_words, 3, i_flutter / (32.0 * mult));
    const STapeDelayBiquad filters[2] = {TapeDelayFlutterHighPass(i_frequency, float(m_rate)),
                                         TapeDelayFlutterLowPass(i_frequency, float(m_rate))};
    for (int32_t f = 0; f < 2; ++f) {
        const STapeDelayBiquad& q = filters[f];
        const int32_t w = 4 + 5 * f;
        // A stable second-order filter's first feedback coefficient can come close to 2 in size,
        // so all five are halved. The feedback pair is stored negated.
        WriteFraction(c_words, w, q.m_b0 / 2.0);
        WriteFraction(c_words, w + 1, q.m_b1 / 2.0);
        WriteFraction(c_words, w + 2, q.m_b2 / 2.0);
        WriteFraction(c_words, w + 3, -q.m_a1 / 2.0);
        WriteFraction(c_words, w + 4, -q.m_a2 / 2.0);
    }
    WriteFraction(c_words, 17, i_wow / (64.0 * mult));
    // Clears these long words after the new coefficients are in, so that their old contents do not
    // carry over into the redesigned filters.
    if (HasCard())
        ClearLongs(3, 8);
}

void CTapeDelayMuSh::SetWowRate(double i_coefficient)
{
    WriteWord(c_words, 14, int32_t(std::trunc(i_coefficient * 8388608.0)));
    // Restarts the wow oscillator at one half and zero, as the layout does, so a new rate also
    // resets its phase.
    WriteWord(c_words, 15, 0x400000);
    WriteWord(c_words, 16, 0);
}

void CTapeDelayMuSh::UpdateDCBlocker()
{
    const int32_t word = FractionWord(1.0 - DCBlockerPole());
    for (const int32_t w : {129, m_rateOffset + 182})
        WriteWord(c_words, w, word);
    // Taking 1.0 off the rounded word gives minus the pole without a second rounding. A pole of
    // 0.75 stores 0.25 and -0.75, and both DC blockers get the same pair.
    for (const int32_t w : {130, m_rateOffset + 183})
        WriteWord(c_words, w, word - 0x800000);
}

void CTapeDelayMuSh::SetToneLowPass(double i_coefficient, double)
{
    WriteFraction(c_words, 128, i_coefficient);
}

void CTapeDelayMuSh::SetSaturationFilter(double i_f1, double i_damping, double i_f2)
{
    // Every over-sampling step has its own copy of the coefficients, 12 words apart, so all copies
    // must be written together. The three clip setters fill the other nine words of each group.
    for (int32_t i = 0; i < GetOversampling(); ++i) {
        WriteFraction(c_words, 145 + 12 * i, i_f1);
        WriteFraction(c_words, 146 + 12 * i, i_damping);
        WriteFraction(c_words, 147 + 12 * i, i_f2);
    }
}

void CTapeDelayMuSh::SetBandClip(double i_drive, double i_bias, double i_gain)
{
    for (int32_t i = 0; i < GetOversampling(); ++i) {
        WriteFraction(c_words, 148 + 12 * i, i_drive);
        WriteFraction(c_words, 149 + 12 * i, i_bias);
        WriteFraction(c_words, 150 + 12 * i, -i_gain);
    }
}

void CTapeDelayMuSh::SetLowClip(double i_drive, double i_bias, double i_gain)
{
    for (int32_t i = 0; i < GetOversampling(); ++i) {
        WriteFraction(c_words, 151 + 12 * i, i_drive / 2.0);
        WriteFraction(c_words, 152 + 12 * i, i_bias);
        WriteFraction(c_words, 153 + 12 * i, i_gain);
    }
}

void CTapeDelayMuSh::SetHighClip(double i_drive, double i_offset, double i_gain)
{
    for (int32_t i = 0; i < GetOversampling(); ++i) {
        // The divisor sets the largest drive a fraction can carry: just under 4 here, 2 for the
        // low band and 1 for the middle band.
        WriteFraction(c_words, 154 + 12 * i, i_drive / 4.0);
        WriteFraction(c_words, 155 + 12 * i, i_offset);
        WriteFraction(c_words, 156 + 12 * i, i_gain);
    }
}

void CTapeDelayMuSh::SetCompressorDrive(double i_drive)
{
    WriteFraction(c_words, 131, i_drive / 8.0);
}

void CTapeDelayMuSh::SetRecordGain(double i_gain)
{
    WriteFraction(c_words, m_rateOffset + 184, i_gain / 16.0);
}

void CTapeDelayMuSh::SetCompressor(double i_threshold, double i_makeup)
{
    WriteFraction(c_words, 132, i_threshold);
    WriteFraction(c_words, 135, i_makeup / 2.0);
}

void TapeDelayMIDICallback(int32_t i_flag, const ZvMidiEvent* i_event, void* i_client)
{
    // Events with a nonzero flag are dropped, as are calls without an event or client.
    if (i_flag != 0 || !i_event || !i_client)
        return;
    static_cast<CTapeDelay*>(i_client)->HandleMIDIEvent(*i_event);
}

CEffectProcess* CreateTapeDelayMuShProcess()
{
    return CreateLegacyProcess<CTapeDelayMuSh>();
}
