// The older effects' bases, through the legacy probe's processes built
// directly: the host part of each kind (its own loop, its algorithm), the
// DSP-card process on a placed instance, the peak hand-over of the meters and
// the idle-time display update.
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Effects/Legacy/CLegacyPeakMeter.h"
#include "Effects/LegacyProbe/CLegacyProbeDelayRTAS.h"
#include "Effects/LegacyProbe/CLegacyProbeMuSh.h"
#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "Support/FakeTokenHost.h"

namespace {

template <class TProcess>
std::unique_ptr<TProcess> Make(CEffectProcess* (*i_factory)(), const CEffectType& i_type, int32_t i_rate)
{
    std::unique_ptr<TProcess> process(dynamic_cast<TProcess*>(i_factory()));
    EXPECT_TRUE(process);
    if (!process)
        return process;
    process->SetUpFromType(i_type, i_rate);
    EXPECT_EQ(process->InitializeEffect(), 0);
    return process;
}

// An instance word of a placed DSP-card process.
int64_t Word(const CMultiShellProcess& i_process, int32_t i_block, int32_t i_index)
{
    int64_t value = 0;
    i_process.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
    return value;
}

struct LegacyBases : ::testing::Test {
    void SetUp() override
    {
        rtasType.DefineStemFormats(1, 1, 0);
        mushType.DefineStemFormats(1, 1, 0);
    }
    // A stereo block of the given samples (both channels alike).
    std::vector<float> Render(CEffectProcessRTAS& io_process, const std::vector<float>& i_input)
    {
        std::vector<float> right = i_input, outLeft(i_input.size()), outRight(i_input.size());
        const float* in[] = {i_input.data(), right.data()};
        float* out[] = {outLeft.data(), outRight.data()};
        EXPECT_EQ(io_process.Render(in, 2, out, 2, int32_t(i_input.size())), 0);
        EXPECT_EQ(outLeft, outRight);
        return outLeft;
    }
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeRTAS rtasType{CLegacyProbeDelayRTAS::c_typeID, CLegacyProbeRTAS::c_productID, 0};
    CEffectTypeMuSh mushType{CLegacyProbeMuSh::c_typeID, CLegacyProbeRTAS::c_productID, 0};
};

TEST_F(LegacyBases, AHostCPUInstanceReportsItsLatencyBeforeItsFirstRenderAndDelaysByIt)
{
    for (const int32_t rate : {44100, 48000, 96000, 192000}) {
        auto process = Make<CLegacyProbeDelayRTAS>(&CreateLegacyProbeDelayRTASProcess, rtasType, rate);
        int32_t latency = -1;
        ASSERT_EQ(process->GetLatency(&latency), 0);
        EXPECT_EQ(latency, rate / 1000) << rate;
        // An impulse comes back exactly that late, at the gain (default 1).
        std::vector<float> impulse(size_t(latency) * 3, 0.0f);
        impulse[0] = 1.0f;
        const std::vector<float> out = Render(*process, impulse);
        for (size_t n = 0; n < out.size(); ++n)
            EXPECT_EQ(out[n], n == size_t(latency) ? 1.0f : 0.0f) << rate << " frame " << n;
    }
}

TEST_F(LegacyBases, TheOwnLoopKeepsItsLineAcrossBlocksAndStopsNonFiniteInput)
{
    auto process = Make<CLegacyProbeDelayRTAS>(&CreateLegacyProbeDelayRTASProcess, rtasType, 8000);
    ASSERT_EQ(process->GetDelayLength(), 8);
    // Blocks of 3: samples 1..12 come out 8 later whatever the split; a NaN
    // enters as silence, an infinity as full scale.
    std::vector<float> all;
    const float nan = std::nanf("");
    const std::vector<float> input{1, 2, nan, 4, 5, INFINITY, 7, 8, 9, 10, 11, 12};
    for (size_t start = 0; start < input.size(); start += 3) {
        const std::vector<float> block = Render(*process, {input.begin() + long(start), input.begin() + long(start) + 3});
        all.insert(all.end(), block.begin(), block.end());
    }
    EXPECT_EQ(all, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 4}));
    const std::vector<float> tail = Render(*process, std::vector<float>(4, 0.0f));
    EXPECT_EQ(tail, (std::vector<float>{5, 1, 7, 8}));
}

TEST_F(LegacyBases, TwoMeterReadsWithoutARenderReturnTheSameHeldPeak)
{
    auto process = Make<CLegacyProbeDelayRTAS>(&CreateLegacyProbeDelayRTASProcess, rtasType, 1000);
    ASSERT_EQ(process->GetDelayLength(), 1);
    auto read = [&] {
        int32_t value = -1;
        char clip = 7;
        process->ReadMeters(&value, nullptr, &clip);
        return std::pair<int32_t, char>{value, clip};
    };
    Render(*process, {0.0f, 0.25f, -0.5f});
    // The first read asks for the peak; the next block hands it over.
    EXPECT_EQ(read(), (std::pair<int32_t, char>{0, 0}));
    Render(*process, {0.0f});
    const std::pair<int32_t, char> held{CLegacyPeakMeter::MeterValueOf(0.5), 0};
    EXPECT_EQ(read(), held);
    EXPECT_EQ(read(), held);
    EXPECT_EQ(read(), held);
    // A new block restarts the peak from the block after the read.
    Render(*process, {0.125f, 0.0f});
    EXPECT_EQ(read().first, CLegacyPeakMeter::MeterValueOf(0.125));
}

TEST_F(LegacyBases, AMeterAboveFullScaleClipsAndLightsTheClipFlagUntilCleared)
{
    auto process = Make<CLegacyProbeRTAS>(&CreateLegacyProbeRTASProcess, rtasType, 44100);
    process->SetControlValue(CLegacyProbe::c_gainControl,
                             static_cast<CPluginControl_Continuous*>(process->GetControl(1))->ContinuousToLong(2.0));
    Render(*process, {0.75f});
    int32_t value = 0;
    char clip = 0;
    process->ReadMeters(&value, nullptr, &clip);
    Render(*process, {0.75f});
    process->ReadMeters(&value, nullptr, &clip);
    EXPECT_EQ(value, 2147483647);  // 1.5 saturates
    EXPECT_EQ(clip, 1);
    EXPECT_TRUE(process->GetClipFlag());
    // A read without a clip leaves the flag lit; the host's clear puts it out.
    Render(*process, {0.25f});
    process->ReadMeters(&value, nullptr, &clip);
    EXPECT_EQ(clip, 0);
    EXPECT_TRUE(process->GetClipFlag());
    EXPECT_EQ(process->ClearClip(), 0);
    EXPECT_FALSE(process->GetClipFlag());
}

TEST(LegacyPeakMeter, MeterValuesAreTruncatedAndSaturated)
{
    struct Case {
        double peak;
        int32_t value;
    };
    const Case cases[] = {{0.0, 0},          {-0.5, 0},          {std::nan(""), 0},          {0.5, 1073741823},
                          {1.0, 2147483647}, {3.0, 2147483647}, {1.0 / 2147483647.0, 1}, {0.9999999, 2147483432}};
    for (const Case& c : cases)
        EXPECT_EQ(CLegacyPeakMeter::MeterValueOf(c.peak), c.value) << c.peak;
}

TEST_F(LegacyBases, DestroyingAHostCPUInstanceFreesItsLine)
{
    // Under the sanitizer build a line that outlived its process is a leak.
    for (int i = 0; i < 50; ++i) {
        auto process = Make<CLegacyProbeDelayRTAS>(&CreateLegacyProbeDelayRTASProcess, rtasType, 96000);
        ASSERT_NE(process->GetDelayStorage(), nullptr);
        Render(*process, std::vector<float>(200, 0.5f));
    }
}

TEST_F(LegacyBases, TheDSPCardProcessWritesNothingBeforeItIsPlacedAndEverythingOnSetUp)
{
    auto process = Make<CLegacyProbeMuSh>(&CreateLegacyProbeMuShProcess, mushType, 48000);
    ASSERT_TRUE(process->IsDSPCardProcess());
    // A control set before the instance is placed reaches the effect and
    // writes nothing.
    auto* gain = static_cast<CPluginControl_Continuous*>(process->GetControl(CLegacyProbe::c_gainControl));
    EXPECT_EQ(process->SetControlValue(CLegacyProbe::c_gainControl, gain->ContinuousToLong(1.5)), 0);
    EXPECT_EQ(process->AppliedControls().back().number, CLegacyProbe::c_gainControl);
    int32_t latency = 0;
    EXPECT_EQ(process->GetLatency(&latency), 0);
    EXPECT_EQ(latency, CLegacyProbeMuSh::c_latency);
    // The library's own transfers still refuse without an instance.
    EXPECT_THROW(process->WriteDSPWord(0, 0, 1, 1, 1), CDAEError);

    process->AttachDSPInstance(CLegacyProbeMuSh::MakeGenus(), 0);
    EXPECT_EQ(Word(*process, CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_gainWord),
              int64_t(std::trunc(gain->GetContinuousValue() * 0.5 * 8388608.0)));
    EXPECT_EQ(Word(*process, CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_modeWord), 0);
    // A change afterwards is written at once.
    auto* mode = process->GetControl(CLegacyProbe::c_modeControl);
    EXPECT_EQ(process->SetControlValue(CLegacyProbe::c_modeControl,
                                       static_cast<CPluginControl_Discrete*>(mode)->DiscreteToLong(2)),
              0);
    EXPECT_EQ(Word(*process, CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_modeWord), 2);
}

TEST_F(LegacyBases, TheDSPCardMeterReadsThePeakWordAndTheResetsClearIt)
{
    auto process = Make<CLegacyProbeMuSh>(&CreateLegacyProbeMuShProcess, mushType, 44100);
    int32_t value = -1;
    char clip = 0;
    process->ReadMeters(&value, nullptr, &clip);
    EXPECT_EQ(value, 0);  // no instance, no reading
    process->AttachDSPInstance(CLegacyProbeMuSh::MakeGenus(), 1);
    struct Case {
        int64_t word;
        int32_t value;
        char clip;
    };
    const Case cases[] = {
        {4194304, 1073741823, 0},           // half scale
        {-4194304, 1073741823, 0},          // its magnitude
        {0xFFC00000LL, 1073741823, 0},      // the low 24 bits are the word: -4194304
        {8388607, 2147483391, 1},           // full scale
        {-8388608, 2147483647, 1},          // beyond: saturated, not wrapped
    };
    for (const Case& c : cases) {
        process->StoreDSPWordFromProgram(CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_peakWord, c.word, 1);
        process->ReadMeters(&value, nullptr, &clip);
        EXPECT_EQ(value, c.value) << c.word;
        EXPECT_EQ(clip, c.clip) << c.word;
    }
    EXPECT_TRUE(process->GetClipFlag());
    EXPECT_EQ(process->ClearClip(), 0);
    EXPECT_FALSE(process->GetClipFlag());
    EXPECT_EQ(Word(*process, CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_peakWord), 0);
    process->StoreDSPWordFromProgram(CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_peakWord, 8388607, 1);
    process->ReadMeters(&value, nullptr, &clip);
    EXPECT_EQ(process->ResetMeters(), 0);
    EXPECT_FALSE(process->GetClipFlag());
    EXPECT_EQ(Word(*process, CLegacyProbeMuSh::c_block, CLegacyProbeMuSh::c_peakWord), 0);
}

struct DisplayProbe : CLegacyProbeRTAS {
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override
    {
        // The library's idle work of the tick has run already.
        displays.push_back({i_tick, i_elapsed, GetLastIdleTick()});
    }
    std::vector<std::vector<uint32_t>> displays;
};

TEST(LegacyEffectDisplays, EveryIdleUpdatesThemWithTheTicksSinceTheLast)
{
    DisplayProbe probe;
    for (const uint32_t tick : {5u, 8u, 8u, 3u})
        probe.CallIdle(tick);
    // A tick count that wrapped still gives the unsigned difference.
    EXPECT_EQ(probe.displays, (std::vector<std::vector<uint32_t>>{
                                  {5, 5, 5}, {8, 3, 8}, {8, 0, 8}, {3, 0xFFFFFFFBu, 3}}));
}

} // namespace
