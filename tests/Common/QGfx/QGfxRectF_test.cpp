/*
 * Pins the rectangle's memory layout, its equality, and its union and intersection. Edges that
 * merely touch count as no overlap, in Intersects as well as in Intersect. Union treats an empty
 * rectangle like any other, so its position still stretches the result. Union and Intersect both
 * change the rectangle they are called on, and a failed Intersect leaves it as it was.
 */
#include "Common/QGfx/QGfxRectF.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float c_nan = std::numeric_limits<float>::quiet_NaN();

void ExpectRect(const QGfxRectF& i_rect, float i_l, float i_t, float i_r, float i_b)
{
    EXPECT_FLOAT_EQ(i_rect.left, i_l);
    EXPECT_FLOAT_EQ(i_rect.top, i_t);
    EXPECT_FLOAT_EQ(i_rect.right, i_r);
    EXPECT_FLOAT_EQ(i_rect.bottom, i_b);
}
} // namespace

TEST(QGfxRectF, LayoutIsFourFloatsInOrder)
{
    QGfxRectF r(1, 2, 3, 4);
    // Reading the object as an array works only while it is four packed floats with nothing before
    // or between them.
    const float* members = reinterpret_cast<const float*>(&r);
    EXPECT_EQ(members[0], 1.0f);
    EXPECT_EQ(members[1], 2.0f);
    EXPECT_EQ(members[2], 3.0f);
    EXPECT_EQ(members[3], 4.0f);
    EXPECT_FLOAT_EQ(r.Width(), 2.0f);
    EXPECT_FLOAT_EQ(r.Height(), 2.0f);
}

TEST(QGfxRectF, NanMemberIsUnequalToItself)
{
    for (int member = 0; member < 4; ++member)
    {
        QGfxRectF r(1, 2, 3, 4);
        reinterpret_cast<float*>(&r)[member] = c_nan;
        EXPECT_FALSE(r == r) << member;
        EXPECT_TRUE(r != r) << member;
    }
    EXPECT_TRUE(QGfxRectF(1, 2, 3, 4) == QGfxRectF(1, 2, 3, 4));
    EXPECT_TRUE(QGfxRectF(1, 2, 3, 4) != QGfxRectF(1, 2, 3, 5));
}

TEST(QGfxRectF, UnionDoesNotSkipEmptyRectangles)
{
    QGfxRectF r(0, 0, 0, 0);
    QGfxRectF& same = r.Union(QGfxRectF(10, 10, 20, 20));
    EXPECT_EQ(&same, &r);
    // The empty rectangle at the origin pulls left and top to 0; skipping it would give 10, 10,
    // 20, 20.
    ExpectRect(r, 0, 0, 20, 20);

    QGfxRectF a(5, 5, 8, 8);
    a.Union(QGfxRectF(-2, 6, 7, 30));
    ExpectRect(a, -2, 5, 8, 30);
}

TEST(QGfxRectF, TouchingRectanglesDoNotIntersect)
{
    struct Case
    {
        QGfxRectF other;
        bool intersects;
    };
    const QGfxRectF base(0, 0, 10, 10);
    const Case cases[] = {
        {{10, 0, 20, 10}, false},  // touches the right edge
        {{-10, 0, 0, 10}, false},  // touches the left edge
        {{0, 10, 10, 20}, false},  // touches the bottom edge
        {{0, -10, 10, 0}, false},  // touches the top edge
        {{9.5f, 9.5f, 11, 11}, true},
        {{2, 2, 3, 3}, true},      // inside
        {{-5, -5, 15, 15}, true},  // around
        {{20, 20, 30, 30}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(base.Intersects(c.other), c.intersects) << c.other.left << "," << c.other.top;
        // Asked the other way round too, since the answer must not depend on the order.
        EXPECT_EQ(c.other.Intersects(base), c.intersects);
    }
}

TEST(QGfxRectF, IntersectReplacesByCommonPartOrLeavesUnchanged)
{
    QGfxRectF r(0, 0, 10, 10);
    EXPECT_FALSE(r.Intersect(QGfxRectF(10, 0, 20, 10)));
    ExpectRect(r, 0, 0, 10, 10);

    EXPECT_TRUE(r.Intersect(QGfxRectF(5, -5, 15, 5)));
    // The larger left and top and the smaller right and bottom win: left is max(0, 5) = 5 and
    // bottom is min(10, 5) = 5.
    ExpectRect(r, 5, 0, 10, 5);
}
