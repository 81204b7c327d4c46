// The limiter's editor as the process drives it: the views its layout makes,
// the threshold and ceiling markers, the meter refresh at idle time with the
// peak readout that only deepens until the click area resets it, and the
// held view pointers cleared when the editor closes.
#include "Effects/Limiter/CMaximizerRtas_Stereo.h"

#include "Effects/Legacy/CLimiterMeter.h"
#include "HostLibrary/CStaticCustomText.h"
#include "HostLibrary/CViewRegistry.h"
#include "Quanbury/LegacyViewKinds.h"
#include "tests/Effects/Limiter/MaximizerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace maximizer_test;
using zovud::FourCC;

namespace {

struct MaximizerEditor : ::testing::Test {
    void SetUp() override
    {
        CViewRegistry::Clear();
        CStaticCustomText::RegisterViewClass();
        RegisterLegacyViewKinds();
        process = MakeProcess<CMaximizerRtas_Stereo>(*type, 44100);
        ASSERT_TRUE(process);
        ASSERT_NE(process->OpenEditorView(process.get()), nullptr);
        pixels.assign(538 * 166 * 4, 0);
        port = ZvWindowPort{pixels.data(), 538 * 4, 538, 166, 0, 0};
        process->SetViewPort(&port);
    }
    void TearDown() override { CViewRegistry::Clear(); }

    // The host sets a control and reports it back, as its automation does.
    void HostSets(int32_t i_number, double i_value)
    {
        SetContinuous(*process, i_number, i_value);
        int32_t value = 0;
        process->GetControlValue(i_number, &value);
        process->ControlValueChanged(i_number, value);
    }
    void Render(float i_level, int32_t i_frames)
    {
        std::vector<float> left(static_cast<size_t>(i_frames)), right(static_cast<size_t>(i_frames));
        for (int32_t k = 0; k < i_frames; ++k) {
            left[size_t(k)] = i_level * float(std::sin(0.05 * k));
            right[size_t(k)] = i_level * float(std::sin(0.03 * k));
        }
        float* in[2] = {left.data(), right.data()};
        std::vector<float> outL(left.size()), outR(left.size());
        float* out[2] = {outL.data(), outR.data()};
        process->RenderAudio(in, out, i_frames);
    }
    std::string Readout() const { return process->GetPeakText() ? process->GetPeakText()->GetText() : "(none)"; }

    std::unique_ptr<CEffectTypeRTAS> type = MakeType<CEffectTypeRTAS>(FourCC("qj2R"));
    std::unique_ptr<CMaximizerRtas_Stereo> process;
    std::vector<uint8_t> pixels;
    ZvWindowPort port{};
    uint32_t tick = 0;
};

} // namespace

TEST_F(MaximizerEditor, LayoutMakesFiveMetersAndTheReadout)
{
    for (int32_t k = 0; k < 5; ++k) {
        CLimiterMeter* meter = process->GetMeterView(k);
        ASSERT_NE(meter, nullptr) << k;
        EXPECT_TRUE(meter->IsBarMode());
        EXPECT_EQ(meter->IsGainReduction(), k == 4);
    }
    EXPECT_EQ(process->GetMeterView(0)->GetViewRect().top, 43);
    EXPECT_EQ(process->GetMeterView(0)->GetViewRect().bottom, 148);
    EXPECT_EQ(process->GetMeterView(4)->GetViewRect().bottom, 131);
    ASSERT_NE(process->GetPeakText(), nullptr);
    EXPECT_EQ(Readout(), " ");
    EXPECT_EQ(process->GetPeakText()->GetFontSize(), 9);
    EXPECT_EQ(process->GetPeakText()->GetFontType(), 21);
    EXPECT_EQ(process->GetPeakText()->GetAlignment(), CStaticCustomText::e_center);
    EXPECT_EQ(process->GetPeakText()->GetFontColour().green, 46535);
    EXPECT_EQ(process->GetPeakText()->GetBackgroundColour().blue, 513);
    EXPECT_EQ(process->GetEditorView()->GetRect().right, 538);
    EXPECT_EQ(process->GetEditorView()->GetRect().bottom, 166);
}

TEST_F(MaximizerEditor, MarkersShowTheThresholdOnTheInputsAndTheCeilingOnTheOutputs)
{
    HostSets(1, DbToGain(-6.0));
    const double thresholdDb = 20.0 * std::log10(process->GetContinuousControlValue(1));
    const int32_t expected = int32_t(std::trunc(105.0f * float(thresholdDb) / -40.0f));
    EXPECT_EQ(process->GetMeterView(0)->GetMarker(), expected);
    EXPECT_EQ(process->GetMeterView(1)->GetMarker(), expected);
    EXPECT_EQ(process->GetMeterView(2)->GetMarker(), 0) << "ceiling 0 dB at the top";
    HostSets(2, DbToGain(-12.0));
    const double ceilingDb = 20.0 * std::log10(process->GetContinuousControlValue(2));
    EXPECT_EQ(process->GetMeterView(3)->GetMarker(), int32_t(std::trunc(105.0f * float(ceilingDb) / -40.0f)));
    EXPECT_EQ(process->GetMeterView(0)->GetMarker(), expected);
}

TEST_F(MaximizerEditor, ReadoutDeepensUntilTheClickAreaResetsIt)
{
    HostSets(1, DbToGain(-20.0));
    // Loud: about 20 dB of reduction.
    Render(1.0f, 4000);
    process->CallIdle(++tick);
    const std::string deep = Readout();
    ASSERT_EQ(deep.substr(0, 1), "-") << deep;
    const float deepDb = process->GetMeterDisplay().PeakDb();
    EXPECT_EQ(deep, CMaximizerMeterDisplay::ReadoutText(deepDb));
    EXPECT_LT(deepDb, -15.0f);
    EXPECT_GT(process->GetMeterView(4)->GetMarker(), 40);
    EXPECT_GT(process->GetMeterView(0)->GetBar().bottom - process->GetMeterView(0)->GetBar().top, 90);

    // Quieter material leaves the readout where it was (the detector's
    // envelope releases over a few tenths of a second).
    Render(0.05f, 200000);
    process->CallIdle(++tick);
    EXPECT_EQ(Readout(), deep);

    // A click in the click area (over the meter) shows the present reduction.
    ZvEventRecord click{};
    click.what = ZV_EVENT_MOUSE_DOWN;
    click.h = 219;
    click.v = 100;
    click.modifiers = ZV_MOD_BUTTON_UP;
    Render(0.05f, 4000);
    process->GetEditorView()->MouseDown(click);
    EXPECT_EQ(Readout(), "0.0dB") << "below the threshold: no reduction";
    EXPECT_LT(process->GetMeterView(4)->GetMarker(), 0) << "the deepest-extent marker went";
}

// Playback starts from a reset engine: the readout then shows the
// reduction the audio shows (the gain a quiet tone gets minus the gain a
// steady loud one gets), not the threshold.
TEST_F(MaximizerEditor, FromAResetTheReadoutShowsTheReductionTheAudioShows)
{
    HostSets(1, DbToGain(-20.0));
    // The gain a steady tone of this amplitude gets, over its last second,
    // from a reset process; the readout after it.
    auto gainDb = [&](CMaximizerRtas_Stereo& io_process, float i_amplitude) {
        io_process.ResetSignal();
        constexpr int32_t frames = 88200;
        std::vector<float> left(frames), right(frames);
        for (int32_t k = 0; k < frames; ++k)
            left[size_t(k)] = right[size_t(k)] = i_amplitude * float(std::sin(2.0 * 3.14159265358979 * 1000.0 * k / 44100.0));
        std::vector<float> outL(left.size()), outR(left.size());
        double in = 0.0, out = 0.0;
        for (int32_t at = 0; at < frames; at += 735) {  // a tick's worth at a time
            float* ins[2] = {left.data() + at, right.data() + at};
            float* outs[2] = {outL.data() + at, outR.data() + at};
            io_process.RenderAudio(ins, outs, 735);
            io_process.CallIdle(++tick);
        }
        for (size_t k = size_t(frames) / 2; k < size_t(frames); ++k) {
            in += double(left[k]) * left[k];
            out += double(outL[k]) * outL[k];
        }
        return 10.0 * std::log10(out / in);
    };
    const double loud = gainDb(*process, 0.5f);  // -6 dBFS
    const float readout = process->GetMeterDisplay().PeakDb();
    auto quietProcess = MakeProcess<CMaximizerRtas_Stereo>(*type, 44100);
    ASSERT_TRUE(quietProcess);
    SetContinuous(*quietProcess, 1, DbToGain(-20.0));
    const double quiet = gainDb(*quietProcess, 0.01f);  // -40 dBFS
    ASSERT_LT(loud - quiet, -10.0);
    EXPECT_NEAR(readout, loud - quiet, 1.5);
    EXPECT_EQ(Readout(), CMaximizerMeterDisplay::ReadoutText(readout));
}

TEST_F(MaximizerEditor, WithoutAWindowTheReductionWaitsAndClosingClearsTheViews)
{
    HostSets(1, DbToGain(-20.0));
    process->SetViewPort(nullptr);
    Render(1.0f, 8000);
    // No window: the reduction is kept for the first read after a block
    // with one open.
    const std::vector<int32_t> closed = process->ReadMeterValues();
    EXPECT_EQ(closed.at(4), 2147483647);
    process->SetViewPort(&port);
    Render(0.0f, 64);
    const std::vector<int32_t> open = process->ReadMeterValues();
    EXPECT_LT(open.at(4), 2147483647 / 5);

    process->CloseEditorView();
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(process->GetMeterView(k), nullptr);
    EXPECT_EQ(process->GetPeakText(), nullptr);
    Render(1.0f, 2000);
    process->CallIdle(++tick);
    process->ClickAreaClicked(0);
    HostSets(1, DbToGain(-3.0));
}
