// The limiter's meter view made from its layout string: where its bar and
// marker land for a level or a reduction (against the scale formulas), what
// a click does, and the pixels it paints into the window's port.
#include "Effects/Legacy/CLimiterMeter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Support/LegacyViewFixture.h"

namespace {

uint32_t Rgb(const zovud::RGBColor16& i_colour)
{
    return (uint32_t(i_colour.red >> 8) << 16) | (uint32_t(i_colour.green >> 8) << 8) | uint32_t(i_colour.blue >> 8);
}

struct LimiterMeter : legacytest::LegacyViewTest {
    // A level meter from y 43 to 148 and a gain-reduction meter 86 tall.
    CLimiterMeter* Level()
    {
        auto* meter = MakeAs<CLimiterMeter>("!LimiterMeter[ ('inpL') ('NoID') () ]", 164, 43, 7, 105);
        meter->SetBarMode();
        return meter;
    }
    CLimiterMeter* Reduction()
    {
        auto* meter = MakeAs<CLimiterMeter>("!LimiterMeter[ ('grMt') ('NoID') () ]", 116, 45, 7, 86);
        meter->SetGainReductionMode(-20.0f);
        return meter;
    }
};

} // namespace

TEST_F(LimiterMeter, LevelBarRisesFromMinusFortyDecibels)
{
    CLimiterMeter* meter = Level();
    ASSERT_NE(meter, nullptr);
    Attach(meter, 0);
    EXPECT_EQ(meter->GetBar().top, meter->GetBar().bottom) << "empty when the port comes";
    const struct {
        float db;
        int16_t top;
    } levels[] = {{-20.0f, 95}, {-60.0f, 148}, {-40.0f, 148}, {0.0f, 43}, {-3.0f, 50}, {NAN, 148}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.db);
        meter->SetLevel(level.db);
        // bottom - (dB + 40) / 40 x 105, truncated.
        EXPECT_EQ(meter->GetBar().top, level.top);
        EXPECT_EQ(meter->GetBar().bottom, 148);
    }
    // Above full scale the bar reaches past the top; drawing clips it.
    meter->SetLevel(6.0f);
    EXPECT_LT(meter->GetBar().top, 43);

    meter->SetMarker(-6.0f);
    EXPECT_EQ(meter->GetMarker(), 15);
    // A click only redraws a level meter.
    m_root->MouseDown(Press(166, 60));
    EXPECT_EQ(meter->GetMarker(), 15);
}

TEST_F(LimiterMeter, ReductionBarGrowsDownOnTheCompressedScaleAndTheMarkerHoldsTheDeepest)
{
    CLimiterMeter* meter = Reduction();
    ASSERT_NE(meter, nullptr);
    Attach(meter, 0);
    meter->SetLevel(0.0f);
    EXPECT_EQ(meter->GetBar().bottom, meter->GetBar().top) << "no reduction: empty";
    EXPECT_EQ(meter->GetMarker(), -1);

    meter->SetLevel(-1.0f);
    const int32_t expected = int32_t(std::log10(1.0 / 3.2 + 1.0) * 101.0) + 1;
    ASSERT_EQ(expected, 12);
    EXPECT_EQ(meter->GetBar().bottom - meter->GetBar().top, 12);
    EXPECT_EQ(meter->GetMarker(), 11);
    meter->SetLevel(-0.2f);
    EXPECT_EQ(meter->GetMarker(), 11) << "a lighter reduction leaves the marker";
    meter->SetLevel(-40.0f);
    EXPECT_EQ(meter->GetBar().bottom, 131) << "a deep reduction fills the meter";
    EXPECT_EQ(meter->GetMarker(), 85);

    meter->SetMarker(1.0f);
    EXPECT_EQ(meter->GetMarker(), -2) << "above the view: not drawn";
    meter->SetLevel(-1.0f);
    EXPECT_EQ(meter->GetMarker(), 11);
    m_root->MouseDown(Press(118, 50));
    EXPECT_EQ(meter->GetMarker(), -1) << "a click clears it";
}

TEST_F(LimiterMeter, DrawsLitUnlitScaleAndMarkerInItsColours)
{
    CLimiterMeter* level = Level();
    CLimiterMeter* reduction = Reduction();
    Attach(level, 0);
    level->SetLevel(-20.0f);
    level->SetMarker(-30.0f);
    reduction->SetLevel(-1.0f);
    DrawAll();
    const auto& lc = CLimiterMeter::c_levelColours;
    EXPECT_EQ(Pixel(166, 103), Rgb(lc.lit));
    EXPECT_EQ(Pixel(166, 60), Rgb(lc.unlit));
    // Scale lines every 2 dB: -2 dB at top + 105 x 2 / 40 = 48.
    EXPECT_EQ(Pixel(166, 48), Rgb(lc.scale));
    EXPECT_EQ(Pixel(166, 43 + 78), Rgb(lc.marker));  // -30 dB: 105 x 30 / 40 = 78
    EXPECT_EQ(Pixel(171, 100), 0u) << "nothing outside the view";

    const auto& rc = CLimiterMeter::c_reductionColours;
    EXPECT_EQ(Pixel(118, 46), Rgb(rc.lit));
    EXPECT_EQ(Pixel(118, 45 + 11), Rgb(rc.marker));
    EXPECT_EQ(Pixel(118, 100), Rgb(rc.unlit));
}

TEST_F(LimiterMeter, ALayoutWithoutTheThirdGroupMakesNoView)
{
    EXPECT_EQ(Make("!LimiterMeter[ ('inpL') ('NoID') ]", 10, 10, 7, 50), nullptr);
    EXPECT_NE(Make("!LimiterMeter[ ('inpL') ('NoID') () ]", 10, 10, 7, 50), nullptr);
}
