/*
 * Supplies the card's program with words and reads its meters back. InitializeDSP writes the
 * filters, clears states and zeroes the followers, then pushes the controls; from then on the
 * setter overrides post the words that depend on their values. Block words are written through
 * WriteWord, WriteLong and ClearLongs, which do not test for a DSP instance, so the setters test
 * it themselves. A value set without an instance posts nothing and has to be pushed again once
 * there is one.
 */
#include "Effects/Compressor/CPK4MuSh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ShowErrorAlert.h"

namespace {

// A full-scale word gives the full 32-bit meter value.
constexpr double c_wordToMeter = 255.9999998807907;  // 2147483647 / 8388608
constexpr int32_t c_fullScaleMeter = 2147483647;
constexpr int32_t c_clipWord = 8388607;
// Block 0 words read for the meters, one channel (two in brackets).
constexpr int32_t c_reductionWord = 5;

} // namespace

CPK4MuSh::CPK4MuSh() = default;

CPK4MuSh::~CPK4MuSh() = default;

bool CPK4MuSh::IsStereo() const
{
    // Any other channel count gets the one-channel layout from Word().
    return GetNumChannels() == 2;
}

void CPK4MuSh::WriteWord(int32_t i_block, int32_t i_word, int32_t i_value, int32_t i_count)
{
    WriteDSPWord(i_block, i_word, i_value, i_count, 1);
}

void CPK4MuSh::WriteLong(int32_t i_block, int32_t i_entry, int64_t i_value)
{
    PostDSPRequest(e_requestWriteLong, i_block, i_entry, &i_value, 1, 1, -1, -1);
}

void CPK4MuSh::ClearLongs(int32_t i_block, int32_t i_entry, int32_t i_count)
{
    std::vector<int64_t> zeros(size_t(std::max(i_count, 0)), 0);
    PostDSPRequest(e_requestWriteLong, i_block, i_entry, zeros.data(), i_count, 1, -1, -1);
}

void CPK4MuSh::WriteBiquad(int32_t i_firstWord, const CBiquadT<double>& i_section)
{
    // Fills five consecutive words from i_firstWord, posted one at a time: the high-pass takes
    // 20-24 with one channel and 22-26 with two.
    const std::array<int32_t, 5> words = BiquadWords(i_section);
    for (int32_t i = 0; i < 5; ++i)
        WriteWord(c_coefficientBlock, i_firstWord + i, words[size_t(i)]);
}

void CPK4MuSh::WriteAllPass()
{
    WriteBiquad(0, GetAllPass());
}

void CPK4MuSh::WriteHighPass()
{
    WriteBiquad(Word(20, 22), GetHighPass());
}

void CPK4MuSh::WriteFollower(int32_t i_entry, const char* i_name, double i_coefficient)
{
    // Reported, and written anyway: the card's fraction wraps.
    TraceFollowerOverflow(i_name, i_coefficient);
    WriteLong(c_followerBlock, i_entry, FollowerLong(i_coefficient));
}

int32_t CPK4MuSh::InitializeDSP()
{
    const bool stereo = IsStereo();
    ClearLongs(c_stateBlock, 0, 4);
    WriteWord(c_flagBlock, 6, 0, stereo ? 2 : 1);

    WriteHighPass();
    WriteWord(c_coefficientBlock, Word(25, 27), 0);
    WriteWord(c_flagBlock, Word(14, 16), 0, 4);
    WriteWord(c_flagBlock, 18, 0);

    WriteAllPass();
    WriteWord(c_coefficientBlock, 5, 0);
    WriteWord(c_flagBlock, 1, 0, 4);

    WriteBiquad(7, GetLowPass());
    WriteWord(c_coefficientBlock, 12, 0);
    WriteWord(c_flagBlock, Word(7, 8), 0, 4);

    const std::array<int32_t, 2> left = DCFilterWords(0);
    WriteWord(c_coefficientBlock, 14, left[0]);
    WriteWord(c_coefficientBlock, 15, left[1]);
    // Only two channels have a second pair of DC filter words: with one channel, 16 and 17 are the
    // smoothing and blend words.
    if (stereo) {
        const std::array<int32_t, 2> right = DCFilterWords(1);
        WriteWord(c_coefficientBlock, 16, right[0]);
        WriteWord(c_coefficientBlock, 17, right[1]);
    }
    ClearLongs(c_stateBlock, 4, stereo ? 2 : 1);
    WriteWord(c_coefficientBlock, 13, MixWord());
    WriteWord(c_coefficientBlock, Word(16, 18), SmoothingWord());
    WriteLong(c_stateBlock, 5, 0);
    WriteLong(c_stateBlock, Word(6, 7), 0);
    WriteWord(c_coefficientBlock, 6, OnePoleFeedbackWord(c_dspSlowFrequency));
    WriteWord(c_coefficientBlock, Word(19, 21), OnePoleFeedbackWord(c_dspMeterFrequency));

    // These three calls put zero in the follower entries, so the card has defined values there
    // until the controls are pushed.
    SetRelease2Coefficient(0.0);
    SetAttackCoefficients(0.0, 0.0);
    SetReleaseCoefficients(0.0, 0.0, 0.0);
    ResetMeters();
    std::fprintf(stderr, "MUSH: %s\n", __TIME__);
    // Last, because the setters it reaches replace the follower zeros and give the limit,
    // side-chain, listen, blend and output gain words their first values; nothing above writes
    // those.
    PushAllControls();
    return 0;
}

int32_t CPK4MuSh::RequestDSPConnection(const int32_t* i_hostRecord)
{
    if (!i_hostRecord)
        throw CDAEError(HostErr::kBadParam);
    // The library's record, but the compressor's program takes word 17 as
    // it stands and reads no fifth routing word.
    const int32_t words[c_connectionWords] = {i_hostRecord[23], i_hostRecord[22], i_hostRecord[17], i_hostRecord[0],
                                              i_hostRecord[1],  i_hostRecord[2],  i_hostRecord[3],  0};
    PostDSPRequest133(words);
    return 0;
}

int32_t CPK4MuSh::ResetMeters()
{
    return CMultiShellProcess::ResetMeters();
}

void CPK4MuSh::GetMeters(int32_t* o_values)
{
    // Cleared before the null test, so a call without an array still drops the last clip bytes.
    // m_clipped is separate and stays set until ClearClip.
    m_clipBytes = {};
    if (!o_values)
        return;
    const int32_t meters = GetNumMeters();
    // Words are read as 64-bit items (request 131) and narrowed.
    const auto read = [this](int32_t i_word) -> int32_t {
        if (!HasInstance())
            return 0;
        int64_t value = 0;
        PostDSPRequest(e_requestReadLong, c_flagBlock, i_word, &value, 1, 1, -1, -1);
        return int32_t(value);
    };
    if (meters > 0) {
        const float reduction = float(read(c_reductionWord));
        // The meter falls as reduction grows: a word of 0 gives 2147483647, and 4194304 (half
        // scale) gives 2147483647 - 1073741823 = 1073741824.
        o_values[0] = c_fullScaleMeter - int32_t(std::trunc(double(reduction) * c_wordToMeter));
    }
    const int32_t outputs = IsStereo() ? 2 : 1;
    for (int32_t ch = 0; ch < outputs && ch + 1 < meters; ++ch) {
        // One channel has its peak in word 13, two have theirs in 14 and 15. With one channel, the
        // entry of a third meter is left as the caller passed it.
        const int32_t word = read(Word(13, 14 + ch));
        const float magnitude = std::fabs(float(word));
        o_values[ch + 1] = int32_t(std::trunc(double(magnitude) * c_wordToMeter));
        // The magnitude is compared, so both 8388607 and -8388608 clip. Widening to 64 bits first
        // keeps the absolute value defined for every 32-bit word.
        const bool clip = std::llabs(int64_t(word)) >= c_clipWord;
        m_clipBytes[size_t(ch + 1)] = clip ? 1 : 0;
        if (clip)
            m_clipped = true;
    }
}

int32_t CPK4MuSh::GetLatency(int32_t* o_samples)
{
    if (o_samples)
        *o_samples = CPK4Algorithm::GetLatency() + c_programLatency;
    return 0;
}

void CPK4MuSh::SetCompress(double i_gain)
{
    // The base setter goes first: GetDetectorGain() and CompressWord() take no argument, so they
    // can only reflect the new gain once the algorithm has it.
    CPK4Algorithm::SetCompress(i_gain);
    const double x = GetDetectorGain() * 0.03125;
    std::fprintf(stderr, "dspComp: %g\n", x);
    if (HasInstance())
        WriteWord(c_flagBlock, Word(18, 20), CompressWord());
}

// The word is computed from the argument alone. The algorithm's own setter is not called, here or
// in SetBlend, SetListen and SetSidechain.
void CPK4MuSh::SetOutput(double i_gain)
{
    if (HasInstance())
        WriteWord(c_coefficientBlock, Word(18, 20), OutputWord(i_gain));
}

void CPK4MuSh::SetBlend(double i_value)
{
    if (HasInstance())
        WriteWord(c_coefficientBlock, Word(17, 19), BlendWord(i_value));
}

void CPK4MuSh::SetListen(bool i_listen)
{
    if (HasInstance())
        WriteWord(c_flagBlock, Word(12, 13), i_listen ? 1 : 0);
}

void CPK4MuSh::SetSidechain(bool i_sidechain)
{
    if (HasInstance())
        WriteWord(c_flagBlock, Word(11, 12), i_sidechain ? 1 : 0);
}

void CPK4MuSh::SetParameter(int32_t, double) {}

void CPK4MuSh::SetLimit(bool i_limit)
{
    CPK4Algorithm::SetLimit(i_limit);
    if (!HasInstance())
        return;
    // The filters and the mix word are computed again after the algorithm has the new flag, and
    // the card's own limit flag is written after them.
    WriteAllPass();
    WriteHighPass();
    WriteWord(c_coefficientBlock, 13, MixWord());
    WriteWord(c_flagBlock, 0, i_limit ? 1 : 0);
}

void CPK4MuSh::SetAttackCoefficients(double i_attack1, double i_attack2)
{
    if (!HasInstance())
        return;
    // Block 3 runs A1, R1, A2, R2, A3, R3, so the attack pair lands in entries 0 and 2, not side
    // by side.
    WriteFollower(0, "A1", i_attack1);
    WriteFollower(2, "A2", i_attack2);
}

void CPK4MuSh::SetRelease2Coefficient(double i_release2)
{
    CPK4Algorithm::SetRelease2Coefficient(i_release2);
    if (!HasInstance())
        return;
    // Sends what the algorithm holds in entry 3 after its setter has run, not the argument itself.
    WriteFollower(3, "R2", GetFollowerCoefficients()[3]);
}

void CPK4MuSh::SetReleaseCoefficients(double i_release1, double i_attack3, double i_release3)
{
    if (!HasInstance())
        return;
    WriteFollower(1, "R1", i_release1);
    WriteFollower(4, "A3", i_attack3);
    WriteFollower(5, "R3", i_release3);
}

void CPK4MuSh::ApplyLimitCurve()
{
    CPK4Algorithm::ApplyLimitCurve();
    if (!HasInstance())
        return;
    const std::array<double, 6> coefficients = GetFollowerCoefficients();
    // Each overflowing entry raises its own alert, so one call can show up to six. Entries go
    // straight to WriteLong, so the trace in WriteFollower does not run here.
    for (int32_t i = 0; i < 6; ++i) {
        // A stop alert inside a control change; the host answers it without
        // holding up its render, and the value is written as it is.
        if (FollowerOverflows(coefficients[size_t(i)]))
            ShowErrorAlert(c_overflowAlert);
        WriteLong(c_followerBlock, i, FollowerLong(coefficients[size_t(i)]));
    }
}

CEffectProcess* CreatePK4MuShProcess()
{
    return new CPK4MuSh();
}
