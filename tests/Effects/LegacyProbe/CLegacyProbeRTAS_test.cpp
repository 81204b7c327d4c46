/*
 * Drives the probe's host-CPU process through the calls a host makes and checks what reaches its
 * effect code. The fixture initialises a new process for each test, which already leaves one
 * record per control, and the tests read on from there. Control sets are followed from the host's
 * integer value to the applied record, the getters and the rendered samples. The last test
 * overfills the record to see which entries survive.
 */
#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "Support/FakeTokenHost.h"

namespace {

using SApplied = CLegacyProbe::SApplied;

struct LegacyProbeTest : ::testing::Test {
    void SetUp() override
    {
        type.DefineStemFormats(1, 1, 0);
        process.reset(dynamic_cast<CLegacyProbeRTAS*>(CreateLegacyProbeRTASProcess()));
        // A fatal failure here keeps the test body from running on a null process.
        ASSERT_TRUE(process);
        process->SetUpFromType(type, 44100);
        ASSERT_EQ(process->InitializeEffect(), 0);
    }
    // Declared ahead of the process, this and the type outlive it, since members are destroyed in
    // reverse order.
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeRTAS type{CLegacyProbeRTAS::c_typeID, CLegacyProbeRTAS::c_productID, 0};
    std::unique_ptr<CLegacyProbeRTAS> process;
};

TEST_F(LegacyProbeTest, InitialisationPublishesTheControlsAndAppliesEachOnce)
{
    EXPECT_STREQ(process->GetProductName(), "Legacy Probe");
    EXPECT_STREQ(process->GetVersionText(), "1.0.2");
    EXPECT_EQ(process->GetDefinedControlCount(), 2);
    EXPECT_EQ(process->GetControlIDs(), (std::vector<uint32_t>{zovud::FourCC("gain"), zovud::FourCC("mode")}));
    ASSERT_EQ(process->AppliedControls().size(), 2u);
    EXPECT_EQ(process->AppliedControls()[0].number, 1);
    EXPECT_NEAR(process->AppliedControls()[0].value, 1.0, 1e-8);
    EXPECT_EQ(process->AppliedControls()[1], (SApplied{2, 0.0}));
    // The engine took the process's rate and channels.
    const CPlugInAlgorithm& algorithm = *process;
    EXPECT_EQ(algorithm.GetSampleRate(), 44100);
    EXPECT_EQ(algorithm.GetChannelCount(), 2);
}

TEST_F(LegacyProbeTest, AHostSetReachesApplyControlValueWithTheNumberAndTheCachedValue)
{
    const auto* gain = static_cast<const CPluginControl_Continuous*>(process->GetControl(1));
    const auto* mode = static_cast<const CPluginControl_Discrete*>(process->GetControl(2));
    ASSERT_EQ(process->SetControlValue(1, gain->ContinuousToLong(0.25)), 0);
    ASSERT_EQ(process->SetControlValue(2, mode->DiscreteToLong(1)), 0);
    // Skips the two records that initialisation made.
    const std::vector<SApplied> applied(process->AppliedControls().begin() + 2, process->AppliedControls().end());
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0].number, 1);
    // The gain has been through an integer control value, so it is compared with a tolerance; the
    // mode's step comes back exactly.
    EXPECT_NEAR(applied[0].value, 0.25, 1e-8);
    EXPECT_EQ(applied[1], (SApplied{2, 1.0}));
    EXPECT_NEAR(process->GetGain(), 0.25, 1e-8);
    EXPECT_EQ(process->GetMode(), CLegacyProbe::e_modeInvert);

    // The render runs the probe's engine with the new values.
    float in[2][3] = {{1.0f, 2.0f, -4.0f}, {0.5f, 0.0f, 8.0f}};
    float out[2][3] = {};
    const float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    ASSERT_EQ(process->Render(inputs, 2, outputs, 2, 3), 0);
    // 2.0 x 0.25, inverted, is -0.5; likewise 8.0 gives -2.0 on the other channel.
    EXPECT_FLOAT_EQ(out[0][1], -0.5f);
    EXPECT_FLOAT_EQ(out[1][2], -2.0f);
}

TEST_F(LegacyProbeTest, TheRecordIsBounded)
{
    // The numbers cycle through 1, 2, 3, so calls for 3, beyond the two defined controls, must be
    // recorded too.
    for (int i = 0; i < 1000; ++i)
        process->ApplyControlValue(1 + i % 3);
    EXPECT_EQ(process->AppliedControls().size(), CLegacyProbe::c_maxRecorded);
    // The last one kept is the last one made (number 1, from i = 999).
    EXPECT_EQ(process->AppliedControls().back().number, 1);
    // With 256 kept, the oldest is from i = 744, and 744 % 3 = 0 gives number 1.
    EXPECT_EQ(process->AppliedControls().front().number, 1 + (1000 - 256) % 3);
}

} // namespace
