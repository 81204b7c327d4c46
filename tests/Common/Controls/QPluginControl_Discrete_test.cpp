/*
 * Checks controls whose values are whole numbers spread over the int32 range, the lowest at
 * INT32_MIN and the highest at INT32_MAX. The plain control reads and shows digits. The list
 * control uses the item index as its value and the on/off control uses 0 and 1, and both accept
 * names as well as numbers. The length given to GetValueString decides whether a text is shown
 * whole, shortened or replaced.
 */
#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/Controls/QPluginControl_List.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string ValueString(const QPluginControl& i_control, int32_t i_length, int32_t i_normalized)
{
    char buffer[300];
    i_control.GetValueString(buffer, i_length, i_normalized);
    return buffer;
}

// Gives 0 when the text was accepted, so an unexpected success shows up as a mismatch with the
// expected code.
int32_t Rejection(const QPluginControl& i_control, const char* i_text)
{
    try {
        i_control.ValueFromString(i_text);
    } catch (const CDAEError& error) {
        return error.Code();
    }
    return 0;
}
} // namespace

TEST(QPluginControl_Discrete, StepsDefaultsAndText)
{
    QPluginControl_Discrete mode(zovud::FourCC("mode"), "Mode", 0, 3, 2, false);
    // Both ends are values: 3 - 0 + 1 = 4.
    EXPECT_EQ(mode.GetNumSteps(), 4);
    EXPECT_EQ(mode.IsContinuous(), 0);
    EXPECT_FALSE(mode.IsAutomatable());
    EXPECT_EQ(mode.GetValue(), 2);
    EXPECT_EQ(mode.GetNormalized(), DiscreteToNormalized(2, 0, 3));
    mode.SetDefaultNormalized(INT32_MAX);
    EXPECT_EQ(mode.GetDefault(), 3);
    EXPECT_EQ(mode.GetDefaultNormalized(), INT32_MAX);
    EXPECT_EQ(mode.GetValue(), 2); // the value itself is untouched

    QPluginControl_Discrete big(1, "Big", 0, 1000, 0, true);
    // A number that does not fit is replaced by a star and not cut, since 1000 cut to three
    // characters would read as 100.
    EXPECT_EQ(ValueString(big, 3, big.ValueToNormalized(1000)), "*");
    EXPECT_EQ(ValueString(big, 3, big.ValueToNormalized(999)), "999");
    EXPECT_EQ(ValueString(big, 4, big.ValueToNormalized(1000)), "1000");
}

TEST(QPluginControl_Discrete, TypedNumbersAreClampedAndOtherTextRejected)
{
    QPluginControl_Discrete mode(1, "Mode", 0, 3, 0, true);
    EXPECT_EQ(mode.ValueFromString("2"), DiscreteToNormalized(2, 0, 3));
    // Spaces around the number are ignored and the fraction is dropped, not rounded, so 2.7 gives
    // 2.
    EXPECT_EQ(mode.ValueFromString(" 2.7 "), DiscreteToNormalized(2, 0, 3));
    EXPECT_EQ(mode.ValueFromString("5"), INT32_MAX);
    EXPECT_EQ(mode.ValueFromString("-1"), INT32_MIN);
    // Twenty nines exceed even a 64-bit integer. The result must still be the upper limit and not
    // a wrapped value.
    EXPECT_EQ(mode.ValueFromString("99999999999999999999"), INT32_MAX);
    // The whole text has to be a decimal number. A valid beginning, as in "2x" or "0x10", is not
    // enough.
    for (const char* text : {"", "abc", "2x", "0x10", "--1", "."})
        EXPECT_EQ(Rejection(mode, text), HostErr::kBadParam) << '"' << text << '"';
    EXPECT_EQ(Rejection(mode, nullptr), HostErr::kBadParam);
}

TEST(QPluginControl_Discrete, Keys)
{
    QPluginControl_Discrete mode(1, "Mode", 0, 3, 0, true);
    // Keys are judged one at a time, without regard to the text they form: '.' is allowed here
    // although "." alone is refused as a value.
    for (char key : {'0', '7', '.', '+', '-', '|', ':'})
        EXPECT_TRUE(mode.IsKeyValid(uint16_t(key))) << key;
    for (uint16_t key : {uint16_t(28), uint16_t(29), uint16_t(8)})
        EXPECT_TRUE(mode.IsKeyValid(key));
    for (char key : {'a', 'o', ' ', 'e'})
        EXPECT_FALSE(mode.IsKeyValid(uint16_t(key))) << key;
}

TEST(QPluginControl_List, MatchesItemsByTheirFittedNames)
{
    QPluginControl_List speed(zovud::FourCC("sped"), "Speed", {"Off", "Slow", "Fast"}, 1, true);
    EXPECT_EQ(speed.GetNumSteps(), 3);
    EXPECT_EQ(speed.GetValue(), 1);
    // The results fit comparing the typed text, ignoring case, with each name fitted to the same
    // length: "fa" meets "Fast" cut to "Fa". "2" matches no name and is taken as the item index.
    for (const char* text : {"fa", "FAST", "Fast", "2"})
        EXPECT_EQ(speed.ValueFromString(text), INT32_MAX) << text;
    EXPECT_EQ(speed.ValueFromString("s"), DiscreteToNormalized(1, 0, 2));
    EXPECT_EQ(speed.ValueFromString(""), INT32_MIN); // an empty text matches the first item
    EXPECT_EQ(Rejection(speed, "x"), HostErr::kBadParam);
    // Fitting never lengthens a name, so "Faster" is compared with "Fast" and fails.
    EXPECT_EQ(Rejection(speed, "Faster"), HostErr::kBadParam);
    EXPECT_EQ(ValueString(speed, 31, INT32_MAX), "Fast");
    EXPECT_EQ(ValueString(speed, 2, INT32_MAX), "Fa");
    // Letters that occur in no item are still allowed as keys; whether the text matches is decided
    // later by ValueFromString.
    EXPECT_TRUE(speed.IsKeyValid('x'));
    EXPECT_TRUE(speed.IsKeyValid(' '));
    EXPECT_FALSE(speed.IsKeyValid(30));
    EXPECT_FALSE(speed.IsKeyValid(31));
}

TEST(QPluginControl_List, AlternativesSelectByTheirShortestForm)
{
    // Commas separate the alternatives of one item, from which the longest that fits the asked
    // length is used.
    QPluginControl_List envelope(1, "Envelope", {"Attack,Atck,Att", "Release,Rlse,Rel"}, 0, true);
    EXPECT_EQ(envelope.ValueFromString("rel"), INT32_MAX);
    EXPECT_EQ(envelope.ValueFromString("Rlse"), INT32_MAX);
    EXPECT_EQ(envelope.ValueFromString("release"), INT32_MAX);
    // Six characters have no room for "Release", so the fitted name is "Rlse", which differs from
    // the typed text.
    EXPECT_EQ(Rejection(envelope, "Releas"), HostErr::kBadParam);
    EXPECT_EQ(ValueString(envelope, 4, INT32_MAX), "Rlse");
    // A typed text longer than any fitted name matches nothing.
    const std::string longText(300, 'R');
    EXPECT_EQ(Rejection(envelope, longText.c_str()), HostErr::kBadParam);
}

TEST(QPluginControl_List, EmptyListIsHarmless)
{
    QPluginControl_List empty(1, "Empty", {}, 0, true);
    EXPECT_EQ(empty.GetNumSteps(), 0);
    // With no items there is no name to look up, so both ends of the range must give an empty
    // text.
    EXPECT_EQ(ValueString(empty, 31, INT32_MAX), "");
    EXPECT_EQ(ValueString(empty, 31, INT32_MIN), "");
}

TEST(QPluginControl_OnOff, TextsBothWays)
{
    QPluginControl_OnOff bypass(zovud::FourCC("byps"), "Bypass", 0, true);
    EXPECT_STREQ(bypass.GetOnText(), "On");
    EXPECT_STREQ(bypass.GetOffText(), "Off");
    EXPECT_EQ(bypass.GetNumSteps(), 2);
    for (const char* text : {"on", "ON", "On", "1"})
        EXPECT_EQ(bypass.ValueFromString(text), INT32_MAX) << text;
    for (const char* text : {"off", "OFF", "0"})
        EXPECT_EQ(bypass.ValueFromString(text), INT32_MIN) << text;
    // "o" begins both "On" and "Off" and cannot choose between them. Unlike in the list control,
    // an empty text selects nothing.
    for (const char* text : {"", "maybe", "o"})
        EXPECT_EQ(Rejection(bypass, text), HostErr::kBadParam) << '"' << text << '"';
    // One character shows the digit, because both names would be cut to the same "O". From two
    // characters on, the name is cut instead.
    EXPECT_EQ(ValueString(bypass, 1, INT32_MAX), "1");
    EXPECT_EQ(ValueString(bypass, 1, INT32_MIN), "0");
    EXPECT_EQ(ValueString(bypass, 0, INT32_MAX), "");
    EXPECT_EQ(ValueString(bypass, 2, INT32_MAX), "On");
    EXPECT_EQ(ValueString(bypass, 2, INT32_MIN), "Of");
    EXPECT_EQ(ValueString(bypass, 31, INT32_MIN), "Off");
    for (char key : {'n', 'o', 'O', '1'})
        EXPECT_TRUE(bypass.IsKeyValid(uint16_t(key))) << key;
    EXPECT_FALSE(bypass.IsKeyValid('f'));
}

TEST(QPluginControl_OnOff, OwnTextsAreCopiedAndBounded)
{
    QPluginControl_OnOff link(1, "Link", 1, true, "Linked", "Free");
    EXPECT_EQ(link.GetValue(), 1);
    // Custom texts are matched without regard to case, like the default ones.
    EXPECT_EQ(link.ValueFromString("linked"), INT32_MAX);
    EXPECT_EQ(link.ValueFromString("FREE"), INT32_MIN);
    EXPECT_EQ(ValueString(link, 31, INT32_MIN), "Free");

    // Only one text given: both defaults.
    QPluginControl_OnOff half(1, "Half", 0, true, "Yes", nullptr);
    EXPECT_STREQ(half.GetOnText(), "On");

    // Both texts are cut to a fixed limit, and the limits differ by one: 254 characters for the on
    // text and 255 for the off text.
    const std::string tooLong(400, 'a');
    QPluginControl_OnOff cut(1, "Cut", 0, true, tooLong.c_str(), tooLong.c_str());
    EXPECT_EQ(std::string(cut.GetOnText()), std::string(254, 'a'));
    EXPECT_EQ(std::string(cut.GetOffText()), std::string(255, 'a'));
}
