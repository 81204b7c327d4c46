// The tape saturation's processes built directly: controls, colour steps,
// separate channel states, the level display and the DSP-card words of a
// mono and a stereo instance.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

#include "Effects/TapeSaturation/CTapeToneGroup.h"
#include "Effects/TapeSaturation/CTapeToneMuSh.h"
#include "Effects/TapeSaturation/CTapeToneRTAS.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "Quanbury/LegacyViewKinds.h"
#include "Support/FakeTokenHost.h"
#include "Support/LegacyControls.h"

namespace {

using testsupport::SetControlStep;
using testsupport::SetControlValue;

// Replaces the measured level by a number the test sets, so the display can be driven without
// rendering audio. The using declaration keeps the base's other GetMeters overloads visible, which
// the override would otherwise hide.
struct MeteredTone : CTapeToneRTAS {
    int32_t meter = 0;
    void GetMeters(int32_t* o_values, char* o_clips) override
    {
        o_values[0] = meter;
        o_clips[0] = 0;
    }
    using CTapeToneRTAS::GetMeters;
};

// Builds a mono and a stereo type for both the host process and the DSP card. Stem format 0 is one
// channel here and 1 is two; the formats are defined before a test prepares a process from the
// type.
struct TapeToneProcess : ::testing::Test {
    TapeToneProcess()
    {
        monoType.DefineStemFormats(0, 0, 0);
        stereoType.DefineStemFormats(1, 1, 0);
        monoCard.DefineStemFormats(0, 0, 0);
        stereoCard.DefineStemFormats(1, 1, 0);
    }
    // As the first member it is constructed before the four types and destroyed after them.
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeRTAS monoType{CTapeToneRTAS::c_typeID, CTapeToneRTAS::c_productID, 64};
    CEffectTypeRTAS stereoType{CTapeToneRTAS::c_typeID, CTapeToneRTAS::c_productID, 64};
    CEffectTypeMuSh monoCard{CTapeToneMuSh::c_typeID, CTapeToneRTAS::c_productID, 64};
    CEffectTypeMuSh stereoCard{CTapeToneMuSh::c_typeID, CTapeToneRTAS::c_productID, 64};
};

TEST_F(TapeToneProcess, ThreeControlsAndTheColourSteps)
{
    CTapeToneRTAS tone;
    testsupport::PrepareProcess(tone, monoType, 48000);
    // Controls are numbered from 1, so valid numbers run from 1 to the count.
    ASSERT_EQ(tone.GetControlCount(), 3);
    EXPECT_EQ(tone.GetControl(1)->GetName(), "Drive\nDrv");
    EXPECT_EQ(tone.GetControl(2)->GetName(), "Trim\nTrm");
    EXPECT_EQ(tone.GetControl(3)->GetName(), "Color\nCol");
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_FALSE(tone.GetControl(n)->IsAutomatable()) << n;
    EXPECT_STREQ(tone.GetProductName(), "ReelCore");
    // Defaults: drive 3.5, trim -3 dB, "normal".
    EXPECT_NEAR(tone.GetEngine().GetDriveGain(), 0.8 * std::pow(10.0, 2.5 / 9.0), 1e-9);
    EXPECT_NEAR(tone.GetEngine().GetOutputGain(), 0.7 * std::pow(10.0, -3.0 / 20.0), 1e-9);
    // The list returns to step 0 at the end, which shows that the frequency follows the control in
    // both directions and not just upwards.
    for (const auto& [step, frequency] : {std::pair{0, 2100.0}, {1, 3680.0}, {2, 5000.0}, {0, 2100.0}}) {
        SetControlStep(tone, CTapeTone::c_colourControl, step);
        EXPECT_EQ(tone.GetColourFrequency(), frequency);
        const STapeToneFilter filter = tone.GetEngine().GetFilter();
        // Pi has 15 digits here. A fuller value would move the result by more than the four units
        // in the last place that EXPECT_DOUBLE_EQ allows, so the two are not interchangeable.
        EXPECT_DOUBLE_EQ(filter.m_f, 2.0 * std::sin(3.14159265358979 * frequency / 48000.0));
        EXPECT_DOUBLE_EQ(filter.m_c, -1.4 * filter.m_f);
    }
}

TEST_F(TapeToneProcess, AColourChangeKeepsTheFilterStatesRunning)
{
    // Two instances hear the same signal; one changes colour and back
    // between two blocks. Were the states cleared, its next block would
    // start from silence and differ.
    CTapeToneRTAS steady, changed;
    testsupport::PrepareProcess(steady, monoType, 44100);
    testsupport::PrepareProcess(changed, monoType, 44100);
    std::vector<float> in(256), a(256), b(256);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = float(0.7 * std::sin(0.3 * double(n)));
    const float* ins[] = {in.data()};
    float* outA[] = {a.data()};
    float* outB[] = {b.data()};
    // The first block gives both instances the same history, so their states are equal and
    // non-zero when the colour is touched.
    ASSERT_EQ(steady.Render(ins, 1, outA, 1, 256), 0);
    ASSERT_EQ(changed.Render(ins, 1, outB, 1, 256), 0);
    // Nothing is rendered between the two steps. Afterwards the coefficients are the original ones
    // again, and a difference in the next block could come just from the states.
    SetControlStep(changed, CTapeTone::c_colourControl, 2);
    SetControlStep(changed, CTapeTone::c_colourControl, 0);
    ASSERT_EQ(steady.Render(ins, 1, outA, 1, 256), 0);
    ASSERT_EQ(changed.Render(ins, 1, outB, 1, 256), 0);
    EXPECT_EQ(a, b);
}

TEST_F(TapeToneProcess, TwoChannelsKeepTheirOwnStates)
{
    CTapeToneRTAS stereo, mono;
    testsupport::PrepareProcess(stereo, stereoType, 96000);
    // Same rate and default controls as the stereo instance, so the two outputs can be compared
    // bit for bit.
    testsupport::PrepareProcess(mono, monoType, 96000);
    ASSERT_EQ(stereo.GetNumChannels(), 2);
    std::vector<float> left(512), right(512, 0.0f), outL(512), outR(512), outMono(512);
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = float(0.9 * std::sin(0.05 * double(n)));
    const float* ins[] = {left.data(), right.data()};
    float* outs[] = {outL.data(), outR.data()};
    ASSERT_EQ(stereo.Render(ins, 2, outs, 2, 512), 0);
    // Silence on the right stays silence, and the left is the mono
    // instance's output for the same signal.
    for (const float v : outR)
        ASSERT_EQ(v, 0.0f);
    const float* monoIn[] = {left.data()};
    float* monoOut[] = {outMono.data()};
    ASSERT_EQ(mono.Render(monoIn, 1, monoOut, 1, 512), 0);
    EXPECT_EQ(outL, outMono);
}

TEST_F(TapeToneProcess, TheLevelDisplayFallsEachIdleAndShowsEightFrames)
{
    RegisterLegacyViewKinds();
    MeteredTone tone;
    testsupport::PrepareProcess(tone, monoType, 44100);
    // -1 means that no frame has been shown yet; real frames run from 0 to 7.
    EXPECT_EQ(tone.GetDisplayedFrame(), -1);
    tone.meter = 2147483647;
    // Without an editor there is no display to update.
    tone.Idle(1);
    EXPECT_EQ(tone.GetDisplayedFrame(), -1);
    ASSERT_NE(tone.OpenEditorView(nullptr), nullptr);
    ASSERT_NE(tone.GetLevelDisplay(), nullptr);
    tone.Idle(1);
    EXPECT_EQ(tone.GetDisplayedFrame(), 7);
    tone.meter = 0;
    // 0.7 per idle call, however far apart.
    tone.Idle(100);
    EXPECT_FLOAT_EQ(tone.GetDisplayedLevel(), 0.7f);
    tone.Idle(101);
    // 1.0 * 0.7 * 0.7 = 0.49. The first step followed a gap of 99 in the Idle argument and this
    // one a gap of 1, yet both use the same factor.
    EXPECT_FLOAT_EQ(tone.GetDisplayedLevel(), 0.49f);
    EXPECT_EQ(tone.GetDisplayedFrame(), 4);  // -6.2 dB lies in -7 .. -5
    // After 22 falls in all the level is 0.7^22, about 0.0004 or -68 dB, which belongs to the
    // lowest frame.
    for (int32_t i = 0; i < 20; ++i)
        tone.Idle(102 + uint32_t(i));
    EXPECT_EQ(tone.GetDisplayedFrame(), 0);
    // Zero has no finite level in dB, so it is checked separately from the small levels above.
    EXPECT_EQ(CTapeTone::LevelFrame(0.0f), 0);
    // Closed, the editor's display is forgotten before its view goes.
    tone.CloseEditorView();
    EXPECT_EQ(tone.GetLevelDisplay(), nullptr);
    // With a display still attached, a full-scale meter would bring back frame 7. The frame
    // staying at 0 shows that Idle no longer updates anything.
    tone.meter = 2147483647;
    tone.Idle(200);
    EXPECT_EQ(tone.GetDisplayedFrame(), 0);
}

// ---- The DSP-card process ----

struct TapeToneCard : TapeToneProcess {
    // PrepareProcess comes first because the genus is made for the process's channel count. The
    // caller owns the card; its write log then holds what preparing and attaching sent to the DSP
    // memory.
    std::unique_ptr<CTapeToneMuSh> Place(const CEffectTypeMuSh& i_type, int32_t i_rate)
    {
        auto card = std::make_unique<CTapeToneMuSh>();
        testsupport::PrepareProcess(*card, i_type, i_rate);
        card->AttachDSPInstance(CTapeToneGroup::MakeGenus(card->GetNumChannels()), 0);
        return card;
    }
    static int64_t Word(const CMultiShellProcess& i_card, int32_t i_block, int32_t i_index)
    {
        int64_t value = 0;
        i_card.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
        return value;
    }
    // Collects indices from the write log. Being a set, it tells which words of a block were
    // written, but neither how often nor with what value.
    static std::set<int32_t> Written(const CMultiShellProcess& i_card, int32_t i_block)
    {
        std::set<int32_t> words;
        for (const CDSPMemory::SWrite& write : i_card.GetDSPMemory()->Writes())
            if (write.block == i_block)
                words.insert(write.index);
        return words;
    }
};

// The second channel's words follow the first's: at an offset of 8 in block 0 and of 2 in block 1.
// Both channels receive equal values in block 0.
TEST_F(TapeToneCard, AMonoInstanceWritesItsEightWordsAndAStereoOneEachTwice)
{
    auto mono = Place(monoCard, 44100);
    std::set<int32_t> eight;
    for (int32_t w = 0; w < 8; ++w)
        eight.insert(w);
    EXPECT_EQ(Written(*mono, 0), eight);
    EXPECT_EQ(Written(*mono, 1), (std::set<int32_t>{0, 1}));

    auto stereo = Place(stereoCard, 44100);
    std::set<int32_t> sixteen = eight;
    for (int32_t w = 8; w < 16; ++w)
        sixteen.insert(w);
    EXPECT_EQ(Written(*stereo, 0), sixteen);
    EXPECT_EQ(Written(*stereo, 1), (std::set<int32_t>{0, 1, 2, 3}));
    for (int32_t w = 0; w < 8; ++w)
        EXPECT_EQ(Word(*stereo, 0, w), Word(*stereo, 0, w + 8)) << w;
    // Stops before word 7, which is where the meter test below stores the left channel's peak.
    for (int32_t w = 0; w < 7; ++w)
        EXPECT_EQ(Word(*stereo, 0, w), Word(*mono, 0, w)) << w;
}

// Words are signed 24-bit fractions with 8388608 as 1.0. The drive word is the gain divided by 8
// and negated: drive 10 has gain 8 and becomes -1.0, which fits, while +1.0 would be one more than
// the largest word, 8388607.
TEST_F(TapeToneCard, DriveTenIsTheMostNegativeWord)
{
    auto card = Place(monoCard, 48000);
    SetControlValue(*card, CTapeTone::c_driveControl, 10.0);
    EXPECT_EQ(Word(*card, 0, 3), -8388608);
    SetControlValue(*card, CTapeTone::c_driveControl, 1.0);
    // Gain 0.8 / 8 = 0.1, or 838860.8 in word units. The word is cut towards zero to -838860, not
    // rounded to -838861.
    EXPECT_EQ(Word(*card, 0, 3), int64_t(std::trunc(-0.1 * 8388608.0)));
    SetControlValue(*card, CTapeTone::c_trimControl, 0.0);
    EXPECT_EQ(Word(*card, 0, 5), int64_t(std::trunc(-0.7 * 8388608.0)));
    // The high gain's word at 44.1 / 48 kHz and at other rates.
    EXPECT_EQ(Word(*card, 0, 4), int64_t(std::trunc(0.5 * std::pow(10.0, double(1.4f) * 0.15) / 1.4 * 8388608.0)));
    // The high gain is halved for its word because it exceeds 1.0: 1.425 at this rate becomes
    // 0.7126. At 48 kHz 1.158 becomes 0.579.
    auto high = Place(monoCard, 96000);
    EXPECT_EQ(Word(*high, 0, 4), int64_t(std::trunc(0.5 * std::pow(10.0, 0.3) / 1.4 * 8388608.0)));
}

TEST_F(TapeToneCard, LatencyIsTwoAndAPeakNearFullScaleClipsUntilCleared)
{
    for (const int32_t rate : {44100, 96000, 192000}) {
        auto card = Place(monoCard, rate);
        int32_t latency = -1;
        ASSERT_EQ(card->GetLatency(&latency), 0);
        EXPECT_EQ(latency, 2) << rate;
    }
    auto card = Place(stereoCard, 44100);
    int32_t value = 0;
    char clip = 0;
    card->StoreDSPWordFromProgram(0, 7, 4194304, 1);
    // The meter takes the larger magnitude of the two channels' peak words, so this negative one
    // wins over the half-scale left one. At 16 below 8388607 it does not count as a clip yet.
    card->StoreDSPWordFromProgram(0, 15, -8388591, 1);
    card->GetMeters(&value, &clip);
    EXPECT_EQ(value, int32_t(8388591.0 * 2147483647.0 / 8388607.0));
    EXPECT_EQ(clip, 0);
    card->StoreDSPWordFromProgram(0, 15, -8388608, 1);  // the right channel beyond
    card->GetMeters(&value, &clip);
    // Scaling 8388608 by 2147483647 / 8388607 would exceed an int32, so the reading has to be
    // limited to the maximum.
    EXPECT_EQ(value, 2147483647);
    EXPECT_EQ(clip, 1);
    card->StoreDSPWordFromProgram(0, 15, 0, 1);
    card->GetMeters(&value, &clip);
    EXPECT_EQ(clip, 1);  // it stays until the host clears it
    card->ClearClip();
    // The peak word reads zero as well after clearing, and word 15 was zeroed above, so the next
    // reading has nothing that could set the clip again.
    EXPECT_EQ(Word(*card, 0, 7), 0);
    card->GetMeters(&value, &clip);
    EXPECT_EQ(clip, 0);
}

TEST(TapeToneGenus, DeclaresEightWordsAndEightItemsPerChannel)
{
    const CGenusAdapter genus = CTapeToneGroup::MakeGenus(1);
    EXPECT_EQ(genus.ID(), 806);
    EXPECT_EQ(genus.Name(), "Reel-Core");
    // An ASSERT, because the indexing below must not run on a shorter list.
    ASSERT_EQ(genus.Species().size(), 3u);
    EXPECT_EQ(genus.Species()[0].ChipFamily(), 21);
    EXPECT_EQ(genus.Species()[2].ChipMask(), 0x7ffff321u);
    EXPECT_EQ(genus.Species()[1].InstanceCycles(), 104);
    EXPECT_EQ(genus.Species()[1].SharedCycles(), 13);
    ASSERT_EQ(genus.MemBlocks().size(), 2u);
    EXPECT_EQ(genus.MemBlocks()[0].Kind(), 65);
    EXPECT_EQ(genus.MemBlocks()[1].Kind(), 67);
    // The genus was made for one channel, so this is the count for a single mono instance.
    EXPECT_EQ(genus.MemBlocks()[1].WordsPerInstance(), 8);
}

} // namespace
