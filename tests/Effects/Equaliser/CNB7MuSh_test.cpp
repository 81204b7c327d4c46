/*
 * Checks the words that the equaliser's card process puts into DSP memory, by reading them back or
 * by going through the recorded writes in order. Processes are made from a mono or a stereo type
 * and attached to an instance, then gains, bypass and meters are worked through them. Expected
 * values are given as fixed numbers, as floating-point formulas, or as both. The second channel's
 * words lie 8 places after the first's in block 0 and 3 places after in block 1. Attaching already
 * writes the whole set-up, so a test that counts the writes of a later step clears the record
 * first.
 */
#include "Effects/Equaliser/CNB7MuSh.h"

#include "Common/XPlatform/XTime.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CDSPMemory.h"
#include "tests/Effects/Equaliser/NB7TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace nb7_test;
using zovud::FourCC;

namespace {

// 2^23, the size of 1.0 in a signed 24-bit fraction. Such a word reaches -1.0 exactly (-8388608),
// but its largest positive value is 8388607.
constexpr double c_scale = 8388608.0;

// Cuts toward zero, as the card words do. The difference from rounding shows in 1 / 1.4, which
// scales to 5991862.86 and must give 5991862; the difference from rounding down shows in negative
// words, where -3335177.08 must give -3335177.
int32_t Trunc(double i_x)
{
    return int32_t(std::trunc(i_x * c_scale));
}

// Holds one type of each channel format as members, so the types outlive the processes that a test
// body makes from them.
struct DSPCard : ::testing::Test {
    std::unique_ptr<CEffectTypeMuSh> mono = MakeType<CEffectTypeMuSh>(FourCC("eqMS"), 0);
    std::unique_ptr<CEffectTypeMuSh> stereo = MakeType<CEffectTypeMuSh>(FourCC("eqMS"), 1);

    // Returns a process whose memory is already filled, because attaching writes the peak reset,
    // the coefficients and the gains. The genus is sized from the type's own output channels; a
    // mono genus under a stereo type would have no room for the second channel.
    std::unique_ptr<CNB7MuSh> Placed(const CEffectTypeMuSh& i_type, int32_t i_rate)
    {
        auto process = MakeProcess<CNB7MuSh>(i_type, i_rate);
        process->AttachDSPInstance(CNB7Group::MakeGenus(i_type.OutputChannels()), 0);
        return process;
    }

    // Reads into 64 bits because a long entry of block 1 does not fit in 32: the bass entry at
    // 44100 Hz is 0x10624F33334.
    static int64_t Word(const CNB7MuSh& i_process, int32_t i_block, int32_t i_index)
    {
        int64_t value = 0;
        i_process.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
        return value;
    }
};

TEST_F(DSPCard, CoefficientWordsAt44100MatchTheFilterFormulaAndTheAlgorithm)
{
    auto process = Placed(*mono, 44100);
    // Works out to 0.2839886, which times 2^23 is 2382269.34 and is cut to 2382269. The fixed
    // numbers below catch a change that alters the formula in the test and in the code alike.
    const double f = 2.0 * std::sin(std::numbers::pi * 2000.0 / 44100.0);
    EXPECT_EQ(Word(*process, 0, 0), 2382269);
    EXPECT_EQ(Word(*process, 0, 0), Trunc(f));
    EXPECT_EQ(Word(*process, 0, 1), 5991862);
    EXPECT_EQ(Word(*process, 0, 1), Trunc(1.0 / 1.4));
    EXPECT_EQ(Word(*process, 0, 2), -3335177);
    EXPECT_EQ(Word(*process, 0, 2), Trunc(-1.4 * f));
    EXPECT_EQ(Word(*process, 0, 0), process->FrequencyWord());
    EXPECT_EQ(Word(*process, 0, 2), process->FeedbackWord());
    // The glide word 67108 above the bass word of 0 dB.
    EXPECT_EQ(Trunc(352.8 / 44100.0), 67108);
    // The glide word 67108 is 0x10624 and fills the bits above the lower 24. Those hold the bass
    // word -838860 in two's complement, 0x1000000 - 0xCCCCC = 0xF33334.
    EXPECT_EQ(Word(*process, 1, 2), 0x10624F33334);
    EXPECT_EQ(Word(*process, 1, 2), CNB7Algorithm::PackBassEntry(process->GlideWord(), process->BassWord()));
    // The same glide word in two pieces: 0x10624 without its low byte is 0x106, and that byte,
    // 0x24, stands at the top of the other value.
    EXPECT_EQ(process->GetGlideHigh(), 0x106u);
    EXPECT_EQ(process->GetGlideLow(), 0x24000000u);
}

// Bass and mid are stored as -g / 8 with g = 0.8 * 10^(dB / 20). At +20 dB g is 8, so the word is
// exactly -1.0, the lowest a 24-bit fraction can hold; at 0 dB it is -0.1, or -838860. Treble
// starts from -1 / 1.4 instead: divided by 8 it gives -748982 at 0 dB, and ten times the gain
// gives -7489828 at +20 dB.
TEST_F(DSPCard, GainWordsFollowTheHostsControlSets)
{
    struct Case {
        int32_t number;
        double dB;
        int32_t block, index;
        int64_t expected;
    };
    // A bass change rewrites the whole long entry, so the glide word of 44100 Hz has to be in the
    // expected value along with the gain.
    const auto bassEntry = [](int32_t i_word) { return CNB7Algorithm::PackBassEntry(67108, i_word); };
    const Case cases[] = {
        {1, 20.0, 1, 2, bassEntry(-8388608)}, {1, 0.0, 1, 2, bassEntry(-838860)}, {1, -20.0, 1, 2, bassEntry(-83886)},
        {2, 20.0, 0, 4, -8388608},            {2, 0.0, 0, 4, -838860},            {2, -20.0, 0, 4, -83886},
        {3, 0.0, 0, 3, -748982},              {3, 20.0, 0, 3, -7489828},
    };
    auto process = Placed(*mono, 44100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.number << " at " << c.dB << " dB");
        // Cleared for each case, so that the count below covers this one control change and not
        // the set-up or the case before.
        process->GetDSPMemory()->ClearWrites();
        ASSERT_EQ(SetGain(*process, c.number, c.dB), 0);
        EXPECT_EQ(Word(*process, c.block, c.index), c.expected);
        // Only that band's word or entry is written.
        ASSERT_EQ(process->GetDSPMemory()->Writes().size(), 1u);
        EXPECT_EQ(process->GetDSPMemory()->Writes()[0].block, c.block);
        EXPECT_EQ(process->GetDSPMemory()->Writes()[0].index, c.index);
    }
}

// Settings made before there is an instance must not be lost: they are kept in the process and
// reach the card when it is attached. Instance number 3 is used so that the answer of
// HasDSPInstance can't be confused with a plain yes or with the first instance.
TEST_F(DSPCard, PlacingAnInstanceWritesEverythingFromTheCurrentSettings)
{
    auto process = MakeProcess<CNB7MuSh>(*mono, 48000);
    EXPECT_EQ(process->HasDSPInstance(), -1);
    // Settings made before the card holds an instance write nothing.
    ASSERT_EQ(SetGain(*process, 1, 6.0), 0);
    ASSERT_EQ(SetGain(*process, 3, -3.0), 0);
    process->AttachDSPInstance(CNB7Group::MakeGenus(1), 3);
    EXPECT_EQ(process->HasDSPInstance(), 3);
    EXPECT_EQ(Word(*process, 0, 0), Trunc(2.0 * std::sin(std::numbers::pi * 2000.0 / 48000.0)));
    EXPECT_EQ(Word(*process, 1, 2), CNB7Algorithm::PackBassEntry(Trunc(352.8 / 48000.0), process->BassWord()));
    // The mask leaves the lower 24 bits without their sign. Shifting left by 8 brings bit 23 to
    // the top of the 32-bit value, and shifting back spreads it: 0xF33334 becomes -838860.
    EXPECT_EQ(int32_t(Word(*process, 1, 2) & 0xFFFFFF) << 8 >> 8,
              int32_t(std::trunc(0.125 * 0.8 * std::pow(10.0, 6.0 / 20.0) * -c_scale)));
    EXPECT_EQ(Word(*process, 0, 3), process->TrebleWord());
    // Mid was not set before attaching, so it has the word of 0 dB.
    EXPECT_EQ(Word(*process, 0, 4), -838860);
    // The order of the set-up: peak reset, coefficients, then the controls.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const CDSPMemory::SWrite& write : process->GetDSPMemory()->Writes())
        order.emplace_back(write.block, write.index);
    // The gains come in control order, bass, mid, treble, which is why index 4 is written before
    // index 3.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 7}, {0, 0}, {0, 1}, {0, 2},
                                                               {1, 2}, {0, 4}, {0, 3}};
    EXPECT_EQ(order, expected);
}

// Runs each kind of write a mono process makes, set-up, gains, bypass on and off, and meter reset,
// then checks all recorded indices. Index 8 of block 0 and index 3 of block 1 are where a second
// channel would begin.
TEST_F(DSPCard, AMonoInstanceNeverTouchesTheSecondChannel)
{
    auto process = Placed(*mono, 44100);
    CXManualClock frozen;
    // Installed before the flag changes, so the tick between the bypass writes is not taken from
    // the machine's own clock.
    process->SetTickClock(frozen);
    for (int32_t number = 1; number <= 3; ++number)
        SetGain(*process, number, 12.5);
    process->SetFlag(true);
    process->SetFlag(false);
    process->ResetMeters();
    // Without this the loop below would pass on an empty record.
    ASSERT_FALSE(process->GetDSPMemory()->Writes().empty());
    for (const CDSPMemory::SWrite& write : process->GetDSPMemory()->Writes()) {
        if (write.block == 0)
            EXPECT_LT(write.index, 8);
        else
            EXPECT_LT(write.index, 3);
    }
    // The genus gives a mono instance no room for them either.
    EXPECT_EQ(process->GetDSPMemory()->BlockSize(0, true), 8);
    EXPECT_EQ(process->GetDSPMemory()->BlockSize(1, true), 3);
}

TEST_F(DSPCard, AStereoInstanceWritesBothChannelsCoefficientByCoefficient)
{
    auto process = Placed(*stereo, 44100);
    process->GetDSPMemory()->ClearWrites();
    process->WriteCoefficients();
    std::vector<int32_t> order;
    for (const CDSPMemory::SWrite& write : process->GetDSPMemory()->Writes())
        order.push_back(write.index);
    // Each coefficient goes to both channels before the next one is sent, so the channels differ
    // by a single write at a time and not by a whole set.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 8, 1, 9, 2, 10}));
    SetGain(*process, 1, 0.0);
    // Bass of the second channel is at 2 + 3 = 5 in block 1; mid and treble are at 4 + 8 = 12 and
    // 3 + 8 = 11 in block 0.
    EXPECT_EQ(Word(*process, 1, 5), 0x10624F33334);
    SetGain(*process, 2, 20.0);
    EXPECT_EQ(Word(*process, 0, 12), -8388608);
    SetGain(*process, 3, 0.0);
    EXPECT_EQ(Word(*process, 0, 11), -748982);
}

// Pins the exact order of the bypass writes for both channels. Switching on sends the gains first
// and the filter after them; switching off goes the other way round, so the coefficients are in
// place before the gains return.
TEST_F(DSPCard, BypassChangesTheGainsAndTheFilterOneTickApart)
{
    auto process = Placed(*stereo, 44100);
    SetGain(*process, 1, 6.0);
    SetGain(*process, 2, -6.0);
    SetGain(*process, 3, 3.0);
    CXManualClock frozen;
    process->SetTickClock(frozen);
    CDSPMemory& memory = *process->GetDSPMemory();
    memory.ClearWrites();

    process->SetFlag(true);
    struct Expected {
        int32_t block, index;
        int64_t value;
    };
    // Bypass sets the bass target to 0 but keeps the glide word, since the gain could not move to
    // its new target with a glide of 0.
    const int64_t glide = CNB7Algorithm::PackBassEntry(67108, 0);
    // Six gain words, six zeroed coefficients, then three more zeroed words for each channel. The
    // treble word -1048576 is -1 / 8, a gain of -1. With zero coefficients and nothing held in the
    // filter, its error term is -x, and -x * -1 gives the input back.
    const std::vector<Expected> on = {
        {1, 2, glide}, {1, 5, glide}, {0, 4, 0},  {0, 12, 0}, {0, 3, -1048576}, {0, 11, -1048576},
        {0, 0, 0},     {0, 8, 0},     {0, 1, 0},  {0, 9, 0},  {0, 2, 0},        {0, 10, 0},
        {1, 0, 0},     {1, 1, 0},     {0, 6, 0},  {1, 3, 0},  {1, 4, 0},        {0, 14, 0},
    };
    ASSERT_EQ(memory.Writes().size(), on.size());
    for (size_t i = 0; i < on.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(memory.Writes()[i].block, on[i].block);
        EXPECT_EQ(memory.Writes()[i].index, on[i].index);
        EXPECT_EQ(memory.Writes()[i].value, on[i].value);
    }

    memory.ClearWrites();
    process->SetFlag(false);
    // Six coefficients and six gains. The three extra words a channel that switching on cleared
    // are not written again.
    ASSERT_EQ(memory.Writes().size(), 12u);
    // The filter first, then the gains of the settings kept under bypass.
    EXPECT_EQ(memory.Writes()[0].value, 2382269);
    // Write 4 is the third coefficient of the first channel, since each coefficient takes two
    // writes; the gains start at write 6.
    EXPECT_EQ(memory.Writes()[4].value, -3335177);
    EXPECT_EQ(memory.Writes()[6].value, CNB7Algorithm::PackBassEntry(67108, process->BassWord()));
    // Shows that the process kept the 6 dB setting while the card had 0; if both were 0, the
    // comparison above would prove nothing.
    EXPECT_NE(process->BassWord(), 0);
    EXPECT_EQ(Word(*process, 0, 4), process->MidWord());
    EXPECT_EQ(Word(*process, 0, 3), process->TrebleWord());
}

// A meter is the size of the peak word, limited to 8388608, times 2147483647 / 8388608 and cut to
// an integer. So 1 gives 255 and not 256, half scale gives 1073741823, and 0x7FFFFFFF is held at
// full scale instead of overflowing.
TEST_F(DSPCard, MetersReadThePeakWordsTheProgramWrites)
{
    struct Case {
        int64_t peak;
        int32_t meter;
    };
    const Case cases[] = {
        {8388608, 2147483647},  {-8388608, 2147483647}, {4194304, 1073741823},
        {0, 0},                 {1, 255},               {0x7FFFFFFF, 2147483647},
    };
    auto process = Placed(*stereo, 44100);
    ASSERT_EQ(process->GetNumMeters(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        process->StoreDSPWordFromProgram(0, 7, c.peak, 1);
        // The second channel gets half the peak, so swapped or repeated channels show up. Integer
        // division makes the half of 1 a 0.
        process->StoreDSPWordFromProgram(0, 15, c.peak / 2, 1);
        // Starts at -1, which no peak can produce, so a meter left unwritten is noticed.
        int32_t meters[2] = {-1, -1};
        process->GetMeters(meters);
        EXPECT_EQ(meters[0], c.meter);
        EXPECT_EQ(meters[1], int32_t(std::trunc(double(std::min<int64_t>(std::llabs(c.peak / 2), 8388608)) *
                                                 (2147483647.0 / 8388608.0))));
    }
    EXPECT_TRUE(process->AreMetersUpdated());
    process->GetDSPMemory()->ClearWrites();
    process->ResetMeters();
    EXPECT_FALSE(process->AreMetersUpdated());
    EXPECT_EQ(Word(*process, 0, 7), 0);
    EXPECT_EQ(Word(*process, 0, 15), 0);
    // One write a channel, both to the peak words, so a reset leaves the filter's words alone.
    EXPECT_EQ(process->GetDSPMemory()->Writes().size(), 2u);
}

// Separates two levels: gains, coefficients and meters quietly do nothing on the card without an
// instance, while a direct word write throws.
TEST_F(DSPCard, WithoutAnInstanceNothingIsWrittenOrRead)
{
    auto process = MakeProcess<CNB7MuSh>(*mono, 44100);
    EXPECT_EQ(SetGain(*process, 1, 10.0), 0);
    process->WriteCoefficients();
    EXPECT_EQ(process->ResetMeters(), 0);
    int32_t meter = -1;
    process->GetMeters(&meter);
    EXPECT_EQ(meter, 0);
    try {
        process->WriteDSPWord(0, 0, 1, 1, 1);
        // Reached only if the write did not throw; FAIL also leaves the test at once.
        FAIL() << "a word write without an instance must fail";
    } catch (const CDAEError& error) {
        EXPECT_EQ(error.Code(), -1);
    }
    // After the instance goes, the same holds again.
    process->AttachDSPInstance(CNB7Group::MakeGenus(1), 0);
    process->DetachDSPInstance();
    EXPECT_EQ(process->HasDSPInstance(), -1);
    // Detaching must bring back the quiet behaviour, so a later gain change still succeeds and
    // does not reach for the old instance.
    EXPECT_EQ(SetGain(*process, 2, 1.0), 0);
}

TEST_F(DSPCard, LatencyIsTheProgramsTwoSamplesOnTheCardAndNoneOnTheHost)
{
    auto card = MakeProcess<CNB7MuSh>(*mono, 44100);
    int32_t latency = -1;
    EXPECT_EQ(card->GetLatency(&latency), 0);
    EXPECT_EQ(latency, 2);
    auto type = MakeType<CEffectTypeRTAS>(FourCC("eqAS"), 0);
    auto host = MakeProcess<CNB7RTAS>(*type, 44100);
    // Set back to -1 because the host's answer is 0: otherwise a call that wrote nothing would
    // leave the card's 2 behind.
    latency = -1;
    EXPECT_EQ(host->GetLatency(&latency), 0);
    EXPECT_EQ(latency, 0);
}

} // namespace
