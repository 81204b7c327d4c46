// The equaliser's plug-in object and host-CPU process, built as the library
// builds them.
#include "Effects/Equaliser/CNB7.h"

#include "Effects/Equaliser/CNB7Algorithm.h"
#include "tests/Effects/Equaliser/NB7TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace nb7_test;
using zovud::FourCC;

namespace {

// One type of each channel format, built afresh for each test; the processes made from them live
// only inside the test bodies.
struct HostCPU : ::testing::Test {
    std::unique_ptr<CEffectTypeRTAS> mono = MakeType<CEffectTypeRTAS>(FourCC("eqAS"), 0);
    std::unique_ptr<CEffectTypeRTAS> stereo = MakeType<CEffectTypeRTAS>(FourCC("eqAS"), 1);

    // Gives access to the targets that the process interface does not show. The process must
    // already run a CNB7Algorithm, because the result of the cast is dereferenced at once.
    static CNB7Algorithm& Equaliser(CNB7RTAS& i_process)
    {
        return *dynamic_cast<CNB7Algorithm*>(i_process.GetAlgorithm());
    }
};

TEST_F(HostCPU, DeclaresTheProductItsThreeGainsAndOneMeterPerOutput)
{
    auto process = MakeProcess<CNB7RTAS>(*mono, 44100);
    CQPlugInShell& shell = *process->GetPlugInShell();
    EXPECT_STREQ(shell.GetMakerName(), "Kelvoy");
    EXPECT_STREQ(shell.GetProductName(), "Kelvoy nb7 EQ");
    EXPECT_EQ(shell.GetProductCode(), FourCC("zeb1"));
    EXPECT_EQ(shell.GetVersion(), (IQPlugInShellInterface::Version{1, 2, 5512}));
    ASSERT_EQ(shell.GetNumControls(), 3);
    const struct {
        uint32_t id;
        const char* name;
    } controls[] = {{FourCC("bd00"), "Bass\nBas"}, {FourCC("bd01"), "Mid"}, {FourCC("bd02"), "Treble\nTrb"}};
    // The index here counts from 0, whereas SetGain and SetControlValue count the same controls
    // from 1.
    for (int32_t i = 0; i < 3; ++i) {
        const QPluginControl_Continuous* control = shell.GetContinuousControl(i);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetID(), controls[i].id);
        EXPECT_EQ(control->GetName(), controls[i].name);
        EXPECT_EQ(control->GetMin(), -20.0);
        EXPECT_EQ(control->GetMax(), 20.0);
        // From -20 to 20 dB in steps of 0.1 dB: 40 / 0.1 + 1 = 401, with 0 dB exactly in the
        // middle.
        EXPECT_EQ(control->GetNumSteps(), 401);
        EXPECT_FALSE(control->IsAutomatable());
        EXPECT_NEAR(control->GetValue(), 0.0, 1e-7);
    }
    // The gains are announced to the host.
    EXPECT_EQ(process->GetControlIDs(), (std::vector<uint32_t>{FourCC("bd00"), FourCC("bd01"), FourCC("bd02")}));
    ASSERT_EQ(process->GetNumMeters(), 1);
    EXPECT_EQ(process->GetMeterDescription(0).m_name, "Out");
    EXPECT_EQ(process->GetMeterDescription(0).m_kind, 1);
    EXPECT_EQ(process->GetMeterDescription(0).m_flag, 0);

    auto two = MakeProcess<CNB7RTAS>(*stereo, 44100);
    // The count is asserted before the second description is read. With two outputs both names
    // change, so a lone "Out" is found only on a mono process.
    ASSERT_EQ(two->GetNumMeters(), 2);
    EXPECT_EQ(two->GetMeterDescription(0).m_name, "Out Left");
    EXPECT_EQ(two->GetMeterDescription(1).m_name, "Out Right");
}

// Follows a gain from the host's control set through the plug-in object into the algorithm. The
// bass target is 0.8 * 10^(dB / 20), so -20 dB gives 0.08 and +20 dB gives 8. Mid and treble are
// read back as dB settings.
TEST_F(HostCPU, GainControlsSetTheAlgorithmsTargets)
{
    auto process = MakeProcess<CNB7RTAS>(*mono, 44100);
    CNB7Algorithm& eq = Equaliser(*process);
    // The first push after initialisation set every band to 0 dB.
    EXPECT_NEAR(eq.GetLowGainTarget(), 0.8, 1e-9);
    EXPECT_NEAR(eq.GetBandGain(), 0.8, 1e-9);
    // The treble gain is negative even at 0 dB. It is the value the card stores divided by 8, as
    // -748982.
    EXPECT_NEAR(eq.GetHighGain(), -1.0 / 1.4, 1e-9);
    ASSERT_EQ(SetGain(*process, 1, -20.0), 0);
    EXPECT_NEAR(eq.GetLowGainTarget(), 0.08, 1e-9);
    ASSERT_EQ(SetGain(*process, 1, 20.0), 0);
    EXPECT_NEAR(eq.GetLowGainTarget(), 8.0, 1e-9);
    ASSERT_EQ(SetGain(*process, 2, 6.0), 0);
    EXPECT_NEAR(eq.GetMidSetting(), 6.0, 1e-7);
    ASSERT_EQ(SetGain(*process, 3, -6.0), 0);
    EXPECT_NEAR(eq.GetTrebleSetting(), -6.0, 1e-7);
    // Indices beyond the three gains are ignored.
    CNB7* plugIn = dynamic_cast<CNB7*>(process->GetPlugInShell()->GetPlugIn());
    ASSERT_NE(plugIn, nullptr);
    // Valid indices are 0 to 2, so 3 is the first one past the end. The control pointer is null,
    // so the index has to be turned down before the pointer is used.
    plugIn->OnControlValueChanged(3, nullptr, 12.0);
    plugIn->OnControlValueChanged(-1, nullptr, 12.0);
    // Had one of the calls reached the bass, 12 dB would have moved its target from 8 to about
    // 3.18.
    EXPECT_NEAR(eq.GetLowGainTarget(), 8.0, 1e-9);
}

// Compares the process with a bare algorithm given the same rate, settings and blocks. The match
// is exact, so a different order of operations or an extra gain stage in Render would fail it.
TEST_F(HostCPU, RenderIsTheAlgorithmsOutputSampleForSample)
{
    auto process = MakeProcess<CNB7RTAS>(*mono, 48000);
    SetGain(*process, 1, 6.0);
    SetGain(*process, 2, -4.5);
    SetGain(*process, 3, 9.0);
    CNB7Algorithm reference;
    reference.Initialize(1, 1, 48000, false);
    // Takes the value the control holds and not the dB figure passed to SetGain: a difference in
    // the last digits from the trip through the normalized form could break the exact comparison.
    reference.SetBass(process->GetPlugInShell()->GetContinuousControl(0)->GetValue());
    reference.SetMid(process->GetPlugInShell()->GetContinuousControl(1)->GetValue());
    reference.SetTreble(process->GetPlugInShell()->GetContinuousControl(2)->GetValue());

    std::vector<float> in(2000);
    // One slow and one fast sine, about 99 Hz and 14.5 kHz at this rate, so both the bass and the
    // treble path carry signal. The sum stays within 0.7.
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(0.4 * std::sin(0.013 * double(i)) + 0.3 * std::sin(1.9 * double(i)));
    std::vector<float> out(in.size()), expected(in.size());
    // Four blocks of 500 samples, so the filter's state has to carry over from one Render call to
    // the next; a reset between blocks would show from sample 500 on.
    for (size_t at = 0; at < in.size(); at += 500) {
        const float* inputs[1] = {in.data() + at};
        float* outputs[1] = {out.data() + at};
        ASSERT_EQ(process->Render(inputs, 1, outputs, 1, 500), 0);
        float* refIn = in.data() + at;
        float* refOut = expected.data() + at;
        reference.Process(&refIn, &refOut, 500, 1);
    }
    EXPECT_EQ(out, expected);
    // The output meter follows the block peak.
    int32_t meter = 0;
    process->GetMeters(&meter);
    EXPECT_GT(meter, 0);
}

} // namespace
