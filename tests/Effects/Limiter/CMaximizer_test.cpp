// The limiter's effect class: its controls and meters as the host sees them,
// what each control hands the engine setters, the typed-text sign rule, and
// what its editor shows from the meter values (hold, dB, peak readout).
#include "Effects/Limiter/CMaximizer.h"

#include "Effects/Limiter/MaximizerModes.h"
#include "HostLibrary/CDAEError.h"
#include "tests/Effects/Limiter/MaximizerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace maximizer_test;
using zovud::FourCC;

namespace {

// The recording process keeps the name and value of each engine setter call, so a test can check
// what a control handed over without running audio. The type is declared first because the process
// is built from it, and it is destroyed last.
struct Maximizer : ::testing::Test {
    std::unique_ptr<CEffectTypeRTAS> stereo = MakeType<CEffectTypeRTAS>(FourCC("qj2R"));
    std::unique_ptr<CRecordingMaximizer> process = MakeProcess<CRecordingMaximizer>(*stereo, 44100);

    // The control value the host gets for a typed text.
    int32_t Typed(int32_t i_number, const char* i_text)
    {
        // This only converts the text and leaves the control where it was, so two spellings can be
        // compared without one affecting the other.
        int32_t value = 0;
        EXPECT_EQ(process->GetControlValueFromString(i_number, &value, i_text), 0) << i_text;
        return value;
    }
    double TypedGain(int32_t i_number, const char* i_text)
    {
        // Only for the threshold and ceiling, numbers 1 and 2. The list controls are not
        // continuous, so the cast would give null for them.
        auto* control = dynamic_cast<CPluginControl_Continuous*>(process->GetControl(i_number));
        return control->LongToContinuous(Typed(i_number, i_text));
    }
};

} // namespace

TEST_F(Maximizer, PublishesFourControlsAndFiveMetersInTheHostsOrder)
{
    ASSERT_TRUE(process);
    // Host control numbers start at 1 and this table at 0, hence the n - 1 below. The order is
    // part of what is tested, since the host addresses the controls by number.
    const struct {
        uint32_t id;
        const char* name;
        bool continuous;
        int32_t flag;
    } controls[] = {{FourCC("thrs"), "Threshold", true, 8},
                    {FourCC("ceil"), "Max Output", true, 8},
                    {FourCC("mode"), "Mode", false, 17},
                    {FourCC("rels"), "Release", false, 17}};
    ASSERT_EQ(process->GetControlCount(), 4);
    for (int32_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const auto& expected = controls[n - 1];
        uint32_t id = 0;
        process->GetControlID(n, &id);
        EXPECT_EQ(id, expected.id);
        EXPECT_EQ(process->GetControl(n)->IsContinuous(), expected.continuous);
        EXPECT_FALSE(process->GetControl(n)->IsAutomatable());
        char name[32] = {};
        int16_t extra = 0;
        process->GetControlNameOfLength(n, name, 31, 0, &extra);
        EXPECT_STREQ(name, expected.name);
        int32_t flag = -1;
        EXPECT_EQ(process->QueryControlFlag(n, &flag), 0);
        EXPECT_EQ(flag, expected.flag);
    }
    // Four characters and the terminator fill this buffer. With a limit of 4 the control gives its
    // short name, not the first four letters of "Threshold", which would be "Thre".
    char shortName[5] = {};
    int16_t extra = 0;
    process->GetControlNameOfLength(1, shortName, 4, 0, &extra);
    EXPECT_STREQ(shortName, "Thrs");
    // -30 and -21 dB at the bottom, 0 dB at the top.
    auto* threshold = dynamic_cast<CPluginControl_Continuous*>(process->GetControl(1));
    auto* ceiling = dynamic_cast<CPluginControl_Continuous*>(process->GetControl(2));
    // The controls hold linear gain, so their lower ends are turned into dB before they are
    // compared.
    EXPECT_NEAR(20.0 * std::log10(threshold->GetMin()), -30.0, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(ceiling->GetMin()), -21.0, 1e-9);
    EXPECT_EQ(threshold->GetNumSteps(), 242);

    // Each meter name carries its short form after a line break. The kinds tell inputs (0),
    // outputs (1) and gain reduction (2) apart, and the meter values come in this same order.
    const char* meters[] = {"In Left\niL", "In Right\niR", "Out Left\noL", "Out Right\noR", "Gain Reduction\nGR"};
    const int kinds[] = {0, 0, 1, 1, 2};
    ASSERT_EQ(process->GetNumMeters(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(process->GetMeterDescription(i).m_name, meters[i]);
        EXPECT_EQ(process->GetMeterDescription(i).m_kind, kinds[i]);
    }
    // The display holds the two inputs and two outputs as levels. Gain reduction is handled apart
    // from them, which is why five meters give four levels.
    EXPECT_EQ(process->GetMeterDisplay().NumLevels(), 4);
    EXPECT_EQ(process->GetLookAheadBlocks(), 4);
}

TEST_F(Maximizer, AOneChannelProcessHoldsTwoLevelsAndDeclaresThreeMeters)
{
    // One channel leaves one input, one output and the gain reduction, so the gain value moves
    // from index 4 to 2. The 192 kHz rate also shows that the look-ahead follows the rate given to
    // the process.
    const auto mono = MakeType<CEffectTypeRTAS>(FourCC("qj2R"), 0);
    const auto one = MakeProcess<CRecordingMaximizer>(*mono, 192000);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->GetNumMeters(), 3);
    EXPECT_EQ(one->GetMeterDescription(0).m_name, "In");
    EXPECT_EQ(one->GetMeterDescription(1).m_name, "Out");
    EXPECT_EQ(one->GetMeterDisplay().NumLevels(), 2);
    EXPECT_EQ(one->GetLookAheadBlocks(), 17);
}

TEST_F(Maximizer, ControlsReachTheSettersWithTheCeilingJustBelowFullScale)
{
    process->calls.clear();
    ASSERT_EQ(SetContinuous(*process, 2, 1.0), 0);
    // This is 8191/8192, which a double holds exactly, so it can be compared without a tolerance.
    EXPECT_EQ(process->Last("ceiling"), 0.9998779296875);
    ASSERT_EQ(SetContinuous(*process, 1, DbToGain(-12.0)), 0);
    // The threshold moves in 242 steps over 30 dB, about 0.12 dB each, so the nearest one can be
    // some 0.06 dB from the level asked for.
    EXPECT_NEAR(20.0 * std::log10(process->Last("threshold")), -12.0, 0.07);

    // A mode sets its six coefficients, then the crossover and the
    // sensitivity, in this order.
    process->calls.clear();
    ASSERT_EQ(SetStep(*process, 3, e_modeSmooth), 0);
    const char* order[] = {"lowAttack", "lowRelease", "bandAttack", "bandRelease",
                           "highAttack", "highRelease", "crossover", "sensitivity"};
    ASSERT_EQ(process->calls.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(process->calls[i].name, order[i]);
    // The release is still at its default here, so the mode is expected with a factor of 1.0.
    const auto smooth = *MaximizerModeSettings(e_modeSmooth, 44100, 1.0f);
    EXPECT_EQ(process->Last("lowRelease"), smooth.m_lowRelease);
    EXPECT_EQ(process->Last("sensitivity"), 1.917372226715088);

    // A release choice applies the mode again with its factor.
    process->calls.clear();
    // The mode control is not touched, so the process has to remember Smooth and apply it again
    // with the new factor. All eight setters are called, though only the release coefficients
    // change; the low attack below is the same as before.
    ASSERT_EQ(SetStep(*process, 4, e_releaseSlow), 0);
    EXPECT_EQ(process->GetReleaseFactor(), 0.09f);
    EXPECT_EQ(process->calls.size(), 8u);
    EXPECT_EQ(process->Last("lowRelease"), (*MaximizerModeSettings(e_modeSmooth, 44100, 0.09f)).m_lowRelease);
    EXPECT_EQ(process->Last("lowAttack"), smooth.m_lowAttack);
}

TEST_F(Maximizer, TypedLevelsWithoutASignAreBelowFullScale)
{
    const double minus6 = DbToGain(-6.0);
    // Both level controls top out at 0 dB, so a plain "6" can only sensibly mean -6. The 1 percent
    // allowed on the gain is about 0.09 dB and covers rounding to a control step.
    for (const int32_t number : {1, 2}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Typed(number, "6"), Typed(number, "-6"));
        EXPECT_NEAR(TypedGain(number, "6"), minus6, minus6 * 0.01);
    }
    // The list controls read their text as it stands.
    EXPECT_EQ(Typed(3, "Smooth"), dynamic_cast<CPluginControl_Discrete*>(process->GetControl(3))->DiscreteToLong(2));
    // The sign rule must not reach the lists: "2" has to match the release entry at value 2 as
    // typed.
    EXPECT_EQ(Typed(4, "2"), dynamic_cast<CPluginControl_Discrete*>(process->GetControl(4))->DiscreteToLong(2));

    // Text far longer than any field is read whole, without overflow: as
    // the level it names, or refused by the library's conversion.
    for (const std::string& text : {std::string(400, '0') + "6", "6" + std::string(400, ' '), std::string(300, 'S')}) {
        for (const int32_t number : {1, 3}) {
            int32_t value = 0;
            // Either outcome passes: a return of 0, or a CDAEError with a negative code. An
            // exception of another type still fails the test.
            try {
                EXPECT_EQ(process->GetControlValueFromString(number, &value, text.c_str()), 0);
                // Only the zero-padded text has its value pinned: 400 zeros and a 6 are still 6,
                // which the sign rule makes -6. The one with trailing blanks may be converted or
                // refused.
                if (number == 1 && text.back() == '6') {
                    EXPECT_EQ(value, Typed(1, "-6"));
                }
            } catch (const CDAEError& error) {
                EXPECT_LT(error.Code(), 0);
            }
        }
    }
}

TEST(MaximizerMeterDisplay, ReadoutShowsTheDeepestReductionUntilReset)
{
    CMaximizerMeterDisplay display;
    // The argument is the number of levels, and the gain reduction is read from the value right
    // after them, index 4 here.
    display.Reset(4);
    // The dB figure becomes a fraction of 2^31. It must stay below 0 dB, because 1.0 would give
    // 2^31, which does not fit an int32_t; the case without reduction therefore uses the largest
    // value directly.
    auto refresh = [&](double i_grDb) {
        const int32_t values[5] = {0, 0, 0, 0, int32_t(std::pow(10.0, i_grDb / 20.0) * 2147483648.0)};
        return display.Refresh(values, 1);
    };
    // The readout appears only when the reduction gets deeper than the peak so far: -1.0 and -3.0
    // after -3.21 leave it unchanged, while -7.96 replaces it, rounded to -8.0. The gain in dB
    // follows the present value at every step. The first row also requires that a rounded zero has
    // no minus sign.
    const struct {
        double grDb;
        const char* readout;  // null: unchanged
    } steps[] = {{-0.05, "0.0dB"}, {-3.21, "-3.2dB"}, {-1.0, nullptr}, {-3.0, nullptr}, {-7.96, "-8.0dB"},
                 {-0.01, nullptr}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.grDb);
        const auto shown = refresh(step.grDb);
        EXPECT_NEAR(shown.gainDb, step.grDb, 1e-4);
        if (step.readout)
            EXPECT_EQ(shown.readout.value_or("(none)"), step.readout);
        else
            EXPECT_FALSE(shown.readout.has_value()) << *shown.readout;
    }
    // After the reset -1.0 dB counts as the deepest again, although the same value was passed over
    // above.
    display.ResetPeak();
    EXPECT_EQ(refresh(-1.0).readout.value_or("(none)"), "-1.0dB");
    // No reduction at all reads as 0 dB.
    display.ResetPeak();
    const int32_t none[5] = {0, 0, 0, 0, 2147483647};
    EXPECT_EQ(display.Refresh(none, 1).readout.value_or("(none)"), "0.0dB");
}

TEST(MaximizerMeterDisplay, LevelsHoldAndFallByAFactorOfSevenTenthsPerTick)
{
    CMaximizerMeterDisplay display;
    // With two levels the arrays hold input, output and gain reduction, as a one-channel process
    // delivers them.
    display.Reset(2);
    const int32_t half = 1073741824;  // 0.5 of full scale
    const int32_t loud[3] = {half, 0, 2147483647};
    auto shown = display.Refresh(loud, 1);
    EXPECT_NEAR(shown.levelDb[0], 20.0 * std::log10(0.5), 1e-4);
    // Zero has no logarithm, so silence is shown at a floor of -120 dB.
    EXPECT_FLOAT_EQ(shown.levelDb[1], -120.0f);  // a value of 0
    const int32_t quiet[3] = {0, 0, 2147483647};
    // The second argument is the number of ticks since the last refresh. Two ticks take the held
    // 0.5 down by 0.7 x 0.7 = 0.49 to 0.245, about -12.2 dB, even though the new value is 0.
    shown = display.Refresh(quiet, 2);
    EXPECT_NEAR(shown.levelDb[0], 20.0 * std::log10(0.5 * 0.49), 1e-3);
    // A higher value replaces the falling hold at once.
    const int32_t louder[3] = {2147483647, 0, 2147483647};
    EXPECT_NEAR(display.Refresh(louder, 1).levelDb[0], 0.0, 1e-4);
}
