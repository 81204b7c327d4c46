// The library's dial: the strip frame follows the control's place in its
// range, and a vertical drag turns the control through the host.
#include "HostLibrary/CPictDialControlEditor.h"

#include <cmath>
#include <gtest/gtest.h>

#include "HostLibrary/CViewRegistry.h"
#include "Support/LegacyViewFixture.h"

namespace {

// The host value at a fraction of the range, from the host's own definition
// of the value: -2^31 at the minimum, 2^31 - 1 at the maximum.
int32_t HostValueAt(double i_fraction)
{
    return int32_t(std::llround(i_fraction * 4294967295.0 - 2147483648.0));
}

double FractionOf(int32_t i_value)
{
    return (double(i_value) + 2147483648.0) / 4294967295.0;
}

struct Dial : legacytest::LegacyViewTest {
    int32_t HostValue()
    {
        int32_t value = 0;
        EXPECT_EQ(m_effect.GetControlValue(1, &value), 0);
        return value;
    }
    void SetUp() override
    {
        CPictDialControlEditor::RegisterViewClass();
        dial = MakeAs<CPictDialControlEditor>("!PictDialControlEditor[('NoID')('gain')(700 31)]", 10, 10, 40, 40);
        ASSERT_NE(dial, nullptr);
        Attach(dial, 1);
    }
    CPictDialControlEditor* dial = nullptr;
};

} // namespace

TEST_F(Dial, ReadsItsStripAndShowsTheFrameNearestTheValue)
{
    EXPECT_EQ(dial->GetBasePictureID(), 700);
    EXPECT_EQ(dial->GetFrameCount(), 31);
    const struct {
        double fraction;
        int32_t frame;
    } cases[] = {{0.0, 0}, {1.0, 30}, {0.5, 15}, {0.49 / 30.0, 0}, {0.51 / 30.0, 1}, {29.6 / 30.0, 30}};
    for (const auto& c : cases) {
        HostSets(1, HostValueAt(c.fraction));
        EXPECT_EQ(dial->GetFrameIndex(), c.frame) << c.fraction;
        EXPECT_EQ(dial->GetPictureID(), 700 + c.frame) << c.fraction;
    }
}

TEST_F(Dial, StripWithoutACountIsOneFrame)
{
    auto* single = MakeAs<CPictDialControlEditor>("!PictDialControlEditor[('NoID')('gain')(650)]", 60, 10, 40, 40);
    ASSERT_NE(single, nullptr);
    Attach(single, 1);
    HostSets(1, HostValueAt(1.0));
    EXPECT_EQ(single->GetFrameCount(), 1);
    EXPECT_EQ(single->GetPictureID(), 650);
}

TEST_F(Dial, DraggingUpTurnsTheControlByTheTravelAndStopsAtTheEnds)
{
    HostSets(1, HostValueAt(0.25));
    const int16_t quarter = CPictDialControlEditor::c_dragTravel / 4;
    // A quarter of the travel up: a quarter of the range more.
    m_root->MouseDown(Press(20, 30, {{20, 30 - quarter / 2}, {20, int16_t(30 - quarter)}}));
    EXPECT_NEAR(FractionOf(dial->GetValue()), 0.5, 1e-6);
    EXPECT_NEAR(FractionOf(HostValue()), 0.5, 1e-6);
    EXPECT_FALSE(dial->IsHighlighted());
    // Far down: the minimum, not beyond it.
    m_root->MouseDown(Press(20, 30, {{20, 30 + 4 * CPictDialControlEditor::c_dragTravel}}));
    EXPECT_EQ(HostValue(), INT32_MIN);
    EXPECT_EQ(dial->GetFrameIndex(), 0);
    // Far up: the maximum.
    m_root->MouseDown(Press(20, 30, {{20, 30 - 4 * CPictDialControlEditor::c_dragTravel}}));
    EXPECT_EQ(HostValue(), INT32_MAX);
    EXPECT_EQ(dial->GetFrameIndex(), 30);
}
