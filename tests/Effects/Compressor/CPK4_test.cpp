// The compressor's plug-in object through its host-CPU process: control
// values become the algorithm's settings, bypass and the side chain change
// them, and the meters and controls are declared as the host lists them.
#include "Effects/Compressor/CPK4.h"

#include "Common/DSP/DspFixedPoint.h"
#include "Common/QGfx/EpMessage.h"
#include "Effects/Compressor/CPK4Algorithm.h"
#include "tests/Effects/Compressor/PK4TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace pk4_test;
using zovud::FourCC;

namespace {

// Decibels to a linear amplitude factor: 20 dB gives 10, and -30 dB about 0.0316.
double Gain(double i_dB)
{
    return std::pow(10.0, i_dB / 20.0);
}

// A mono process at 44.1 kHz, built afresh for each test. The type is declared before the process
// because the process is made from it. Tests set controls through the process and then read the
// settings that arrived in the algorithm.
struct PK4PlugIn : ::testing::Test {
    std::unique_ptr<CEffectTypeRTAS> mono = MakeType<CEffectTypeRTAS>(FourCC("k4R1"), 0);
    std::unique_ptr<CPK4RTAS> process = MakeProcess<CPK4RTAS>(*mono, 44100);
    // Reaches the algorithm through the shell's plug-in object. The cast is unchecked and the
    // pointer is dereferenced at once, so the plug-in must be a CPK4 that has already found its
    // algorithm.
    CPK4Algorithm& Algorithm() { return *static_cast<CPK4*>(Shell().GetPlugIn())->GetCompressor(); }
    CQPlugInShell& Shell() { return *process->GetPlugInShell(); }
};

} // namespace

TEST_F(PK4PlugIn, FindsItsAlgorithmAndStartsFromTheControlDefaults)
{
    ASSERT_NE(static_cast<CPK4*>(Shell().GetPlugIn())->GetCompressor(), nullptr);
    // Compress 1 is -30 dB of detector gain, output 1.0, blend 100 (all wet).
    EXPECT_NEAR(Algorithm().GetCompressGain(), Gain(-30.0), 1e-12);
    EXPECT_DOUBLE_EQ(Algorithm().GetOutputTarget(), 1.0);
    EXPECT_DOUBLE_EQ(Algorithm().GetBlendTarget(), DspQuantize24(1.0));
    EXPECT_FALSE(Algorithm().IsLimit());
    EXPECT_EQ(Algorithm().GetAttackIndex(), 0);
    EXPECT_EQ(Algorithm().GetReleaseIndex(), 0);
}

TEST_F(PK4PlugIn, CompressSpansMinusThirtyToPlusTwentyDecibels)
{
    const struct {
        double value, dB;
    } cases[] = {{1.0, -30.0}, {5.5, -5.0}, {10.0, 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(SetValue(*process, CPK4::e_compress, c.value), 0);
        // The tolerance scales with the expected gain, since the cases run from about 0.03 to 10.
        // The detector receives a quarter of this gain.
        EXPECT_NEAR(Algorithm().GetCompressGain(), Gain(c.dB), 1e-9 * Gain(c.dB));
        EXPECT_NEAR(Algorithm().GetDetectorGain(), Gain(c.dB) * 0.25, 1e-9);
    }
    // Limit mode makes the same setting twelve times as sensitive.
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    // Relies on the loop having left compress at 10, a gain of 10, so the result is 30.
    EXPECT_NEAR(Algorithm().GetDetectorGain(), 10.0 * 0.25 * 12.0, 1e-9);
}

TEST_F(PK4PlugIn, BlendFollowsItsCurveAndNeverMutesTheWetSignal)
{
    const struct {
        double value, gain;
    } cases[] = {
        {100.0, 1.0},
        {50.0, Gain(-15.0 * std::pow(0.5, 2.8))},
        {0.0, Gain(-15.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(SetValue(*process, CPK4::e_blend, c.value), 0);
        EXPECT_DOUBLE_EQ(Algorithm().GetBlendTarget(), DspQuantize24(c.gain));
    }
    // About 17.8 % of the wet signal at blend 0.
    EXPECT_NEAR(Algorithm().GetBlendTarget(), 0.178, 0.001);
}

TEST_F(PK4PlugIn, OutputAttackReleaseAndLimitReachTheAlgorithm)
{
    ASSERT_EQ(SetValue(*process, CPK4::e_output, Gain(12.0)), 0);
    EXPECT_NEAR(Algorithm().GetOutputTarget(), Gain(12.0), 1e-3);
    ASSERT_EQ(SetStep(*process, CPK4::e_attack, 2), 0);
    ASSERT_EQ(SetStep(*process, CPK4::e_release, 1), 0);
    EXPECT_EQ(Algorithm().GetAttackIndex(), 2);
    EXPECT_EQ(Algorithm().GetReleaseIndex(), 1);
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    EXPECT_TRUE(Algorithm().IsLimit());
    // Follower 0 takes the first attack frequency of the limit table at step 2, so this value is
    // right only if both the mode and the attack step arrived.
    EXPECT_DOUBLE_EQ(Algorithm().GetFollowerCoefficients()[0],
                     Algorithm().OnePole(CPK4Algorithm::AttackFrequencies(true, 2).m_first));
}

TEST_F(PK4PlugIn, BypassNeutralisesTheGainsAndSwitchingBackRecomputesThem)
{
    ASSERT_EQ(SetValue(*process, CPK4::e_compress, 8.0), 0);
    ASSERT_EQ(SetValue(*process, CPK4::e_output, Gain(6.0)), 0);
    ASSERT_EQ(SetValue(*process, CPK4::e_blend, 50.0), 0);
    // Taken before bypass, so that the values after it can be compared with what the controls had
    // produced.
    const double compress = Algorithm().GetCompressGain();
    const double output = Algorithm().GetOutputTarget();
    const double blend = Algorithm().GetBlendTarget();

    Shell().NotifyBypassChanged(true);
    EXPECT_TRUE(Algorithm().IsBypassed());
    // The neutral values are compared exactly because they are set, not computed. A blend target
    // of 0 lies below what the control can reach, as its own minimum is about 0.178.
    EXPECT_EQ(Algorithm().GetCompressGain(), 0.0);
    EXPECT_EQ(Algorithm().GetOutputTarget(), 1.0);
    EXPECT_EQ(Algorithm().GetBlendTarget(), 0.0);

    Shell().NotifyBypassChanged(false);
    EXPECT_FALSE(Algorithm().IsBypassed());
    EXPECT_DOUBLE_EQ(Algorithm().GetCompressGain(), compress);
    EXPECT_DOUBLE_EQ(Algorithm().GetOutputTarget(), output);
    EXPECT_DOUBLE_EQ(Algorithm().GetBlendTarget(), blend);
}

TEST_F(PK4PlugIn, SideChainControlsNeedAConnectedSideChain)
{
    // Side chain "In" is the default; listen switched on with nothing
    // connected stays off.
    ASSERT_EQ(SetStep(*process, CPK4::e_listen, 1), 0);
    EXPECT_FALSE(Algorithm().IsListen());
    EXPECT_FALSE(Algorithm().IsSidechain());

    // Connecting re-evaluates both.
    process->SideChainConnected();
    EXPECT_TRUE(Shell().IsSideChainConnected());
    EXPECT_TRUE(Algorithm().IsListen());
    EXPECT_TRUE(Algorithm().IsSidechain());

    // Listening is off under bypass.
    Shell().NotifyBypassChanged(true);
    EXPECT_FALSE(Algorithm().IsListen());
    Shell().NotifyBypassChanged(false);
    EXPECT_TRUE(Algorithm().IsListen());

    // The connection stays in place here, so the control alone switches the side chain off and on
    // again.
    ASSERT_EQ(SetStep(*process, CPK4::e_sidechain, 0), 0);
    EXPECT_FALSE(Algorithm().IsSidechain());
    ASSERT_EQ(SetStep(*process, CPK4::e_sidechain, 1), 0);
    EXPECT_TRUE(Algorithm().IsSidechain());

    // Both controls are still switched on at this point; losing the connection is enough to clear
    // both flags.
    process->SideChainDisconnected();
    EXPECT_FALSE(Algorithm().IsListen());
    EXPECT_FALSE(Algorithm().IsSidechain());
}

TEST_F(PK4PlugIn, DeclaresItsControlsAndMonoMeters)
{
    const struct {
        // Four characters and the terminating zero. The rows follow the order of the control
        // indices, because the loop uses the same index for the table and the shell.
        char id[5];
        const char* shortName;
        // Steps count both ends of the range: compress from 1 to 10 in tenths makes 91, and blend
        // from 0 to 100 in tenths makes 1001.
        int32_t steps;
    } controls[] = {{"comp", "Com", 91}, {"atck", "Atk", 3}, {"rlse", "Rel", 3}, {"ceil", "Out", 200},
                    {"limt", "Limit", 2}, {"blnd", "Blnd", 1001}, {"schn", "SC", 2}, {"scls", "SCLsn", 2}};
    ASSERT_EQ(Shell().GetNumControls(), CPK4::e_numControls);
    for (int32_t i = 0; i < CPK4::e_numControls; ++i) {
        SCOPED_TRACE(i);
        const QPluginControl* control = Shell().GetControl(i);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetID(), FourCC(controls[i].id));
        EXPECT_FALSE(control->IsHidden());  // published
        EXPECT_FALSE(control->IsAutomatable());
        char name[32] = {};
        // The requested length is that of the expected short name, so the control has to pick the
        // form that fits it.
        control->GetNameOfLength(name, int32_t(std::string(controls[i].shortName).size()), 0);
        EXPECT_STREQ(name, controls[i].shortName);
        EXPECT_EQ(control->GetNumSteps(), controls[i].steps);
    }
    ASSERT_EQ(process->GetNumMeters(), 2);
    EXPECT_EQ(process->GetMeterDescription(0).m_name, "Reduction");
    EXPECT_EQ(process->GetMeterDescription(0).m_kind, 2);
    EXPECT_EQ(process->GetMeterDescription(0).m_flag, 1);
    EXPECT_EQ(process->GetMeterRange(0), 30.0);
    EXPECT_EQ(process->GetMeterDescription(1).m_name, "Out");
    EXPECT_EQ(process->GetMeterDescription(1).m_kind, 1);
    EXPECT_EQ(Shell().GetProductCode(), FourCC("zeb0"));
    EXPECT_STREQ(Shell().GetProductName(), "Kelvoy PK4");
    EXPECT_EQ(Shell().GetVersion(), (IQPlugInShellInterface::Version{1, 0, 5512}));
}

// Builds its own process instead of using the fixture, which is mono. The reduction meter keeps
// index 0, and the single output meter gives way to two.
TEST(PK4PlugInStereo, DeclaresLeftAndRightOutputMeters)
{
    auto stereo = MakeType<CEffectTypeRTAS>(FourCC("k4R1"), 1);
    auto process = MakeProcess<CPK4RTAS>(*stereo, 48000);
    ASSERT_EQ(process->GetNumMeters(), 3);
    EXPECT_EQ(process->GetMeterDescription(1).m_name, "Out Left");
    EXPECT_EQ(process->GetMeterDescription(2).m_name, "Out Right");
}

TEST_F(PK4PlugIn, RendersWithTheSideChainDrivingTheReductionMeter)
{
    ASSERT_EQ(SetValue(*process, CPK4::e_compress, 10.0), 0);
    // Has to come before rendering: without a connection the side-chain flag stays off and the
    // second input would not act as the key.
    process->SideChainConnected();
    std::vector<float> quiet(4096, 0.01f), loud(4096);
    // A sine of peak 0.9 at 0.05 radians per sample, about 351 Hz at 44.1 kHz. The 4096 samples
    // last about 93 ms, which gives the followers time to respond.
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = float(0.9 * std::sin(0.05 * double(i)));
    std::vector<float> out(4096);
    // The main input comes first and the key second; there is one output because the process is
    // mono.
    float* in[2] = {quiet.data(), loud.data()};
    float* outs[1] = {out.data()};
    process->RenderAudio(in, outs, 4096);
    // A loud key, a quiet main input: the gain comes down all the same.
    EXPECT_LT(process->GetAlgorithm()->GetMeter(0), 0.9f);
}
