// A range of sample positions animated on a stepped clock: each end moves by
// its rounded share of the change, the target is set when the animation
// begins, an equal range starts nothing, and off a canvas both values jump.
#include "PQM/Source/Waveform/QGfxAnimatorT_ZebDataBounds.h"
#include "tests/Common/QGfx/FakeViewCanvas.h"

#include <gtest/gtest.h>

namespace
{

struct BoundsAnimation : ::testing::Test
{
    FakeViewCanvas canvas;
    QGfxView* view = canvas.Root().AddChild(QGfxRectF(0, 0, 100, 50), new QGfxView(QAttributes()));
    QGfxAnimatedValue<ZebDataBounds> region{view, ZebDataBounds{0, 1000}};
};

TEST_F(BoundsAnimation, EndsMoveByTheirRoundedShareAndLandOnTheTarget)
{
    QGfxAnimatorT<ZebDataBounds>::Animate(region, ZebDataBounds{-3, 4001}, 1.0f, 0);
    EXPECT_EQ(region.Get(1), (ZebDataBounds{-3, 4001}));
    EXPECT_EQ(region.Get(0), (ZebDataBounds{0, 1000}));
    EXPECT_EQ(canvas.TickAt(0), 1);  // the start: progress 0
    EXPECT_EQ(region.Get(0), (ZebDataBounds{0, 1000}));
    canvas.TickAt(500);
    // Changes -3 and 3001 at progress 0.5: trunc(-1.5 + 0.5) = -1 and trunc(1500.5 + 0.5) = 1501.
    EXPECT_EQ(region.Get(0), (ZebDataBounds{-1, 2501}));
    EXPECT_EQ(canvas.TickAt(1000), 0);
    EXPECT_EQ(region.Get(0), (ZebDataBounds{-3, 4001}));
    EXPECT_EQ(region.GetRunning(), 0);
}

TEST_F(BoundsAnimation, ZeroDurationJumpsAtTheNextTickAndAnEqualRangeStartsNothing)
{
    QGfxAnimatorT<ZebDataBounds>::Animate(region, ZebDataBounds{44000, 45000}, 0.0f, 0);
    EXPECT_EQ(region.Get(0), (ZebDataBounds{0, 1000}));
    EXPECT_EQ(canvas.TickAt(0), 0);
    EXPECT_EQ(region.Get(0), (ZebDataBounds{44000, 45000}));

    QGfxAnimatorT<ZebDataBounds>::Animate(region, ZebDataBounds{44000, 45000}, 0.5f, 1);
    EXPECT_EQ(canvas.TickAt(10), 0) << "declined at once";
}

TEST_F(BoundsAnimation, OffACanvasBothValuesTakeTheRangeAtOnce)
{
    QGfxView detached(QAttributes{});
    QGfxAnimatedValue<ZebDataBounds> loose(&detached, ZebDataBounds{5, 6});
    QGfxAnimatorT<ZebDataBounds>::Animate(loose, ZebDataBounds{-10, 10}, 1.0f, 0);
    EXPECT_EQ(loose.Get(0), (ZebDataBounds{-10, 10}));
    EXPECT_EQ(loose.Get(1), (ZebDataBounds{-10, 10}));
}

} // namespace
