// The highlight level on a stepped clock: rest level from the attributes,
// the enter, leave, press, release and focus-loss transitions, overlapping
// transitions, and a view off the canvas.
#include "Common/QGfxViews/QGfxHighlighter.h"

#include "../QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Tests feed mouse and focus calls straight to a view on a fake canvas, then move the clock by
// hand with TickAt. A transition takes its start time from the first tick after the call, so each
// timing check needs one tick to start it and later ones to measure it. GetLevel(0) is the level
// drawn now and GetLevel(1) the target.
class HighlighterTest : public ::testing::Test
{
protected:
    QGfxHighlighter* Add(const QAttributes& i_attributes = QAttributes())
    {
        auto* view = new QGfxHighlighter(i_attributes);
        canvas.Root().AddChild(QGfxRectF(10, 10, 60, 30), view);
        return view;
    }

    FakeViewCanvas canvas;
    QGfxCanvasEvent event;
};

TEST_F(HighlighterTest, WithoutARestLevelAttachingStartsNothing)
{
    QGfxHighlighter* view = Add();
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u) << "the zero-time move to 0.65 is declined";
    EXPECT_EQ(view->GetLevel(0), 0.65f);
    EXPECT_EQ(view->GetLevel(1), 0.65f);
    // TickAt answers 0 once nothing is running any more, which the tests use to find the exact end
    // of a transition.
    EXPECT_EQ(canvas.TickAt(0), 0);
    EXPECT_EQ(view->GetLevel(0), 0.65f);
}

TEST_F(HighlighterTest, RestLevelFromTheAttributeThenEnterAndLeave)
{
    QGfxHighlighter* view = Add(a_highlightOff.WithNumber(0.3));
    EXPECT_EQ(view->GetRestLevel(), 0.3f);
    EXPECT_EQ(view->GetLevel(1), 0.3f) << "the target jumps at once";
    EXPECT_EQ(view->GetLevel(0), 0.65f) << "the drawn level follows at the next tick";
    // The move to the rest level takes no time, so its first tick also finishes it.
    EXPECT_EQ(canvas.TickAt(0), 0);
    EXPECT_EQ(view->GetLevel(0), 0.3f);

    view->OnMouseEnter(event);
    EXPECT_EQ(view->GetLevel(1), 1.0f);
    canvas.TickAt(100);
    EXPECT_EQ(view->GetLevel(0), 0.3f);
    canvas.TickAt(155);
    // 55 of 110 ms from 0.3 towards 1.0: 0.3 + 0.7 / 2 = 0.65.
    EXPECT_NEAR(view->GetLevel(0), 0.65f, 1e-5f) << "half way through 0.11 s";
    EXPECT_EQ(canvas.TickAt(210), 0);
    EXPECT_EQ(view->GetLevel(0), 1.0f);

    view->OnMouseLeave(event);
    canvas.TickAt(300);
    canvas.TickAt(345);
    EXPECT_NEAR(view->GetLevel(0), 0.65f, 1e-5f) << "half way through 0.09 s";
    EXPECT_EQ(canvas.TickAt(389), 1) << "not yet over";
    EXPECT_EQ(canvas.TickAt(390), 0);
    EXPECT_EQ(view->GetLevel(0), 0.3f);
}

TEST_F(HighlighterTest, EnterAndLeaveWithinOneTransitionSettleExactlyOnTheRestLevel)
{
    QGfxHighlighter* view = Add(a_highlightOff.WithNumber(0.2));
    canvas.TickAt(0);
    view->OnMouseEnter(event);
    canvas.TickAt(10);
    canvas.TickAt(30);
    // The enter began at 10 and needs until 120, so the leave starts while it is still running and
    // both act on the same level.
    view->OnMouseLeave(event);
    EXPECT_EQ(view->GetLevel(1), 0.2f);
    uint64_t now = 40;
    // The leave starts at 40 and is due at 130; steps of 7 first pass that at 131. The limit of
    // 1000 keeps a transition that never ends from hanging the test.
    while (canvas.TickAt(now) != 0 && now < 1000)
        now += 7;
    EXPECT_EQ(view->GetLevel(0), 0.2f);
    EXPECT_GE(now, 130u) << "the leave runs its whole 0.09 s";
}

TEST_F(HighlighterTest, PressReleaseAndFocusLoss)
{
    QGfxHighlighter* view = Add(a_highlightOff.WithNumber(0.5));
    canvas.TickAt(0);

    // This call stands for the press: besides answering, it starts the 0.05 s move to full level.
    EXPECT_FALSE(view->AcceptsClickAt(event)) << "answers the conditional-click flag, off by default";
    EXPECT_EQ(view->GetLevel(1), 1.0f);
    canvas.TickAt(100);
    canvas.TickAt(125);
    // 25 of 50 ms from 0.5 towards 1.0 gives 0.75.
    EXPECT_NEAR(view->GetLevel(0), 0.75f, 1e-5f) << "half way through 0.05 s";
    EXPECT_EQ(canvas.TickAt(150), 0);
    EXPECT_EQ(view->GetLevel(0), 1.0f);

    view->OnMouseUp(event);
    EXPECT_EQ(view->GetLevel(1), 0.5f);
    canvas.TickAt(200);
    EXPECT_EQ(canvas.TickAt(289), 1);
    EXPECT_EQ(canvas.TickAt(290), 0) << "release takes 0.09 s";
    EXPECT_EQ(view->GetLevel(0), 0.5f);

    view->OnMouseEnter(event);
    canvas.TickAt(300);
    // The enter is run to its end, 110 ms after its first tick, so that the focus loss starts from
    // a settled level of 1.0.
    canvas.TickAt(410);
    view->OnFocusLost();
    canvas.TickAt(500);
    EXPECT_EQ(canvas.TickAt(549), 1);
    EXPECT_EQ(canvas.TickAt(550), 0) << "focus loss takes 0.05 s";
    EXPECT_EQ(view->GetLevel(0), 0.5f);
}

TEST_F(HighlighterTest, TheLevelRedrawsTheViewAsItMoves)
{
    QGfxHighlighter* view = Add();
    view->OnMouseEnter(event);
    canvas.TickAt(0);
    // Clearing after the starting tick leaves only what the tick at 50 invalidates, in the middle
    // of the move.
    canvas.invalidated.clear();
    canvas.TickAt(50);
    EXPECT_NE(std::find(canvas.invalidated.begin(), canvas.invalidated.end(), view), canvas.invalidated.end());
}

TEST(HighlighterOffCanvasTest, TransitionsTakeEffectAtOnce)
{
    QGfxHighlighter view{QAttributes(a_highlightOff.WithNumber(0.4))};
    QGfxCanvasEvent event;
    view.OnMouseEnter(event);
    EXPECT_EQ(view.GetLevel(0), 1.0f);
    view.OnMouseLeave(event);
    EXPECT_EQ(view.GetLevel(0), 0.65f) << "not yet applied: the rest level is still the default";
    // Off the canvas nothing has applied the constructor's attributes, and once applied the level
    // jumps without a tick.
    view.ApplyAttributes(view.GetAttributes());
    EXPECT_EQ(view.GetLevel(0), 0.4f);
}
} // namespace
