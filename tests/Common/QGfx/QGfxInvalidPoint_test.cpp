/*
 * Checks that the invalid-point constant holds NaN in both coordinates and that one NaN coordinate
 * is enough to make a point invalid, while zero, negative and very large finite values stay valid.
 */
#include "Common/QGfx/QGfxInvalidPoint.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(QGfxInvalidPoint, BothCoordinatesAreQuietNan)
{
    EXPECT_TRUE(std::isnan(c_invalidPoint.x));
    EXPECT_TRUE(std::isnan(c_invalidPoint.y));
    EXPECT_FALSE(c_invalidPoint.x == c_invalidPoint.x) << "the self-comparison test";
    EXPECT_FALSE(c_invalidPoint == c_invalidPoint);

    const float nan = c_invalidPoint.x;
    struct Case
    {
        QGfxPointF point;
        bool valid;
    };
    const Case cases[] = {
        {c_invalidPoint, false}, {{nan, 1.0f}, false}, {{1.0f, nan}, false},
        {{0.0f, 0.0f}, true},    {{-5.5f, 1e30f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QGfxIsValidPoint(c.point), c.valid) << c.point.x << "," << c.point.y;
}
