// The hover view: where children are placed, how it grows for a child that
// does not fit, and the fades of its children on enter and leave, checked on
// the pixels of a small surface on a stepped clock.
#include "Common/QGfxViews/QGfxHover.h"

#include "../QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/QGfxFrame.h"
#include "ViewTreePicture.h"

#include <gtest/gtest.h>

namespace
{
// A white square child, so its alpha shows directly in the pixels.
QGfxFrame* WhiteSquare()
{
    // Radius 0 keeps the corners filled, and white over black turns an alpha of 0.5 into a level
    // of about 128.
    return new QGfxFrame(QAttributes(a_backgroundColor.WithColour(QGfxColor(1, 1, 1, 1)), a_cornerRadius.WithInteger(0)));
}

// Tests place white squares in the hover view, send enter and leave, step the clock and read the
// result either as grey levels or as stored alphas. Index 0 of a stored value is what is drawn
// now, index 1 its target. As a fade starts its clock at its first tick, each one is given a tick
// to start before its progress is measured.
class HoverTest : public ::testing::Test
{
protected:
    // A 40 x 40 hover view at (20, 20).
    void SetUp() override { canvas.Root().AddChild(QGfxRectF(20, 20, 60, 60), hover); }

    // The grey level of the canvas pixel at (x, y).
    int Level(int i_x, int i_y)
    {
        // Painting afresh on each call shows the state after the latest tick without moving the
        // clock. Green alone is enough because the squares are white.
        picture.Paint(&canvas.Root());
        return picture.Green(i_x, i_y);
    }

    FakeViewCanvas canvas;
    QGfxHover* hover = new QGfxHover(QAttributes());
    QGfxCanvasEvent event;
    ViewTreePicture picture{100, 100};
};

TEST_F(HoverTest, ChildrenAreCentredOrFillTheAreaLessABorder)
{
    QGfxView* small = WhiteSquare();
    hover->AddHoverChild(15, 15, small);
    // (40 - 15) / 2 = 12.5 on both axes. The target drops the half and keeps the size, so the two
    // frames differ by half a pixel.
    EXPECT_EQ(small->GetFrame(0), QGfxRectF(12.5f, 12.5f, 27.5f, 27.5f)) << "centred";
    EXPECT_EQ(small->GetFrame(1), QGfxRectF(12, 12, 27, 27)) << "the target origin is whole pixels";
    EXPECT_EQ(hover->GetSize(1), QGfxSizeF(40, 40)) << "a child that fits changes nothing";

    QGfxView* wide = WhiteSquare();
    hover->AddHoverChild(30, 13, wide);
    EXPECT_EQ(wide->GetFrame(0), QGfxRectF(5, 13.5f, 35, 26.5f));

    QGfxView* full = WhiteSquare();
    hover->AddHoverChild(full);
    EXPECT_EQ(full->GetFrame(0), QGfxRectF(1, 1, 39, 39));

    QGfxView* placed = WhiteSquare();
    hover->AddHoverChildAt(3, 4, 10, 5, placed);
    // The arguments are x, y, width and height, so the right edge is 3 + 10 = 13 and the bottom 4
    // + 5 = 9.
    EXPECT_EQ(placed->GetFrame(0), QGfxRectF(3, 4, 13, 9));

    // The list keeps the order of adding. The outer parentheses stop the macro from splitting the
    // braced list at its commas.
    EXPECT_EQ(hover->GetHoverChildren(), (std::vector<QGfxView*>{small, wide, full, placed}));
    EXPECT_EQ(hover->GetChildren(), hover->GetHoverChildren()) << "they are children of the tree too";
}

TEST_F(HoverTest, NullChildrenAreIgnored)
{
    hover->AddHoverChild(nullptr);
    hover->AddHoverChild(10, 10, nullptr);
    hover->AddHoverChildAt(0, 0, 10, 10, nullptr);
    EXPECT_TRUE(hover->GetHoverChildren().empty());
    EXPECT_TRUE(hover->GetChildren().empty());
    // With no children stored, entering has nothing to fade and must start no transition.
    hover->OnMouseEnter(event);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
}

TEST_F(HoverTest, TheAreaGrowsToHoldAChildThatDoesNotFit)
{
    QGfxView* child = WhiteSquare();
    hover->AddHoverChild(50, 20, child);
    // Each axis grows on its own: 50 does not fit in 40, so the width becomes 50 + 2, while 20
    // fits and the height stays 40.
    EXPECT_EQ(hover->GetSize(1), QGfxSizeF(52, 40)) << "room for the child and a border of 1";
    EXPECT_EQ(hover->GetFrame(1).Origin(), QGfxPointF(20, 20)) << "the top-left corner stays";
    EXPECT_EQ(child->GetFrame(0), QGfxRectF(1, 10, 51, 30)) << "centred in the grown area";

    QGfxView* square = WhiteSquare();
    hover->AddHoverChild(40, 40, square);
    // The 40 wide square fits in the 52 reached before, so only the height grows, to 40 + 2.
    EXPECT_EQ(hover->GetSize(1), QGfxSizeF(52, 42)) << "a child as large as the area does not fit either";
}

TEST_F(HoverTest, ChildrenFadeInOnEnterAndOutOnLeave)
{
    hover->AddHoverChild(15, 15, WhiteSquare());
    // The child sits at canvas (32..47, 32..47); the hover view itself draws nothing.
    EXPECT_EQ(canvas.TickAt(0), 0);
    EXPECT_EQ(Level(40, 40), 0) << "hidden until the mouse enters";
    EXPECT_EQ(Level(22, 22), 0);

    hover->OnMouseEnter(event);
    canvas.TickAt(100);
    EXPECT_EQ(Level(40, 40), 0) << "the fade starts at its first tick";
    canvas.TickAt(175);
    // 75 of 150 ms gives alpha 0.5, and 255 / 2 is 127.5, hence the tolerance of 1.
    EXPECT_NEAR(Level(40, 40), 128, 1) << "half way through 0.15 s";
    EXPECT_EQ(canvas.TickAt(249), 1);
    EXPECT_EQ(canvas.TickAt(250), 0);
    EXPECT_EQ(Level(40, 40), 255);
    EXPECT_EQ(Level(22, 22), 0) << "outside the child";

    hover->OnMouseLeave(event);
    canvas.TickAt(300);
    canvas.TickAt(375);
    // 75 of 300 ms leaves alpha 0.75, and 255 x 0.75 is about 191.
    EXPECT_NEAR(Level(40, 40), 191, 1) << "a quarter through 0.3 s";
    canvas.TickAt(450);
    EXPECT_NEAR(Level(40, 40), 128, 1);
    EXPECT_EQ(canvas.TickAt(599), 1);
    EXPECT_EQ(canvas.TickAt(600), 0);
    EXPECT_EQ(Level(40, 40), 0);
}

TEST_F(HoverTest, LeavingDuringTheFadeInFadesEveryChildOut)
{
    QGfxView* children[3] = {WhiteSquare(), WhiteSquare(), WhiteSquare()};
    hover->AddHoverChildAt(2, 2, 10, 10, children[0]);
    hover->AddHoverChildAt(15, 2, 10, 10, children[1]);
    hover->AddHoverChildAt(28, 2, 10, 10, children[2]);
    canvas.TickAt(0);

    hover->OnMouseEnter(event);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 3u) << "one fade-in per child";
    canvas.TickAt(100);
    canvas.TickAt(175);
    for (QGfxView* child : children)
        EXPECT_NEAR(child->GetStoredAlpha(0), 0.5f, 1e-5f);

    hover->OnMouseLeave(event);
    // The fade-ins are only 75 ms into their 150, so the three of them are still held next to the
    // three new fade-outs.
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 6u) << "one fade-out per child";
    for (QGfxView* child : children)
        EXPECT_EQ(child->GetStoredAlpha(1), 0.0f);
    uint64_t now = 180;
    // The fade-outs start at 180 and end at 480, which steps of 5 hit exactly. The older fade-ins
    // are over by 250 and must not leave any child visible.
    while (canvas.TickAt(now) != 0 && now < 2000)
        now += 5;
    EXPECT_EQ(now, 480u) << "the fade-outs run 0.3 s from their first tick";
    for (QGfxView* child : children)
        EXPECT_EQ(child->GetStoredAlpha(0), 0.0f);
    EXPECT_EQ(Level(7, 27), 0);
}

TEST_F(HoverTest, AChildAddedWhileTheMouseIsInsideStaysHiddenUntilTheNextEnter)
{
    hover->AddHoverChildAt(2, 2, 10, 10, WhiteSquare());
    hover->OnMouseEnter(event);
    canvas.TickAt(0);
    canvas.TickAt(150);
    QGfxView* late = WhiteSquare();
    // The enter has already been handled, so this child gets no fade-in and keeps the hidden state
    // it was given when added.
    hover->AddHoverChildAt(20, 20, 10, 10, late);
    canvas.TickAt(160);
    canvas.TickAt(400);
    EXPECT_EQ(Level(45, 45), 0);
    EXPECT_EQ(Level(27, 27), 255);

    hover->OnMouseLeave(event);
    canvas.TickAt(500);
    // The full 0.3 s fade-out is run before entering again, so the late child's first fade-in
    // starts from a settled state.
    canvas.TickAt(800);
    hover->OnMouseEnter(event);
    canvas.TickAt(900);
    canvas.TickAt(1050);
    EXPECT_EQ(Level(45, 45), 255);
}

TEST_F(HoverTest, AChildRemovedFromTheTreeIsNoLongerFaded)
{
    QGfxView* kept = WhiteSquare();
    QGfxView* removed = WhiteSquare();
    hover->AddHoverChildAt(2, 2, 10, 10, kept);
    hover->AddHoverChildAt(20, 20, 10, 10, removed);
    canvas.TickAt(0);
    // RemoveView hands the child back to the caller, which deletes it here. The hover view must
    // forget the pointer too, or the next enter would fade a deleted view.
    delete hover->RemoveView(removed);
    hover->OnMouseEnter(event);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 1u);
    EXPECT_EQ(hover->GetHoverChildren(), (std::vector<QGfxView*>{kept}));
}

TEST(HoverOffCanvasTest, ChildrenShowAndHideAtOnce)
{
    QGfxHover hover{QAttributes()};
    // There is no parent to give the view a size, and the child added next is fitted to the area,
    // so the size has to come first.
    hover.SetSize(40, 40);
    QGfxView* child = WhiteSquare();
    hover.AddHoverChild(child);
    EXPECT_EQ(child->GetStoredAlpha(0), 0.0f);
    QGfxCanvasEvent event;
    hover.OnMouseEnter(event);
    EXPECT_EQ(child->GetStoredAlpha(0), 1.0f);
    EXPECT_EQ(child->GetStoredAlpha(1), 1.0f);
    hover.OnMouseLeave(event);
    EXPECT_EQ(child->GetStoredAlpha(0), 0.0f);
}
} // namespace
