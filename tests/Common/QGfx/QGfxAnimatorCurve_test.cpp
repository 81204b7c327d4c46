// The shared curves against the table's listed entries and an independent
// evaluation of the normalised 1 - e^(-7.25 t).
#include "Common/QGfx/QGfxAnimator.h"
#include "Common/QGfx/QGfxAnimatorCurve_1MinusExp.h"
#include "Common/QGfx/QGfxAnimatorCurve_Linear.h"
#include "Common/QGfx/QGfxAnimator_FadeIn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(QGfxAnimatorCurve, TableHoldsTheListedEntries)
{
    const QGfxAnimatorCurve_1MinusExp curve;
    // Entries 64 and 128 are listed with six decimals and carry a 1e-6 tolerance; the others fall
    // back to the default 1e-7.
    const struct
    {
        int index;
        double value;
        double tolerance = 1e-7;
    } entries[] = {{0, 0.0},          {1, 0.0070670},    {2, 0.0140840},    {10, 0.0684656},
                   {64, 0.364902, 1e-6},    {100, 0.5080771},  {128, 0.596745, 1e-6},   {256, 0.8376384},
                   {511, 0.9739480},  {512, 0.9741370},  {767, 0.9963496},  {1000, 0.9998742},
                   {1022, 0.9999950}};
    for (const auto& entry : entries)
        EXPECT_NEAR(curve.Entry(entry.index), entry.value, entry.tolerance) << entry.index;
    EXPECT_EQ(curve.Entry(0), 0.0f);
    EXPECT_EQ(curve.Entry(1023), 1.0f) << "exactly, thanks to the float scale";
}

TEST(QGfxAnimatorCurve, EveryEntryFollowsTheNormalisedExponentialAndRises)
{
    const QGfxAnimatorCurve_1MinusExp curve;
    // Dividing by this norm, about 0.99929, stretches the curve so that the last entry reaches 1.
    // Entry 1 works out as (1 - e^(-7.25/1023)) / norm = 0.0070670.
    const double norm = 1.0 - std::exp(-7.25);
    for (int i = 0; i < QGfxAnimatorCurve::c_entries; ++i)
    {
        const double exact = (1.0 - std::exp(-7.25 * i / 1023.0)) / norm;
        EXPECT_NEAR(curve.Entry(i), exact, 1e-7) << i;
        // The rise is smallest at the end, about 5e-6 between entries 1022 and 1023, which is
        // still far above float spacing near 1, so a strict comparison holds.
        if (i > 0)
        {
            EXPECT_GT(curve.Entry(i), curve.Entry(i - 1)) << i;
        }
    }
}

TEST(QGfxAnimatorCurve, MapInterpolatesClampsAboveAndExtendsBelow)
{
    const IQGfxAnimatorCurve& curve = g_oneMinusExpCurve;
    // Arguments are scaled by 1023 and interpolated: 0.5 lands at 511.5, midway between 0.9739480
    // and 0.9741370, giving 0.9740425. Below zero the first segment is extended: -1.023 *
    // 0.0070670 = -0.0072295.
    const struct
    {
        float t;
        double value;
    } cases[] = {{0.0f, 0.0},         {0.5f, 0.9740425},  {0.1f, 0.5160394},  {0.9f, 0.9992433},
                 {1022.0f / 1023.0f, 0.9999950},          {0.9995f, 0.9999974}, {-0.001f, -0.0072295},
                 {0.25f, 0.837},      {1.0f, 1.0},        {1.5f, 1.0}};
    // The value 0.837 is given to three decimals only and doubles as the marker for the looser
    // tolerance, so editing that literal also changes how it is compared.
    for (const auto& c : cases)
        EXPECT_NEAR(curve.Map(c.t), c.value, c.value == 0.837 ? 1e-3 : 1e-7) << c.t;
    EXPECT_EQ(curve.Map(1.0f), 1.0f);
    EXPECT_EQ(curve.Map(1.5f), 1.0f);
    EXPECT_EQ(curve.Map(1e30f), 1.0f);
    // NaN is unequal even to itself, so the result needs isnan rather than an equality check.
    EXPECT_TRUE(std::isnan(curve.Map(NAN)));
    EXPECT_TRUE(std::isfinite(curve.Map(-1e30f)));
}

TEST(QGfxAnimatorCurve, LinearPassesEveryArgument)
{
    for (const float t : {-3.0f, 0.0f, 0.3f, 1.0f, 7.5f})
        EXPECT_EQ(g_linearCurve.Map(t), t);
}

TEST(QGfxAnimatorCurve, OnlyKindOneSelectsTheEaseOutCurve)
{
    // Addresses are compared because animators refer to the shared curve objects, not to curves of
    // their own.
    EXPECT_EQ(&QGfxAnimator_FadeIn(1.0f, 1).GetCurve(), &g_oneMinusExpCurve);
    for (const int kind : {0, 2, -1, 99})
        EXPECT_EQ(&QGfxAnimator_FadeIn(1.0f, kind).GetCurve(), &g_linearCurve) << kind;
}

TEST(QGfxAnimatorCurve, DurationGivesTheStepPerMillisecond)
{
    EXPECT_DOUBLE_EQ(QGfxAnimator_FadeIn(0.5f, 0).GetStepPerMillisecond(), 1.0 / 500.0);
    // A duration of zero or less has no usable reciprocal, so a fixed step stands in for it.
    EXPECT_EQ(QGfxAnimator_FadeIn(0.0f, 0).GetStepPerMillisecond(), QGfxAnimator::c_immediate);
    EXPECT_EQ(QGfxAnimator_FadeIn(-1.0f, 0).GetStepPerMillisecond(), QGfxAnimator::c_immediate);
}
} // namespace
