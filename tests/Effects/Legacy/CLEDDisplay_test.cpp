// The seven-segment display and its digits: what a number shows on four
// digits (read back from the drawn pixels), the control's value on the
// digits, keyboard editing through the control's text conversion, the drag
// rule, the blinking of the selected digit and a number held by the effect.
#include "Effects/Legacy/CLEDDisplay.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Effects/Legacy/CLEDNumber.h"
#include "Effects/Legacy/ILEDDisplayClient.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Support/LegacyViewFixture.h"

using legacytest::FrameColour;
using legacytest::MakeStrip;

namespace {

constexpr int32_t c_gain = 1;  // 0 .. 2 in hundredths
constexpr int32_t c_freq = 3;  // 20 .. 20000 in steps of 1

// Four digits 10 pixels wide with 4-pixel points between them, from x = 10.
constexpr int16_t c_left = 10;
constexpr int16_t c_top = 20;
constexpr int16_t c_digitWidth = 10;
constexpr int16_t c_pointWidth = 4;

struct LEDDisplay : legacytest::LegacyViewTest {
    void SetUp() override
    {
        UseManualTicks(5000);
        AddStripFile("digit.z", MakeStrip(c_digitWidth, 12, 11, false));
        AddStripFile("point.z", MakeStrip(c_pointWidth, 12, 2, false));
    }

    // A display on control i_number with i_digits digits (and the points
    // between them), attached to the control.
    CLEDDisplay* Display(const char* i_control, int32_t i_number, int32_t i_digits = 4)
    {
        auto* display = MakeAs<CLEDDisplay>(std::string("!LEDDisplay[('disp')('") + i_control + "')]", c_left,
                                            c_top, 60, 12);
        EXPECT_NE(display, nullptr);
        int16_t x = 0;
        for (int32_t k = 0; k < i_digits; ++k) {
            if (k > 0) {
                EXPECT_NE(CPlugInView::NewItemView(display, "!LEDNumber[('NoID')('NoID')(0 `zfile` `point.z`)]", x,
                                                   0, c_pointWidth, 12, true),
                          nullptr);
                x = int16_t(x + c_pointWidth);
            }
            EXPECT_NE(CPlugInView::NewItemView(display, "!LEDNumber[('NoID')('NoID')(0 `zfile` `digit.z`)]", x, 0,
                                               c_digitWidth, 12, true),
                      nullptr);
            x = int16_t(x + c_digitWidth);
        }
        Attach(display, i_number);
        return display;
    }

    // What the digits show, read from the window's pixels: a digit, a blank
    // for a dark digit, a point where one is lit.
    std::string Shown(int32_t i_digits = 4)
    {
        DrawAll();
        std::string shown;
        int32_t x = c_left;
        for (int32_t k = 0; k < i_digits; ++k) {
            if (k > 0) {
                if (Pixel(x + 1, c_top + 5) == FrameColour(1))
                    shown += '.';
                else
                    EXPECT_EQ(Pixel(x + 1, c_top + 5), FrameColour(0));
                x += c_pointWidth;
            }
            const uint32_t colour = Pixel(x + 4, c_top + 5);
            char symbol = '?';
            for (int32_t frame = 0; frame < 11; ++frame)
                if (colour == FrameColour(frame))
                    symbol = frame == 0 ? ' ' : char('0' + frame - 1);
            shown += symbol;
            x += c_digitWidth;
        }
        return shown;
    }

    // The horizontal middle of digit k.
    static int16_t DigitX(int32_t i_k) { return int16_t(c_left + i_k * (c_digitWidth + c_pointWidth) + 5); }

    void Key(char i_key)
    {
        ZvEventRecord event{};
        event.what = ZV_EVENT_KEY_DOWN;
        event.message = uint8_t(i_key);
        bool handled = false;
        m_root->KeyDown(event, &handled);
    }
    void Type(const std::string& i_keys)
    {
        for (char key : i_keys)
            Key(key);
    }
    int32_t Value(int32_t i_number)
    {
        int32_t value = 0;
        m_effect.GetControlValue(i_number, &value);
        return value;
    }
    int32_t ValueOfText(int32_t i_number, const char* i_text)
    {
        int32_t value = 0;
        EXPECT_EQ(m_effect.GetControlValueFromString(i_number, &value, i_text), 0) << i_text;
        return value;
    }
    void SetFreq(const char* i_text) { HostSets(c_freq, ValueOfText(c_freq, i_text)); }
};

struct CountingClient : ILEDDisplayClient {
    void LEDEditingEnded() override { ++ended; }
    int ended = 0;
};

} // namespace

TEST_F(LEDDisplay, NumbersShowWhatFitsOnFourDigits)
{
    CLEDDisplay* display = Display("NoID", 0);
    struct SCase {
        double number;
        const char* shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const SCase& c : {SCase{9.999, "9.999"}, SCase{10.0, " 10.0"}, SCase{120.0, "120.0"}, SCase{60.0, " 60.0"},
                           SCase{1.5, "1.500"}, SCase{0.0, "0.000"}, SCase{9.9996, "10.00"}, SCase{999.96, "1000"},
                           SCase{1000.0, "1000"}, SCase{9999.4, "9999"}, SCase{9999.7, "    "},
                           SCase{123456.0, "    "}, SCase{1e300, "    "}, SCase{-5.0, "    "}, SCase{nan, "    "},
                           SCase{inf, "    "}}) {
        display->ShowNumber(float(c.number));
        EXPECT_EQ(Shown(), c.shown) << c.number;
        EXPECT_LT(std::char_traits<char>::length(display->GetText()), CLEDDisplay::c_textCapacity);
        char text[CLEDDisplay::c_textCapacity];
        CLEDDisplay::FormatNumber(c.number, text);
        EXPECT_LT(std::char_traits<char>::length(text), CLEDDisplay::c_textCapacity) << c.number;
    }
}

TEST_F(LEDDisplay, ABoundDisplayShowsTheControlsValueAndFollowsIt)
{
    CLEDDisplay* display = Display("freq", c_freq);
    ASSERT_EQ(display->GetDigitCount(), 4);
    EXPECT_EQ(Shown(), "1000");  // the control's default, 1000
    SetFreq("440");
    EXPECT_EQ(Shown(), "440.0");
    SetFreq("20");
    EXPECT_EQ(Shown(), " 20.0");
}

TEST_F(LEDDisplay, TypedDigitsAreStoredThroughTheControlsTextConversion)
{
    CLEDDisplay* display = Display("freq", c_freq);
    CountingClient client;
    display->SetClient(&client);
    struct SCase {
        const char* before;
        const char* keys;  // after a click on the first digit
        const char* stored;
    };
    for (const SCase& c : {SCase{"60", "120\r", "120"},     // the last digit keeps its 0 after the point
                           SCase{"1000", "1205", "1205"},   // running past the last digit stores
                           SCase{"1000", "120\b", "120"},   // backspace darkens the last digit
                           SCase{"1000", "12\x03", "1200"},  // Enter
                           SCase{"1000", "5\t", "5000"}}) {  // Tab
        SetFreq(c.before);
        m_root->MouseDown(Press(DigitX(0), c_top + 5));
        ASSERT_EQ(display->GetSelection(), 0) << c.keys;
        Type(c.keys);
        EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, c.stored)) << c.keys;
        EXPECT_EQ(display->GetSelection(), -1);
        char expected[CLEDDisplay::c_textCapacity];
        CLEDDisplay::FormatNumber(std::atof(c.stored), expected);
        EXPECT_STREQ(display->GetText(), expected) << "the display shows the stored value";
    }
    EXPECT_EQ(client.ended, 5);

    // Escape drops the digits typed; the display shows the value again.
    SetFreq("440");
    m_root->MouseDown(Press(DigitX(1), c_top + 5));
    EXPECT_EQ(display->GetSelection(), 1);
    Type("9");
    EXPECT_EQ(Shown().substr(0, 3), "490") << "typed, not yet stored";
    Key(27);
    EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, "440"));
    EXPECT_EQ(Shown(), "440.0");

    // A click elsewhere stores.
    m_root->MouseDown(Press(DigitX(3), c_top + 5));
    Type("7");
    EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, "440.7")) << "past the last digit";
    m_root->MouseDown(Press(DigitX(0), c_top + 5));
    Type("3");
    m_root->MouseDown(Press(190, 140));
    EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, "340.7"));
}

TEST_F(LEDDisplay, APointTypedOnTheFirstDigitPutsZeroThereAndLightsThePointBeforeTheSecond)
{
    CLEDDisplay* display = Display("gain", c_gain);
    EXPECT_EQ(Shown(), "1.000");
    m_root->MouseDown(Press(DigitX(0), c_top + 5));
    Type(".");
    EXPECT_EQ(display->GetSelection(), 1);
    EXPECT_EQ(Shown().substr(0, 2), "0.");
    Type("25\r");
    EXPECT_EQ(Value(c_gain), ValueOfText(c_gain, "0.25"));
    EXPECT_EQ(Shown(), "0.250");

    // A point typed on a later digit moves the lit point there.
    m_root->MouseDown(Press(DigitX(2), c_top + 5));
    Type(".");
    EXPECT_EQ(Shown(), "02.50");
    Key(27);
    EXPECT_EQ(Shown(), "0.250");
}

TEST_F(LEDDisplay, ADragMovesOneStepPerPixelAndAClickWithoutMovementChangesNothing)
{
    CLEDDisplay* display = Display("gain", c_gain);
    const int32_t steps = display->GetNumSteps();
    ASSERT_EQ(steps, 201);  // 0 .. 2 in hundredths
    const auto gain = [&] { return m_effect.GetContinuousControlValue(c_gain); };
    // The value moves from the step it stands at, one step per pixel.
    const auto stepsFrom = [&](double i_gain, int32_t i_pixels) {
        return (std::floor(i_gain / 2.0 * steps + 0.5) + i_pixels) / steps * 2.0;
    };
    const double start = gain();

    m_effect.changed.clear();
    display->Click(Press(DigitX(1), 25));
    EXPECT_TRUE(m_effect.changed.empty());
    EXPECT_EQ(display->GetSelection(), 1);

    // Three pixels right: three steps of the range; the edit ends unstored.
    display->Click(Press(DigitX(1), 25, {{int16_t(DigitX(1) + 1), 25}, {int16_t(DigitX(1) + 3), 25}}));
    EXPECT_EQ(display->GetSelection(), -1);
    EXPECT_NEAR(gain(), stepsFrom(start, 3), 1e-6);
    EXPECT_FALSE(display->IsHighlighted());

    // Leftward raises the value in mode 2; other modes do not drag.
    const double before = gain();
    display->SetDragMode(CLEDDisplay::e_dragLeftRaises);
    display->Click(Press(50, 25, {{45, 25}}));
    EXPECT_NEAR(gain(), stepsFrom(before, 5), 1e-6);
    display->SetDragMode(1);
    const double still = gain();
    display->Click(Press(50, 25, {{80, 25}}));
    EXPECT_EQ(gain(), still);
}

TEST_F(LEDDisplay, AClickOffTheDigitsSelectsTheNearestAndTheSelectionBlinksAboutOnceASecond)
{
    CLEDDisplay* display = Display("freq", c_freq);
    SetFreq("1234");
    // On the point between the second and third digits: nothing selected.
    m_root->MouseDown(Press(int16_t(c_left + 2 * c_digitWidth + c_pointWidth + 1), c_top + 5));
    EXPECT_EQ(display->GetSelection(), -1);
    // Past the right end of the digits: the last digit.
    display->SetViewRect({c_top, c_left, int16_t(c_top + 12), int16_t(c_left + 80)});
    m_root->MouseDown(Press(int16_t(c_left + 70), c_top + 5));
    ASSERT_EQ(display->GetSelection(), 3);

    std::string seen;
    for (int32_t step = 0; step < 8; ++step) {
        AdvanceTicks(31);
        m_root->Idle(ZvEventRecord{});
        seen += Shown()[3];
    }
    EXPECT_EQ(seen, " 4 4 4 4");
    // Nothing blinks within half a second of the last step.
    AdvanceTicks(30);
    m_root->Idle(ZvEventRecord{});
    EXPECT_EQ(Shown()[3], '4');
}

TEST_F(LEDDisplay, AHeldNumberIgnoresTheControlUntilReleased)
{
    CLEDDisplay* display = Display("freq", c_freq);
    m_root->MouseDown(Press(DigitX(0), c_top + 5));
    Type("5");
    display->HoldNumber(120.0f);
    EXPECT_EQ(display->GetSelection(), -1);
    EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, "1000")) << "the edit was dropped";
    EXPECT_EQ(Shown(), "120.0");
    SetFreq("440");
    EXPECT_EQ(Shown(), "120.0");
    m_root->MouseDown(Press(DigitX(0), c_top + 5, {{int16_t(DigitX(0) + 9), c_top + 5}}));
    EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, "440"));
    EXPECT_EQ(display->GetSelection(), -1);
    EXPECT_FALSE(display->AcceptsKeyFocus());
    display->ReleaseNumber();
    EXPECT_EQ(Shown(), "440.0");
}

TEST_F(LEDDisplay, ADisplayWithoutDigitsShowsAndSelectsNothing)
{
    CLEDDisplay* display = Display("freq", c_freq, 0);
    EXPECT_EQ(display->GetDigitCount(), 0);
    m_root->MouseDown(Press(c_left + 5, c_top + 5));
    EXPECT_EQ(display->GetSelection(), -1);
    Type("12\r");
    EXPECT_EQ(Value(c_freq), ValueOfText(c_freq, "1000"));
}
