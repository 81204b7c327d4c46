// The needle meter: where its needle lies (read from the drawn pixels), the
// rise at once and the fall by 0.9 per tick, and one needle only.
#include "Effects/Legacy/CNeedleMeter.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Support/LegacyViewFixture.h"

using legacytest::FrameColour;
using legacytest::MakeStrip;

namespace {

constexpr int16_t c_left = 20;
constexpr int16_t c_top = 30;
constexpr int32_t c_w = 100;
constexpr int32_t c_h = 60;

struct NeedleMeter : legacytest::LegacyViewTest {
    void SetUp() override
    {
        UseManualTicks(2000);
        AddStripFile("face.z", MakeStrip(c_w, c_h, 1, false));
        m_meter = MakeAs<CNeedleMeter>("!NeedleMeter[('NoID')('NoID')(0 `zfile` `face.z`)]", c_left, c_top, c_w, c_h);
        ASSERT_NE(m_meter, nullptr);
        Attach(m_meter, 0);
    }
    // A pixel of the meter, in its own coordinates, as drawn.
    uint32_t At(int32_t i_x, int32_t i_y)
    {
        DrawAll();
        return Pixel(c_left + i_x, c_top + i_y);
    }
    // The needle's colours are red (0xcc1100 and its edge 0xff6611); the
    // test face is green.
    bool Needle(int32_t i_x, int32_t i_y) { return (At(i_x, i_y) >> 16) > 0x80; }
    CNeedleMeter* m_meter = nullptr;
};

} // namespace

TEST_F(NeedleMeter, AtHalfTheNeedleRunsUprightFromItsTipTowardsThePivot)
{
    EXPECT_EQ(At(c_w / 2 - 1, c_h - 35), FrameColour(0)) << "no needle before the first reading";
    m_meter->SetLevel(0.5f);
    EXPECT_TRUE(Needle(c_w / 2 - 1, c_h - 35));
    EXPECT_TRUE(Needle(c_w / 2, c_h - 1));
    EXPECT_EQ(At(c_w / 2 - 1, c_h - 37), FrameColour(0)) << "beyond the tip";
    EXPECT_EQ(At(c_w / 2 - 10, c_h - 20), FrameColour(0));
    EXPECT_EQ(At(c_w / 2 + 10, c_h - 20), FrameColour(0));
}

TEST_F(NeedleMeter, TheEndsLeanFortyFiveDegreesAndRepeatedReadingsShowOneNeedle)
{
    // Level 0: tip at (50 - 40, 82 - 40); level 1: at (50 + 39, 42).
    m_meter->SetLevel(0.0f);
    EXPECT_TRUE(Needle(10, 42));
    m_meter->SetLevel(1.0f);
    EXPECT_TRUE(Needle(89, 42));
    EXPECT_EQ(At(10, 42), FrameColour(0)) << "the earlier needle is gone";
    EXPECT_EQ(At(c_w / 2 - 1, c_h - 35), FrameColour(0));
}

TEST_F(NeedleMeter, AReadingRisesAtOnceAndFallsByPointNinePerTick)
{
    struct SCase {
        uint32_t ticksLater;
        float reading;
        double level;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    m_meter->SetLevel(2.0f);
    EXPECT_EQ(m_meter->GetLevel(), 1.0);
    for (const SCase& c : {SCase{10, 0.0f, std::pow(0.9, 10)}, SCase{0, 0.8f, 0.8}, SCase{1, -3.0f, 0.72},
                           SCase{2, nan, 0.72 * 0.81}, SCase{5, 0.9f, 0.9}}) {
        AdvanceTicks(c.ticksLater);
        m_meter->SetLevel(c.reading);
        EXPECT_NEAR(m_meter->GetLevel(), c.level, 1e-7) << c.ticksLater << " " << c.reading;
    }
}
