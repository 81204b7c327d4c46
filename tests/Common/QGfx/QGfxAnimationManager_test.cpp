// Fades, moves, resizes, chains and value animations on a stepped
// millisecond clock, through the manager of a stand-in canvas.
#include "Common/QGfx/QGfxAnimationManager.h"

#include "Common/QGfx/QGfxAnimator_CanvasLocation.h"
#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"
#include "Common/QGfx/QGfxAnimator_Position.h"
#include "Common/QGfx/QGfxAnimator_Trigger.h"
#include "Common/QGfx/QGfxAnimatorT.h"
#include "FakeViewCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test gets a canvas of its own with the clock at 0 and an empty root. Views made by AddView
// belong to that root's tree unless a test removes them, and animators are handed over to the
// manager when they are started.
class AnimationTest : public ::testing::Test
{
protected:
    // Tests that expect "nothing to change" rely on this default frame of 100 by 50 at the origin.
    QGfxView* AddView(const QGfxRectF& i_frame = QGfxRectF(0, 0, 100, 50))
    {
        return canvas.Root().AddChild(i_frame, new QGfxView(QAttributes()));
    }

    // Ticks every i_period ms from i_from until the manager holds nothing;
    // answers the time of the tick that emptied it.
    uint64_t RunUntilIdle(uint64_t i_from, uint64_t i_period, uint64_t i_limit = 10000)
    {
        for (uint64_t now = i_from; now <= i_limit; now += i_period)
        {
            if (canvas.TickAt(now) == 0)
                return now;
        }
        return UINT64_MAX;
    }

    FakeViewCanvas canvas;
};

TEST_F(AnimationTest, NoAnimatorsTickToZero)
{
    EXPECT_EQ(canvas.TickAt(0), 0);
    EXPECT_TRUE(canvas.invalidated.empty());
}

TEST_F(AnimationTest, FadeMoveAndResizeReachTheirTargetOnTheTickAfterTheirDuration)
{
    // Each starts at time 0, with ticks every 10 ms; the first tick records
    // the start and the one at the duration ends the run exactly.
    const float durations[] = {0.1f, 0.2f, 0.3f, 0.25f};
    for (const float seconds : durations)
    {
        // The product can land just below a whole number in float, and a plain cast would then
        // lose a millisecond; adding 0.5 rounds it instead.
        const auto ms = static_cast<uint64_t>(seconds * 1000.0f + 0.5f);
        // Kind 0 is a fade, 1 a move that keeps the size, 2 a resize that keeps the origin.
        for (int kind = 0; kind < 3; ++kind)
        {
            FakeViewCanvas local;
            QGfxView* view = local.Root().AddChild(QGfxRectF(0, 0, 100, 50), new QGfxView(QAttributes()));
            const QGfxRectF start = view->GetFrame(0);
            QGfxRectF goal = start;
            if (kind == 0)
            {
                // Both alphas go to 0 to give the fade a distance to cover; a view whose target is
                // already 1 would decline it.
                view->SetAlpha(0.0f, 0);
                view->SetAlpha(0.0f, 1);
                view->Show(seconds);
            }
            else
            {
                goal = kind == 1 ? QGfxRectF(40, 30, 140, 80) : QGfxRectF(0, 0, 300, 200);
                view->AnimateFrame(goal, seconds);
            }
            // The target frame is in place before the first tick; only the current frame takes
            // time.
            EXPECT_EQ(view->GetFrame(1), goal);
            uint64_t finishedAt = UINT64_MAX;
            // The durations are all multiples of 10 ms, so a tick falls exactly on each end and
            // finishedAt can be compared for equality.
            for (uint64_t now = 0; now <= 1000; now += 10)
            {
                if (local.TickAt(now) == 0)
                {
                    finishedAt = now;
                    break;
                }
                if (now == 0)
                {
                    EXPECT_EQ(view->GetStoredAlpha(0), kind == 0 ? 0.0f : 1.0f) << "progress 0 at the first tick";
                    EXPECT_EQ(view->GetFrame(0), start);
                }
            }
            EXPECT_EQ(finishedAt, ms) << seconds << " s, kind " << kind;
            EXPECT_EQ(view->GetStoredAlpha(0), 1.0f);
            // Exact equality holds because a finished run settles on its target instead of keeping
            // the sum of its steps.
            EXPECT_EQ(view->GetFrame(0), goal);
        }
    }
}

TEST_F(AnimationTest, AStartAtTimeZeroIsNotTakenForNotStarted)
{
    // The clock stays at 0 for several ticks: the animator starts once and
    // then finishes when the clock reaches its duration.
    auto* holderView = AddView();
    // The holder view leads the value to the canvas's manager; without one the animation would not
    // be stepped at all.
    QGfxAnimatedValue<float> value(holderView);
    QGfxAnimatorT<float>::Animate(value, 1.0f, 0.1f, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(canvas.TickAt(0), 1);
    // GetRunning counts the animations that have started and not finished, so a fresh start on
    // each of the three ticks would show up here as 3.
    EXPECT_EQ(value.GetRunning(), 1) << "started once";
    EXPECT_EQ(canvas.TickAt(50), 1);
    EXPECT_FLOAT_EQ(value.Get(0), 0.5f);
    EXPECT_EQ(canvas.TickAt(100), 0);
    EXPECT_EQ(value.Get(0), 1.0f);
    EXPECT_EQ(value.GetRunning(), 0);
}

TEST_F(AnimationTest, ImmediateFadeFinishesInTheNextTickAndSnaps)
{
    QGfxView* view = AddView();
    // Hide without a duration still goes through the manager: the current alpha changes in the
    // next tick, not in this call.
    view->Hide();
    // Adding the view has already logged it, so the log is emptied to make the later search prove
    // a redraw asked for by the fade.
    canvas.invalidated.clear();
    EXPECT_EQ(canvas.TickAt(5), 0);
    EXPECT_EQ(view->GetStoredAlpha(0), 0.0f);
    EXPECT_NE(std::find(canvas.invalidated.begin(), canvas.invalidated.end(), view), canvas.invalidated.end());
}

TEST_F(AnimationTest, FadeMovesTheStoredAlphaEvenOnADimmedView)
{
    QGfxView* view = AddView();
    view->SetAlpha(0.0f, 0);
    view->SetAlpha(0.0f, 1);
    // Disabling the view puts a factor of 0.4 on the alpha it reports but leaves the stored one
    // alone. At 25 of 100 ms the stored alpha is 0.25 and GetAlpha gives 0.25 * 0.4 = 0.1.
    view->SetEnabled(false, 0.4f);
    view->Show(0.1f);
    canvas.TickAt(0);
    canvas.TickAt(25);
    EXPECT_FLOAT_EQ(view->GetStoredAlpha(0), 0.25f);
    EXPECT_FLOAT_EQ(view->GetAlpha(0), 0.1f);
    canvas.TickAt(50);
    EXPECT_FLOAT_EQ(view->GetStoredAlpha(0), 0.5f);
}

TEST_F(AnimationTest, NothingToChangeIsDeclinedAtOnce)
{
    QGfxView* view = AddView();
    // The view is already at alpha 1. StartAnimator still answers true for a declined animator, so
    // the held count is what shows that nothing was kept.
    EXPECT_TRUE(view->StartAnimator(new QGfxAnimator_FadeIn(0.2f, 0)));
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
    view->AnimateFrame(view->GetFrame(1), 0.2f);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
    view->SetSize(100, 50);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
    view->MoveTo(QGfxPointF(0, 0));
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
}

TEST_F(AnimationTest, ChainedTriggersFireAroundTheMove)
{
    for (const bool moveDeclined : {false, true})
    {
        FakeViewCanvas local;
        QGfxView* view = local.Root().AddChild(QGfxRectF(0, 0, 10, 10), new QGfxView(QAttributes()));
        std::vector<std::string> log;
        auto* before = new QGfxAnimator_Trigger(0.0f, 0);
        // In the declined round the goal equals the present frame, so the move has nothing to do,
        // yet the chain must still get past it.
        auto* move = new QGfxAnimator_Position(moveDeclined ? QGfxRectF(0, 0, 10, 10) : QGfxRectF(50, 0, 60, 10),
                                               0.1f, 0);
        auto* after = new QGfxAnimator_Trigger(0.0f, 0);
        before->SignalFired().connect([&log]() { log.push_back("before"); });
        after->SignalFiredOnView().connect([&log, view](QGfxView* i_view) {
            log.push_back(i_view == view ? "after on view" : "after elsewhere");
        });
        // AssignId makes its second argument wait for its first. Signals and ids are set up before
        // any start, and the test does not touch the animators after handing them over.
        QGfxAnimator::AssignId(before, move);
        QGfxAnimator::AssignId(move, after);
        // Started in reverse order: the wait keys still put them in chain order.
        view->StartAnimator(after);
        view->StartAnimator(move);
        view->StartAnimator(before);

        local.TickAt(0);
        // With the move declined, both triggers fire within the one tick, in chain order.
        if (moveDeclined)
        {
            EXPECT_EQ(log, (std::vector<std::string>{"before", "after on view"}));
            EXPECT_EQ(local.Manager().GetHeldCount(), 0u);
            continue;
        }
        // The move starts in the very tick in which its predecessor fires, so its 100 ms count
        // from time 0 and end at 100.
        EXPECT_EQ(log, std::vector<std::string>{"before"});
        EXPECT_EQ(view->GetFrame(0), QGfxRectF(0, 0, 10, 10)) << "the move took its first step at progress 0";
        local.TickAt(50);
        EXPECT_EQ(log.size(), 1u);
        // Half of the 100 ms has passed, so the left edge is halfway from 0 to 50.
        EXPECT_EQ(view->GetFrame(0).left, 25.0f);
        // The last trigger fires in the tick that finishes the move and needs none of its own, so
        // nothing is held afterwards.
        EXPECT_EQ(local.TickAt(100), 0);
        EXPECT_EQ(log, (std::vector<std::string>{"before", "after on view"}));
        EXPECT_EQ(view->GetFrame(0), QGfxRectF(50, 0, 60, 10));
    }
}

TEST_F(AnimationTest, CrossFadeStartsTheFadeInWhenTheFadeOutFinishes)
{
    QGfxView* outgoing = AddView();
    QGfxView* incoming = AddView();
    incoming->SetAlpha(0.0f, 0);
    incoming->SetAlpha(0.0f, 1);
    auto* fadeOut = new QGfxAnimator_FadeOut(0.2f, 0);
    auto* fadeIn = new QGfxAnimator_FadeIn(0.2f, 0);
    // The two animators sit on different views; the wait is tied to the id, not to the view.
    QGfxAnimator::AssignId(fadeOut, fadeIn);
    outgoing->StartAnimator(fadeOut);
    incoming->StartAnimator(fadeIn);
    EXPECT_EQ(incoming->GetStoredAlpha(1), 1.0f) << "the target jumps when the fade begins";
    canvas.TickAt(0);
    canvas.TickAt(100);
    EXPECT_FLOAT_EQ(outgoing->GetStoredAlpha(0), 0.5f);
    EXPECT_EQ(incoming->GetStoredAlpha(0), 0.0f);
    // The fade-out ends here and the fade-in takes this tick as its start, so its 200 ms run from
    // 200 to 400. The one animator still held is the fade-in.
    EXPECT_EQ(canvas.TickAt(200), 1);
    EXPECT_EQ(outgoing->GetStoredAlpha(0), 0.0f);
    EXPECT_EQ(incoming->GetStoredAlpha(0), 0.0f) << "first step of the fade-in, at progress 0";
    EXPECT_EQ(canvas.TickAt(300), 1);
    EXPECT_FLOAT_EQ(incoming->GetStoredAlpha(0), 0.5f);
    EXPECT_EQ(canvas.TickAt(400), 0);
    EXPECT_EQ(incoming->GetStoredAlpha(0), 1.0f);
}

TEST_F(AnimationTest, ADeclinedPredecessorReleasesItsDependantAtTheNextTick)
{
    QGfxView* view = AddView();
    auto* declined = new QGfxAnimator_FadeIn(0.1f, 0);  // already at alpha 1
    auto* dependant = new QGfxAnimator_Trigger(0.0f, 0);
    int fired = 0;
    dependant->SignalFired().connect([&fired]() { ++fired; });
    // The predecessor will never run, so its dependant can only start if declining counts as
    // finishing.
    QGfxAnimator::AssignId(declined, dependant);
    view->StartAnimator(declined);
    view->StartAnimator(dependant);
    EXPECT_EQ(canvas.TickAt(0), 0);
    EXPECT_EQ(fired, 1);
}

TEST_F(AnimationTest, WaitingForAnIdThatFinishedInAnEarlierTickNeverStarts)
{
    QGfxView* view = AddView();
    auto* first = new QGfxAnimator_Trigger(0.0f, 0);
    auto* late = new QGfxAnimator_Trigger(0.0f, 0);
    QGfxAnimator::AssignId(first, late);
    // The order is the point: the first trigger has fired and gone before the second is handed
    // over, so no later finish can release the one that waits.
    view->StartAnimator(first);
    EXPECT_EQ(canvas.TickAt(0), 0);
    view->StartAnimator(late);
    for (uint64_t now = 10; now < 100; now += 10)
        EXPECT_EQ(canvas.TickAt(now), 1);
}

TEST_F(AnimationTest, ValueAnimationFollowsItsCurve)
{
    for (const int kind : {0, 1})
    {
        // The second round reuses the canvas, so its clock steps back from 2000 to 1000. That does
        // no harm, as nothing is held between the rounds and a run counts from its own first tick.
        QGfxAnimatedValue<float> value(AddView(), 0.0f);
        QGfxAnimatorT<float>::Animate(value, 10.0f, 1.0f, kind);
        EXPECT_EQ(value.Get(1), 10.0f);
        EXPECT_EQ(value.Get(0), 0.0f);
        canvas.TickAt(1000);
        canvas.TickAt(1500);
        // Kind 0 is linear and stands at 5 at half time; kind 1 has by then covered about 97
        // percent of the way.
        EXPECT_NEAR(value.Get(0), kind == 1 ? 9.740425f : 5.0f, 1e-5) << kind;
        canvas.TickAt(2000);
        EXPECT_EQ(value.Get(0), 10.0f);
    }
}

TEST_F(AnimationTest, DetachedHolderTakesTheValueAtOnce)
{
    QGfxView detached{QAttributes()};
    QGfxAnimatedValue<float> value(&detached, 0.0f);
    // A view without a canvas has no manager to step the value, so the duration is ignored and
    // both the current and the target value are written at once. A value with no holder behaves
    // the same way.
    QGfxAnimatorT<float>::Animate(value, 3.0f, 1.0f, 0);
    EXPECT_EQ(value.Get(0), 3.0f);
    EXPECT_EQ(value.Get(1), 3.0f);
    QGfxAnimatedValue<float> orphan;
    QGfxAnimatorT<float>::Animate(orphan, 2.0f, 1.0f, 0);
    EXPECT_EQ(orphan.Get(0), 2.0f);
}

TEST_F(AnimationTest, OverlappingValueAnimationsSnapOnlyWhenTheLastFinishes)
{
    QGfxAnimatedValue<float> value(AddView(), 0.0f);
    QGfxAnimatorT<float>::Animate(value, 4.0f, 0.1f, 0);
    canvas.TickAt(0);
    canvas.TickAt(50);
    EXPECT_FLOAT_EQ(value.Get(0), 2.0f);
    // The second begins from the first one's destination.
    QGfxAnimatorT<float>::Animate(value, 8.0f, 0.2f, 0);
    EXPECT_EQ(value.Get(1), 8.0f);
    canvas.TickAt(60);  // the second's first step
    // Both animations now add their steps to the same value, and neither may snap it while the
    // other is running.
    EXPECT_EQ(value.GetRunning(), 2);
    canvas.TickAt(100);  // the first finishes: +1.8 more, no snap
    EXPECT_EQ(value.GetRunning(), 1);
    // The first has added its full 4 and the second 40 of its 200 ms, 4 * 40 / 200 = 0.8, so the
    // value reads 4.8. A snap to the target would show 8 here.
    EXPECT_FLOAT_EQ(value.Get(0), 4.0f + 4.0f * 40.0f / 200.0f);
    // The second took its first step at 60, so its 200 ms end at 260.
    canvas.TickAt(260);
    EXPECT_EQ(value.GetRunning(), 0);
    EXPECT_EQ(value.Get(0), 8.0f);
}

TEST_F(AnimationTest, ColourAlphaJumpsWhileTheComponentsFollowTheCurve)
{
    QGfxView* view = AddView();
    QGfxAnimatedValue<QGfxColor>& colour = view->BackgroundColor();
    // Current and target are set alike, so the animation starts from a known grey at rest.
    colour.Set(QGfxColor(0.2, 0.2, 0.2, 1.0), 0);
    colour.Set(QGfxColor(0.2, 0.2, 0.2, 1.0), 1);
    QGfxAnimatorT<QGfxColor>::Animate(colour, QGfxColor(0.6, 0.6, 0.6, 0.5), 0.2f, 0);
    canvas.TickAt(0);
    // The alpha is at its new value with the first step, while red is still at progress 0.
    EXPECT_DOUBLE_EQ(colour.Get(0).alpha, 0.5);
    EXPECT_DOUBLE_EQ(colour.Get(0).red, 0.2);
    canvas.TickAt(100);
    EXPECT_NEAR(colour.Get(0).red, 0.4, 1e-7);
    EXPECT_DOUBLE_EQ(colour.Get(0).alpha, 0.5);
    canvas.TickAt(200);
    EXPECT_EQ(colour.Get(0), QGfxColor(0.6, 0.6, 0.6, 0.5));
}

TEST_F(AnimationTest, CanvasLocationMovesZoomAndLocation)
{
    auto* animator = new QGfxAnimator_CanvasLocation(QGfxPointF(100, 50), 0, 0.1f, 0);
    // No view is passed: this animator works on the canvas itself.
    canvas.Manager().Start(animator, nullptr);
    // Starting sets the target zoom and location at once, while the current zoom keeps the
    // canvas's initial 100 until the ticks move it.
    EXPECT_EQ(canvas.GetZoom(1), 0);
    EXPECT_EQ(canvas.GetLocation(1), QGfxPointF(100, 50));
    EXPECT_EQ(canvas.GetZoom(0), 100);
    canvas.TickAt(0);
    canvas.TickAt(50);
    // Halfway, the zoom has gone from 100 to 50 and the location from (0, 0) to (50, 25).
    EXPECT_EQ(canvas.GetZoom(0), 50);
    EXPECT_EQ(canvas.GetLocation(0), QGfxPointF(50, 25));
    EXPECT_EQ(canvas.TickAt(100), 0);
    EXPECT_EQ(canvas.GetZoom(0), 0);
    EXPECT_EQ(canvas.GetLocation(0), QGfxPointF(100, 50));
    canvas.Manager().Start(new QGfxAnimator_CanvasLocation(QGfxPointF(100, 50), 0, 0.1f, 0), nullptr);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u) << "nothing to change";
}

TEST_F(AnimationTest, ARemovedViewsFadeContinuesOnThePlaceholder)
{
    QGfxView* parent = AddView();
    QGfxView* child = parent->AddChild(QGfxRectF(0, 0, 5, 5), new QGfxView(QAttributes()));
    child->StartAnimator(new QGfxAnimator_FadeOut(0.1f, 0));
    canvas.TickAt(0);
    canvas.TickAt(50);
    EXPECT_FLOAT_EQ(child->GetStoredAlpha(0), 0.5f);
    // Removing the parent detaches the animators of its whole branch.
    ASSERT_EQ(canvas.Root().RemoveView(parent), parent);
    delete parent;
    // The animator outlives its view and is still held, then ends at 100 as it would have with the
    // view in place.
    EXPECT_EQ(canvas.TickAt(80), 1);
    EXPECT_EQ(canvas.TickAt(100), 0);
}

TEST_F(AnimationTest, ARemovedViewKeepsItsAlphas)
{
    QGfxView* view = AddView();
    view->StartAnimator(new QGfxAnimator_FadeOut(0.1f, 0));
    canvas.TickAt(0);
    canvas.TickAt(50);
    canvas.Root().RemoveView(view);
    canvas.TickAt(100);
    // The tick at 100 no longer reaches the view, so the current alpha stays where the tick at 50
    // left it. The target was already 0 from the start of the fade.
    EXPECT_FLOAT_EQ(view->GetStoredAlpha(0), 0.5f);
    EXPECT_EQ(view->GetStoredAlpha(1), 0.0f);
    // RemoveView handed the view back, so the root will not delete it.
    delete view;
}

TEST_F(AnimationTest, DeletingAViewNeverLeavesAnAnimatorPointingAtIt)
{
    // A view deleted without being removed first (it still has animators
    // and a value animation on its own holder) must not be reached again.
    QGfxView* view = AddView();
    view->AnimateFrame(QGfxRectF(10, 10, 20, 20), 0.1f);
    QGfxAnimatorT<QGfxColor>::Animate(view->BackgroundColor(), QGfxColor(1, 1, 1, 1), 0.1f, 0);
    canvas.TickAt(0);
    delete view;
    // Both animators, the one for the frame and the one for the colour, run out their time without
    // the view or the value that lived in it.
    EXPECT_EQ(canvas.TickAt(50), 2);
    EXPECT_EQ(canvas.TickAt(100), 0);
}

TEST_F(AnimationTest, AViewDeletedByAFinishingAnimatorIsNotSnapped)
{
    QGfxView* view = AddView();
    auto* trigger = new QGfxAnimator_Trigger(0.0f, 0);
    // The handler deletes the view in the middle of the tick, so once the signal returns the
    // manager must not use the pointer it passed.
    trigger->SignalFiredOnView().connect([](QGfxView* i_view) { delete i_view; });
    view->StartAnimator(trigger);
    EXPECT_EQ(canvas.TickAt(0), 0);
    // Deleting the view also took it out of its parent's list, which would otherwise keep a
    // dangling pointer.
    EXPECT_TRUE(canvas.Root().GetChildren().empty());
}

TEST_F(AnimationTest, AnimatorsStartedDuringATickRunFromTheNext)
{
    QGfxView* view = AddView();
    auto* trigger = new QGfxAnimator_Trigger(0.0f, 0);
    trigger->SignalFiredOnView().connect([](QGfxView* i_view) { i_view->Hide(); });
    view->StartAnimator(trigger);
    // The hide is held for the next tick (the view itself already settles
    // on its new target when the tick ends).
    EXPECT_EQ(canvas.TickAt(0), 1);
    EXPECT_EQ(view->GetStoredAlpha(1), 0.0f);
    // The hide has no duration, so it starts and finishes in this one tick.
    EXPECT_EQ(canvas.TickAt(10), 0);
    EXPECT_EQ(view->GetStoredAlpha(0), 0.0f);
}
} // namespace
