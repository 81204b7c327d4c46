/*
 * Drives one CIxOrnelRTAS process without a host application and checks what its controls, state
 * chunk and meter strips produce. A fixture builds a fresh process at 48 kHz for each fixture
 * test, so no setting carries over from one to the next. Controls are set through their integer
 * form, and the results are read back from the process's accessors, which show the values derived
 * for the algorithm. The strip tests at the end need no process, as they call static frame
 * functions with meter values.
 */
#include "Effects/SibilanceReducer/CIxOrnelRTAS.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Common/QPlugIn/QPlugInMath.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "HostLibrary/ChunkDataParser.h"
#include "Support/FakeTokenHost.h"

using zovud::FourCC;

namespace {

struct IxOrnelTest : ::testing::Test {
    void SetUp() override
    {
        type.DefineStemFormats(1, 1, 0);
        // The dynamic_cast yields null if the factory builds another class. The assertion below
        // then ends SetUp, and GoogleTest skips the test body, so no test dereferences a null
        // process.
        process.reset(dynamic_cast<CIxOrnelRTAS*>(CreateIxOrnelRTASProcess()));
        ASSERT_TRUE(process);
        process->SetUpFromType(type, 48000);
        ASSERT_EQ(process->InitializeEffect(), 0);
    }
    // Converts the value with the control's own ContinuousToLong before setting it. The
    // static_cast is unchecked, so the number must belong to a continuous control. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void SetContinuous(int32_t i_number, double i_value)
    {
        const auto* control = static_cast<const CPluginControl_Continuous*>(process->GetControl(i_number));
        ASSERT_EQ(process->SetControlValue(i_number, control->ContinuousToLong(i_value)), 0);
    }
    // The same for stepped controls: the number must belong to a discrete control, and the step
    // goes through its DiscreteToLong.
    void SetStep(int32_t i_number, int32_t i_step)
    {
        const auto* control = static_cast<const CPluginControl_Discrete*>(process->GetControl(i_number));
        ASSERT_EQ(process->SetControlValue(i_number, control->DiscreteToLong(i_step)), 0);
    }
    // Member order matters here: the token host exists before the type and the process are made,
    // and the process, declared last, is destroyed first, while both are still alive.
    testsupport::FakeTokenHost noTokens{false};
    CEffectTypeRTAS type{FourCC("ixR1"), FourCC("ixor"), 0};
    std::unique_ptr<CIxOrnelRTAS> process;
};

TEST_F(IxOrnelTest, ThirteenControlsTwoMetersAndTheProductsName)
{
    EXPECT_STREQ(process->GetProductName(), "IxOrnel");
    EXPECT_STREQ(process->GetVersionText(), "1.0.5512");
    const std::vector<uint32_t> ids = {FourCC("bypa"), FourCC("rduc"), FourCC("freq"), FourCC("lstn"), FourCC("lmod"),
                                       FourCC("bspl"), FourCC("wdry"), FourCC("resp"), FourCC("rlse"), FourCC("reEs"),
                                       FourCC("trim"), FourCC("expd"), FourCC("tuch")};
    for (size_t i = 0; i < ids.size(); ++i) {
        // Control numbers start at 1, so index 0 of the list, "bypa", must be control 1 and "tuch"
        // control 13. Reordering the controls breaks this check.
        EXPECT_EQ(process->FindControlNumber(ids[i]), int32_t(i + 1)) << i;
        EXPECT_FALSE(process->GetControl(int32_t(i + 1))->IsAutomatable()) << i;
    }
    EXPECT_EQ(process->GetDefinedControlCount(), 13);
    // An ASSERT, because the lines below index meters 0 and 1.
    ASSERT_EQ(process->GetNumMeters(), 2);
    EXPECT_EQ(process->GetMeterDescription(0).m_name, "Gain Reduction\nGR");
    EXPECT_EQ(process->GetMeterDescription(1).m_name, "Output");
    // Without a card of type 30 Listen starts on "auto" and the state chunk exists.
    EXPECT_EQ(process->GetDiscreteControlValue(CIxOrnel::e_listen), CIxOrnel::e_listenAuto);
    EXPECT_TRUE(process->HasChunkType(CIxOrnel::c_stateChunkID));
    int32_t latency = 0;
    EXPECT_EQ(process->GetLatency(&latency), 0);
    EXPECT_EQ(latency, 35);
}

// The mapping of the controls onto the algorithm.
TEST_F(IxOrnelTest, ControlsMapOntoTheAlgorithm)
{
    // Dividing by this scale leaves the plain gain: a setting of 1 gives 10 dB, or 10^(10/20) =
    // 3.16228, and 20 gives 40 dB, or 100.
    const double scale = process->AmountScale();
    SetContinuous(CIxOrnel::e_reduction, 1.0);
    EXPECT_NEAR(process->Amount(), DBToGain(10.0) * scale, 1e-9);
    EXPECT_NEAR(process->Amount() / scale, 3.16228, 1e-5);
    SetContinuous(CIxOrnel::e_reduction, 20.0);
    EXPECT_NEAR(process->Amount() / scale, 100.0, 1e-9);

    SetContinuous(CIxOrnel::e_dryWet, 0.0);
    // At the bottom of the range a tenth of the scale remains, and scale and offset add up to 1.
    EXPECT_NEAR(process->GainScale(), 0.1, 1e-12);
    EXPECT_NEAR(process->GainOffset(), 0.9, 1e-12);
    SetContinuous(CIxOrnel::e_dryWet, 5.0);
    // The travel is curved: a straight line from 0.1 to 1 would give 0.55 at the middle setting.
    EXPECT_NEAR(process->GainScale(), 0.7646, 2e-4);
    SetContinuous(CIxOrnel::e_dryWet, 10.0);
    EXPECT_EQ(process->GainScale(), 1.0);

    SetStep(CIxOrnel::e_bandSplit, 1);
    // Exact equality holds only if the process passes these same arguments to the same function:
    // 20 Hz with the split on, 50 Hz with it off.
    EXPECT_EQ(process->Smoothing(), DspOnePoleCoefficient(20.0, 48000));
    EXPECT_TRUE(process->IsSplitOn());
    SetStep(CIxOrnel::e_bandSplit, 0);
    EXPECT_EQ(process->Smoothing(), DspOnePoleCoefficient(50.0, 48000));

    struct Speed {
        double value, hz;
    };
    // The divisors are times in milliseconds, and all three fit 45 - 6 x value: -7 gives 87, 0
    // gives 45 and 6 gives 9.
    for (const Speed s : {Speed{-7.0, 1000.0 / 87.0}, Speed{0.0, 1000.0 / 45.0}, Speed{6.0, 1000.0 / 9.0}}) {
        SetContinuous(CIxOrnel::e_speed, s.value);
        EXPECT_NEAR(process->DetectorCoefficient(), DspOnePoleCoefficient(s.hz, 48000), 1e-9) << s.value;
    }
    SetContinuous(CIxOrnel::e_frequency, 5000.0);
    EXPECT_NEAR(process->InternalFrequency(), 4500.0, 1.0);
    SetContinuous(CIxOrnel::e_output, DBToGain(6.0));
    EXPECT_NEAR(process->EffectiveOutputGain(), DBToGain(6.0), 1e-3);
}

// "on" listens whatever the touch; the inverted listen plays at unity
// whatever the Output control says, and leaving it brings the Output back.
TEST_F(IxOrnelTest, ListenModesAndTheOutputGain)
{
    // 6 dB is a gain of about 2, so the unity expected below can't be mistaken for the control's
    // own setting.
    SetContinuous(CIxOrnel::e_output, DBToGain(6.0));
    SetStep(CIxOrnel::e_listen, CIxOrnel::e_listenOn);
    EXPECT_NEAR(process->InvertFactor(), 0.992, 1e-12);
    EXPECT_EQ(process->EffectiveOutputGain(), 1.0);
    SetStep(CIxOrnel::e_listenMode, 1);
    EXPECT_EQ(process->InvertFactor(), 0.0);
    EXPECT_EQ(process->ListenMix(), 1.0);
    // The listen mode stays at 1 from here on, so the mix now depends on the Listen and Touch
    // controls alone.
    SetStep(CIxOrnel::e_listen, CIxOrnel::e_listenOff);
    EXPECT_EQ(process->ListenMix(), 0.0);
    EXPECT_NEAR(process->EffectiveOutputGain(), DBToGain(6.0), 1e-3);
    // "auto" follows the Touch control.
    SetStep(CIxOrnel::e_listen, CIxOrnel::e_listenAuto);
    SetStep(CIxOrnel::e_touch, 1);
    EXPECT_EQ(process->ListenMix(), 1.0);
    SetStep(CIxOrnel::e_touch, 0);
    EXPECT_EQ(process->ListenMix(), 0.0);
}

// Without the host's automation service no release would come back: the
// knob's touch does not switch listen on.
TEST_F(IxOrnelTest, WithoutAutomationTouchDrivesNoListen)
{
    // Listen is still at its "auto" default, where a Touch value of 1 would raise the mix.
    process->TouchControl(CIxOrnel::e_frequency);
    EXPECT_EQ(process->GetDiscreteControlValue(CIxOrnel::e_touch), 0);
    EXPECT_EQ(process->ListenMix(), 0.0);
    EXPECT_EQ(process->InvertFactor(), 0.0);
    process->ReleaseControl(CIxOrnel::e_frequency);
    EXPECT_EQ(process->GetTouchCount(CIxOrnel::e_frequency), 0);
}

TEST_F(IxOrnelTest, StateChunkKeepsTheExpandedEditor)
{
    uint32_t size = 0;
    ASSERT_EQ(process->GetChunkSize(CIxOrnel::c_stateChunkID, &size), 0);
    std::vector<uint8_t> chunk(size);
    ASSERT_EQ(process->GetChunk(CIxOrnel::c_stateChunkID, chunk.data(), size), 0);
    ChunkDataParser read;
    ASSERT_EQ(read.ReadStoredChunk(chunk.data(), chunk.size()), 0);
    // Starts at -1 so that a stored 0 can be told from a value never written.
    int32_t expanded = -1;
    ASSERT_TRUE(read.FindLong("ui expanded", &expanded));
    EXPECT_EQ(expanded, 0);

    // This chunk holds a single key, so the process must accept one built elsewhere, not just its
    // own output.
    ChunkDataParser yes;
    yes.AddLong("ui expanded", 1);
    std::vector<uint8_t> stored(yes.GetChunkSize());
    ASSERT_EQ(yes.WriteChunk(stored.data(), stored.size()), 0);
    ASSERT_EQ(process->SetChunk(CIxOrnel::c_stateChunkID, stored.data(), uint32_t(stored.size())), 0);
    EXPECT_EQ(process->GetDiscreteControlValue(CIxOrnel::e_expanded), 1);

    // A chunk without the key changes nothing; a damaged one is refused.
    ChunkDataParser other;
    other.AddLong("something else", 0);
    std::vector<uint8_t> foreign(other.GetChunkSize());
    ASSERT_EQ(other.WriteChunk(foreign.data(), foreign.size()), 0);
    EXPECT_EQ(process->SetChunk(CIxOrnel::c_stateChunkID, foreign.data(), uint32_t(foreign.size())), 0);
    EXPECT_EQ(process->GetDiscreteControlValue(CIxOrnel::e_expanded), 1);
    std::vector<uint8_t> damaged = stored;
    damaged.back() ^= 0x5a;
    // Needs a chunk of more than 60 bytes.
    damaged[60] = 'x';
    EXPECT_NE(process->SetChunk(CIxOrnel::c_stateChunkID, damaged.data(), uint32_t(damaged.size())), 0);
    // An intact chunk cut to its first 20 bytes must be refused too.
    EXPECT_NE(process->SetChunk(CIxOrnel::c_stateChunkID, stored.data(), 20), 0);
    EXPECT_EQ(process->GetDiscreteControlValue(CIxOrnel::e_expanded), 1);
}

// The strips' frames: the reduction in whole dB with the top folded, the
// output level in 3 dB then 2 dB steps; silence and no reading show frame 0.
TEST(IxOrnelStrips, FramesFollowTheMeterValues)
{
    // Full scale, 2147483647, stands for 0 dB. Arguments must not exceed 0, or the cast overflows.
    const auto gainValue = [](double i_dB) { return int32_t(DBToGain(i_dB) * 2147483647.0); };
    struct Reduction {
        double dB;
        int32_t frame;
    };
    EXPECT_EQ(CIxOrnel::ReductionFrame(2147483647), 0);
    EXPECT_EQ(CIxOrnel::ReductionFrame(0), 0);
    // Half-dB inputs stay clear of the step edges. Up to 16 the frame is the whole dB; then 16 and
    // 17 share frame 16, 18 gives 17, 19 and 20 share 18, and 21 gives 19.
    for (const Reduction r : {Reduction{-10.5, 10}, Reduction{-16.5, 16}, Reduction{-17.5, 16}, Reduction{-18.5, 17},
                              Reduction{-19.5, 18}, Reduction{-20.5, 18}, Reduction{-21.5, 19}})
        EXPECT_EQ(CIxOrnel::ReductionFrame(gainValue(r.dB)), r.frame) << r.dB;
    struct Output {
        double dB;
        int32_t frame;
    };
    EXPECT_EQ(CIxOrnel::OutputFrame(0.0f), 0);
    // From 0 down to -22 dB a frame spans 2 dB: -9.9 gives 18 - 4.95, cut to 13. Below that it
    // spans 3 dB: -30.5 lies between -31 and -28, frame 4. Under -40 dB the strip shows frame 0.
    for (const Output o : {Output{0.0, 18}, Output{-9.9, 13}, Output{-21.9, 7}, Output{-22.1, 6}, Output{-30.5, 4},
                           Output{-39.9, 1}, Output{-41.0, 0}})
        EXPECT_EQ(CIxOrnel::OutputFrame(float(DBToGain(o.dB))), o.frame) << o.dB;
}

} // namespace
