// The tape delay's DSP-card process: the words its setters write, where the
// rate class moves them, its meters and latency, and its silence without a
// DSP instance.
#include "Effects/TapeDelay/CTapeDelayMuSh.h"

#include <cmath>
#include <set>
#include <gtest/gtest.h>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CGenusAdapter.h"
#include "tests/Effects/TapeDelay/TapeDelayFixture.h"

namespace {

using tapedelaytest::Card;

int64_t Word(const CTapeDelayMuSh& i_process, int32_t i_block, int32_t i_index)
{
    int64_t value = 0;
    i_process.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
    return value;
}

// The card process with its setters in reach.
struct CardProcess : CTapeDelayMuSh {
    using CTapeDelayMuSh::SetInputGain;
};

struct Placed : tapedelaytest::TapeDelayHost<CardProcess> {
    explicit Placed(int32_t i_rate) : TapeDelayHost(i_rate)
    {
        process->AttachDSPInstance(CTapeDelayMuSh::MakeGenus(i_rate), 0);
    }
};

TEST(TapeDelayCard, TheGenusGrowsTheTapeLineWithTheRate)
{
    struct Case {
        int32_t rate, instanceCycles, words, ring, kernels;
    };
    for (const Case& c : {Case{44100, 1393, 191, 32, 144}, Case{96000, 1213, 179, 64, 96}, Case{192000, 1213, 167, 64, 48}}) {
        const CGenusAdapter genus = CTapeDelayMuSh::MakeGenus(c.rate);
        EXPECT_EQ(genus.ID(), 501);
        EXPECT_EQ(genus.Name(), "Mono");
        ASSERT_EQ(genus.Species().size(), 3u);
        EXPECT_EQ(genus.Species()[0].InstanceCycles(), c.instanceCycles);
        EXPECT_EQ(genus.Species()[2].InstanceCycles(), c.instanceCycles - 53);
        EXPECT_EQ(genus.Species()[0].SharedCycles(), 15);
        EXPECT_EQ(genus.FindMemBlock(0)->WordsPerInstance(), c.words);
        EXPECT_EQ(genus.FindMemBlock(4)->WordsPerInstance(), 2 * c.rate + 63);
        EXPECT_EQ(genus.FindMemBlock(2)->WordsPerInstance(), c.ring);
        EXPECT_EQ(genus.FindMemBlock(3)->SharedWords(), 15390);
        EXPECT_EQ(genus.FindMemBlock(5)->SharedWords(), c.kernels);
    }
    EXPECT_ANY_THROW(CTapeDelayMuSh::MakeGenus(204001));
}

TEST(TapeDelayCard, TheRateClassMovesTheUpperWords)
{
    Placed card(96000);
    EXPECT_EQ(card.process->GetRateOffset(), -12);
    card.process->GetDSPMemory()->ClearWrites();
    card.Set(CTapeDelay::e_mode, 0);  // Vintage: record mute, tape bits, hiss, DC blocker
    std::set<int32_t> upper;
    for (const auto& write : card.process->GetDSPMemory()->Writes())
        if (write.block == 0 && write.index > 168)  // past the saturation's words
            upper.insert(write.index);
    EXPECT_EQ(upper, (std::set<int32_t>{170, 171, 172, 173, 174, 175}));
    // The card's last word is the tape length at 96 kHz.
    EXPECT_EQ(Word(*card.process, 0, 178), 2 * 96000 + 33);
}

TEST(TapeDelayCard, TapeBitsGainsAndLatencyAsTheProgramReadsThem)
{
    Placed card(44100);
    card.Set(CTapeDelay::e_mode, 0);  // 14 bits
    EXPECT_EQ(Word(*card.process, 0, 185), int64_t((1 << 14) - 1) << 10);
    card.Set(CTapeDelay::e_mode, 2);  // 24 bits
    EXPECT_EQ(Word(*card.process, 0, 185), 0xFFFFFF);
    card.process->SetInputGain(1.0);
    EXPECT_EQ(Word(*card.process, 1, 10), -(int64_t(1) << 45));
    int32_t latency = 0;
    card.process->GetLatency(&latency);
    EXPECT_EQ(latency, 3);
}

TEST(TapeDelayCard, HeadPeriodsBeyondAWordAreWrittenAsTheLargestWord)
{
    Placed card(192000);
    // Entry 0 holds 192000 / 7200 = 26.7 samples: / 32 is 0.83 and fits;
    // entry 4 (5.3 kHz) holds 36.2: / 32 is 1.13 and does not.
    EXPECT_EQ(Word(*card.process, 0, 32), int64_t(std::trunc(192000.0 / 7200.0 / 32.0 * 8388608.0)));
    EXPECT_EQ(Word(*card.process, 0, 32 + 8 * 4), 0x7FFFFF);
}

TEST(TapeDelayCard, WithoutAnInstanceNothingIsWrittenAndNothingThrows)
{
    Card card(44100);
    card.midi.tempo = 90.0;
    EXPECT_NO_THROW(card.Set(CTapeDelay::e_tempoLock, 1));
    EXPECT_NO_THROW(card.Idle(50));  // the tempo poll writes '.bpm', the mute lifts
    EXPECT_NEAR(card.Value(CTapeDelay::e_bpm), 90.0, 0.05);
    EXPECT_EQ(card.process->GetDSPMemory(), nullptr);
    int32_t values[2] = {7, 7};
    char clips[2] = {1, 1};
    card.process->GetMeters(values, clips);
    EXPECT_EQ(values[0], 7);  // left as they were: nothing to read
}

TEST(TapeDelayCard, MetersReadThePeakWordsAndFullScaleClips)
{
    Placed card(48000);
    card.process->StoreDSPWordFromProgram(0, 25, 0x400000, 1);
    card.process->StoreDSPWordFromProgram(0, 26, -0x7FFFFF & 0xFFFFFF, 1);
    int32_t values[2] = {};
    char clips[2] = {};
    card.process->GetMeters(values, clips);
    EXPECT_EQ(values[0], int32_t(0x400000 * 255.9999998807907));
    EXPECT_EQ(clips[0], 0);
    EXPECT_EQ(values[1], int32_t(0x7FFFFF * 255.9999998807907));
    EXPECT_EQ(clips[1], 1);
    EXPECT_TRUE(card.process->GetClipFlag());
}

TEST(TapeDelayCard, TheMidiClockArrivesThroughTheCallbackAndSetsTheTempoControl)
{
    Card card(48000);
    card.Set(CTapeDelay::e_tempoLock, 1);
    card.midi.clockTempo = 150.0;
    for (int32_t block = 0; block < 100; ++block)
        card.midi.BeginBlock(512);  // no render on this kind: the host calls back
    EXPECT_NEAR(card.process->GetClockTempo(), 150.0, 1e-9);
    EXPECT_NEAR(card.Value(CTapeDelay::e_bpm), 150.0, 0.05);
}

} // namespace
