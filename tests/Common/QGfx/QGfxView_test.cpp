// The view base: frames and bind margins, attributes, enabling, showing,
// values and the tree, on a stand-in canvas.
#include "Common/QGfx/QGfxView.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxRootView.h"
#include "FakeViewCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Records the calls the base leaves to widgets.
class ProbeView : public QGfxView
{
public:
    explicit ProbeView(const QAttributes& i_attributes = QAttributes()) : QGfxView(i_attributes) {}
    ProbeView(const QGfxSizeF& i_size, const QAttributes& i_attributes = QAttributes()) : QGfxView(i_size, i_attributes)
    {
    }
    void SetValue(float i_value) override
    {
        seenValue = i_value;
        // Read before the base method runs, so a test can see what the view held at the moment
        // SetValue was called.
        storedWhenSet = GetValue();
        QGfxView::SetValue(i_value);
    }
    // Slot 0 counts resizes of the current frame and slot 1 those of the target frame; any index
    // other than 0 counts as the target.
    void OnResize(int i_which) override { resized[i_which != 0]++; }
    void ChildFrameChanged(QGfxView* i_child) override { changedChildren.push_back(i_child); }
    bool AcceptsClickAtFlag() { return m_conditionalClick != 0; }
    void SetConditional(bool i_on) { SetConditionalClickFlag(i_on); }
    bool MaskFlag() { return IsMask(); }

    float seenValue = -1.0f;
    float storedWhenSet = -1.0f;
    int resized[2] = {0, 0};
    std::vector<QGfxView*> changedChildren;
};

TEST(QGfxViewFrames, BindMarginsPlaceTheChildInsideItsParent)
{
    struct Case
    {
        // A margin of -1 means that side is not bound.
        int32_t left, right;
        QGfxRectF given;
        float wantLeft, wantRight;
    };
    // The parent is 200 wide, so a right margin of 10 puts the right edge at 190. With the left
    // side unbound the given width of 50 is kept, and the left edge becomes 190 - 50 = 140.
    const Case cases[] = {
        {10, 10, QGfxRectF(0, 0, 30, 20), 10, 190},    // both: stretches
        {-1, 10, QGfxRectF(0, 0, 50, 20), 140, 190},   // right only: keeps width
        {10, -1, QGfxRectF(70, 0, 120, 20), 10, 60},   // left only: keeps width
        {-1, -1, QGfxRectF(70, 0, 120, 20), 70, 120},  // neither: as given
    };
    for (const Case& c : cases)
    {
        ProbeView parent(QGfxSizeF(200, 100));
        auto* child = new ProbeView();
        // The order is left, top, right, bottom. The margins are set before AddChild so that they
        // already apply to the frame given there.
        child->SetBindMargins(c.left, -1, c.right, -1);
        parent.AddChild(c.given, child);
        EXPECT_EQ(child->GetFrame(1).left, c.wantLeft) << c.left << "," << c.right;
        EXPECT_EQ(child->GetFrame(1).right, c.wantRight) << c.left << "," << c.right;
        EXPECT_EQ(child->GetFrame(0).left, c.wantLeft);
        EXPECT_EQ(child->GetFrame(0).right, c.wantRight);
    }
}

TEST(QGfxViewFrames, VerticalMarginsAndParentResizeRelayTheChildren)
{
    ProbeView parent(QGfxSizeF(200, 100));
    auto* child = new ProbeView();
    child->SetBindMargins(-1, 5, -1, 5);
    parent.AddChild(QGfxRectF(0, 0, 10, 10), child);
    // Top and bottom are bound, so the height follows the parent: 5 to 100 - 5 = 95. The unbound
    // sides stay as given.
    EXPECT_EQ(child->GetFrame(1), QGfxRectF(0, 5, 10, 95));
    // Only the target frame of the parent grows, so only the child's target is laid out again: 300
    // - 5 = 295.
    parent.SetFrame(QGfxRectF(0, 0, 200, 300), 1, false);
    EXPECT_EQ(child->GetFrame(1), QGfxRectF(0, 5, 10, 295));
    EXPECT_EQ(child->GetFrame(0), QGfxRectF(0, 5, 10, 95)) << "the other state is left alone";
}

TEST(QGfxViewFrames, FloatingViewsIgnoreTheirMargins)
{
    ProbeView parent(QGfxSizeF(200, 100));
    auto* child = new ProbeView();
    parent.AddChild(QGfxRectF(0, 0, 10, 10), child);
    child->SetBindMargins(10, 10, 10, 10);
    child->SetFloating(true);
    child->SetFrame(QGfxRectF(50, 50, 60, 60), 1, false);
    // Bound to all four margins it would be 10, 10, 190, 90 instead.
    EXPECT_EQ(child->GetFrame(1), QGfxRectF(50, 50, 60, 60));
}

TEST(QGfxViewFrames, TargetFramesSnapToWholePixelsCurrentFramesDoNot)
{
    ProbeView view;
    view.SetFrame(QGfxRectF(10.7f, 20.2f, 60.7f, 40.2f), 1, false);
    view.SetFrame(QGfxRectF(10.7f, 20.2f, 60.7f, 40.2f), 0, false);
    // The fraction is dropped, not rounded: 60.7 becomes 60.
    EXPECT_EQ(view.GetFrame(1), QGfxRectF(10, 20, 60, 40));
    EXPECT_EQ(view.GetFrame(0), QGfxRectF(10.7f, 20.2f, 60.7f, 40.2f));
    // Bounds are the frame moved to the origin, here from the snapped target: 60 - 10 = 50 wide
    // and 40 - 20 = 20 high.
    EXPECT_EQ(view.GetBounds(1), QGfxRectF(0, 0, 50, 20));
}

TEST(QGfxViewFrames, ResizeIsReportedAndOnlyATargetChangeReachesTheParent)
{
    ProbeView parent(QGfxSizeF(200, 100));
    auto* child = new ProbeView();
    parent.AddChild(QGfxRectF(0, 0, 10, 10), child);
    // Adding the child may already have reported and resized it, so the list is emptied and the
    // counts are taken as a baseline.
    parent.changedChildren.clear();
    const int before[2] = {child->resized[0], child->resized[1]};
    child->SetFrame(QGfxRectF(5, 5, 15, 15), 1, false);  // moved, same size
    EXPECT_EQ(child->resized[1], before[1]);
    EXPECT_TRUE(parent.changedChildren.empty());
    child->SetFrame(QGfxRectF(5, 5, 25, 15), 1, false);
    EXPECT_EQ(child->resized[1], before[1] + 1);
    ASSERT_EQ(parent.changedChildren.size(), 1u);
    child->SetFrame(QGfxRectF(5, 5, 25, 15), 0, false);
    EXPECT_EQ(child->resized[0], before[0] + 1);
    EXPECT_EQ(parent.changedChildren.size(), 1u) << "current-state changes are not reported";
    child->SetFrame(QGfxRectF(5, 5, 25, 15), 1, false, false);
    // The call before this one repeats the present frame; this one really widens it from 20 to 30,
    // so it is the one that proves the last argument silences the report.
    child->SetFrame(QGfxRectF(5, 5, 35, 15), 1, false, false);
    EXPECT_EQ(parent.changedChildren.size(), 1u) << "a quiet change tells nobody";
}

TEST(QGfxViewFrames, DetachedSizingAndMovingChangeBothStatesAtOnce)
{
    ProbeView view;
    view.SetFrame(QGfxRectF(10, 10, 60, 40), 1, false);
    view.SetFrame(QGfxRectF(10, 10, 60, 40), 0, false);
    view.SetSize(0, 0);
    // A size of 0 x 0 is ignored altogether.
    EXPECT_EQ(view.GetFrame(1), QGfxRectF(10, 10, 60, 40));
    view.SetSize(100, 0);
    // With one side given, the zero for the other is taken literally: the height collapses and
    // bottom moves from 40 to 10.
    EXPECT_EQ(view.GetFrame(1), QGfxRectF(10, 10, 110, 10));
    EXPECT_EQ(view.GetFrame(0), QGfxRectF(10, 10, 110, 10));
    view.MoveTo(QGfxPointF(3, 4));
    EXPECT_EQ(view.GetFrame(0), QGfxRectF(3, 4, 103, 4));
    view.AnimateFrame(QGfxRectF(1, 2, 3, 4), -5.0f);
    // Without a canvas there is no tick to wait for, so the target takes the rectangle at once,
    // even with a negative second argument.
    EXPECT_EQ(view.GetFrame(1), QGfxRectF(1, 2, 3, 4));
}

TEST(QGfxViewAttributes, EachKeyAppliesAndAbsentKeysTakeTheirAbsentValue)
{
    ProbeView view(QAttributes(a_id.WithViewId(42), a_backgroundColor.WithColour(QGfxColor(1, 0, 0, 1))));
    FakeViewCanvas canvas;
    // Attributes handed to the constructor are only stored; the first attach applies them.
    EXPECT_TRUE(view.AttachToCanvas(&canvas));
    EXPECT_FALSE(view.AttachToCanvas(&canvas)) << "only the first attach applies";
    EXPECT_EQ(view.GetId(), 42);
    EXPECT_EQ(view.BackgroundColor().Get(0), QGfxColor(1, 0, 0, 1));
    EXPECT_EQ(view.BackgroundColor().Get(1), QGfxColor(1, 0, 0, 1));

    // A key without a value, such as the mask key here, switches its flag on.
    QAttributes set(a_opacity.WithNumber(0.25), a_maskLinkedViews);
    set.Merge(QAttributes(a_reverseDirection, a_leftBindMargin.WithInteger(7)));
    // Applying a set is not a merge with the one before: each key has its own rule for being
    // absent. Id and reverse direction keep their value, while colour, opacity and mask go back to
    // a default.
    view.ApplyAttributes(set);
    EXPECT_EQ(view.GetId(), 42) << "an absent id keeps the id";
    EXPECT_EQ(view.BackgroundColor().Get(0), QGfxColor()) << "an absent colour resets to transparent black";
    EXPECT_EQ(view.GetOpacity(0), 0.25f);
    EXPECT_EQ(view.GetOpacity(1), 0.25f);
    EXPECT_TRUE(view.MaskFlag());
    EXPECT_TRUE(view.IsReverseDirection());
    int32_t margins[4];
    view.GetBindMargins(margins);
    EXPECT_EQ(margins[0], 7);
    EXPECT_EQ(margins[1], -1);

    view.ApplyAttributes(QAttributes(a_opacity.WithNumber(3.0)));
    EXPECT_EQ(view.GetOpacity(0), 1.0f) << "clamped";
    EXPECT_FALSE(view.MaskFlag());
    EXPECT_TRUE(view.IsReverseDirection()) << "an absent reverse key leaves the flag";
    view.ApplyAttributes(QAttributes());
    // With the key absent the opacity returns to 1, whatever was applied before.
    EXPECT_EQ(view.GetOpacity(1), 1.0f);
    view.ApplyAttributes(QAttributes(a_opacity.WithNumber(-2.0)));
    EXPECT_EQ(view.GetOpacity(1), 0.0f);
}

TEST(QGfxViewAttributes, RejectClickClearsTheClickFlagOnlyWhenTrue)
{
    ProbeView view;
    EXPECT_TRUE(view.AcceptsClicks());
    view.ApplyAttributes(QAttributes(a_rejectClick.WithFlag(false)));
    EXPECT_TRUE(view.AcceptsClicks());
    // The bare key counts as true.
    view.ApplyAttributes(QAttributes(a_rejectClick));
    EXPECT_FALSE(view.AcceptsClicks());
    view.ApplyAttributes(QAttributes(a_rejectClick.WithFlag(false)));
    EXPECT_FALSE(view.AcceptsClicks()) << "false does not give the flag back";
}

TEST(QGfxViewAttributes, SliderFactors)
{
    struct Case
    {
        QAttributes set;
        float coarse, fine;
    };
    // Without a usable fine factor, fine is three times the coarse one: a coarse factor of 2 gives
    // 6. Zero and negative numbers count as not given.
    const Case cases[] = {
        {QAttributes(), 1.0f, 3.0f},
        {QAttributes(a_coarseFactor.WithNumber(2.0)), 2.0f, 6.0f},
        {QAttributes(a_coarseFactor.WithNumber(2.0), a_fineFactor.WithNumber(5.0)), 2.0f, 5.0f},
        {QAttributes(a_fineFactor.WithNumber(0.5)), 1.0f, 0.5f},
        // The bare keys carry 0: the factors fall back to the defaults.
        {QAttributes(a_coarseFactor), 1.0f, 3.0f},
        {QAttributes(a_coarseFactor.WithNumber(2.0), a_fineFactor), 2.0f, 6.0f},
        {QAttributes(a_coarseFactor.WithNumber(-1.0), a_fineFactor.WithNumber(-1.0)), 1.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        ProbeView view;
        view.ApplyAttributes(c.set);
        EXPECT_EQ(view.GetCoarseFactor(), c.coarse);
        EXPECT_EQ(view.GetFineFactor(), c.fine);
        EXPECT_EQ(view.GetActiveFactor(), c.coarse);
    }
}

TEST(QGfxViewAttributes, SetAttributesMergesAndAppliesOnlyOnceAttached)
{
    ProbeView view(QAttributes(a_id.WithViewId(1)));
    view.SetAttributes(QAttributes(a_id.WithViewId(2)));
    EXPECT_EQ(view.GetId(), 0) << "nothing applies before the first attach";
    // The stored set already holds the new id, even though the view itself still reports 0.
    EXPECT_EQ(view.GetAttributes().Find(a_id).GetViewId(), 2);
    FakeViewCanvas canvas;
    view.AttachToCanvas(&canvas);
    EXPECT_EQ(view.GetId(), 2);
    view.SetAttributes(QAttributes(a_id.WithViewId(3)));
    EXPECT_EQ(view.GetId(), 3);
}

TEST(QGfxViewEnabling, DisablingDimsTheCalledViewAndRestoresClickFlags)
{
    FakeViewCanvas canvas;
    auto* parent = new ProbeView();
    auto* child = new ProbeView();
    canvas.Root().AddChild(QGfxRectF(0, 0, 50, 50), parent);
    parent->AddChild(QGfxRectF(0, 0, 10, 10), child);
    // Set beforehand so that the end of the test can tell whether enabling brings this flag back
    // as well as the plain click flag.
    child->SetConditional(true);

    parent->SetEnabled(false, 0.4f);
    EXPECT_FALSE(parent->IsEnabled());
    EXPECT_FALSE(child->IsEnabled());
    EXPECT_EQ(parent->GetDimFactor(), 0.4f);
    EXPECT_EQ(child->GetDimFactor(), 1.0f) << "descendants are dimmed through drawing";
    // The effective alpha is the stored alpha of 1 times the dim factor of 0.4.
    EXPECT_FLOAT_EQ(parent->GetAlpha(0), 0.4f);
    EXPECT_FALSE(child->AcceptsClicks());

    canvas.invalidated.clear();
    parent->SetEnabled(false, 0.4f);
    EXPECT_TRUE(canvas.invalidated.empty()) << "disabling twice changes nothing";
    // A view that is already disabled still takes a different dim factor.
    parent->SetEnabled(false, 0.5f);
    EXPECT_EQ(parent->GetDimFactor(), 0.5f);

    // The dim factor passed while enabling is not used: the view returns to 1.
    parent->SetEnabled(true, 0.4f);
    EXPECT_TRUE(child->IsEnabled());
    EXPECT_EQ(parent->GetDimFactor(), 1.0f);
    EXPECT_TRUE(child->AcceptsClicks());
    EXPECT_TRUE(child->AcceptsClickAtFlag());
}

TEST(QGfxViewShowing, DetachedShowAndHideSetBothAlphas)
{
    ProbeView view;
    view.Hide();
    EXPECT_EQ(view.GetStoredAlpha(0), 0.0f);
    EXPECT_EQ(view.GetStoredAlpha(1), 0.0f);
    EXPECT_FALSE(view.IsShown(0));
    view.Show(0.3f);
    // The argument of Show is not the alpha: the view ends fully shown.
    EXPECT_EQ(view.GetStoredAlpha(0), 1.0f);
    EXPECT_TRUE(view.IsShown(1));
    // Alphas are clamped to the range 0 to 1, as the next lines show from both sides.
    view.SetAlpha(2.0f, 0);
    EXPECT_EQ(view.GetStoredAlpha(0), 1.0f);
    view.SetAlpha(-1.0f, 0);
    EXPECT_EQ(view.GetStoredAlpha(0), 0.0f);
}

TEST(QGfxViewShowing, AttachedShowRelaysOutAndFadesSetShownOnlyActsOnAChange)
{
    FakeViewCanvas canvas;
    auto* view = new ProbeView();
    canvas.Root().AddChild(QGfxRectF(0, 0, 10, 10), view);
    view->SetShown(true);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u) << "already shown";
    // On an attached view the target alpha changes at once, while the current alpha waits for the
    // canvas to tick.
    view->Hide();
    EXPECT_EQ(view->GetStoredAlpha(1), 0.0f);
    EXPECT_EQ(view->GetStoredAlpha(0), 1.0f) << "the current alpha follows at the tick";
    canvas.TickAt(0);
    EXPECT_EQ(view->GetStoredAlpha(0), 0.0f);
    view->SetShown(true);
    EXPECT_EQ(canvas.relayouts, 1);
    EXPECT_EQ(view->GetStoredAlpha(1), 1.0f);
    canvas.TickAt(10);
    EXPECT_EQ(view->GetStoredAlpha(0), 1.0f);
}

TEST(QGfxViewShowing, VisibilityNeedsAVisibleParentChain)
{
    QGfxRootView root;
    // The root is visible without a parent and so ends the chain; any other view without a parent,
    // like the child below, is not visible.
    EXPECT_TRUE(root.IsVisible());
    auto* parent = new ProbeView();
    auto* child = new ProbeView();
    EXPECT_FALSE(child->IsVisible());
    root.AddChild(QGfxRectF(0, 0, 10, 10), parent);
    parent->AddChild(QGfxRectF(0, 0, 10, 10), child);
    EXPECT_TRUE(child->IsVisible());
    // Only the current alpha is cleared; that alone hides the child, although its own alpha is
    // untouched.
    parent->SetAlpha(0.0f, 0);
    EXPECT_FALSE(child->IsVisible());
}

TEST(QGfxViewSignals, ValueAndStepRecordersUpdateTheViewFirstThenStore)
{
    ProbeView view;
    float bound = -1.0f;
    view.SignalValue().connect([&bound](float i_value) { bound = i_value; });
    // The view's own recorder passes the value to SetValue and then stores it. That order lets an
    // override compare the new value with the old one through GetValue().
    view.EmitSignal2(0.75f);
    EXPECT_EQ(view.seenValue, 0.75f);
    EXPECT_EQ(view.storedWhenSet, 0.0f) << "SetValue runs before the value is stored";
    EXPECT_EQ(view.GetValue(), 0.75f);
    EXPECT_EQ(bound, 0.75f);
    view.EmitSignal3(4);
    EXPECT_EQ(view.GetStep(), 4);

    view.DisconnectBindings();
    view.EmitSignal2(0.25f);
    view.EmitSignal3(9);
    EXPECT_EQ(view.GetValue(), 0.75f);
    EXPECT_EQ(view.GetStep(), 4);
    EXPECT_EQ(bound, 0.25f) << "only the view's own recorders are cut";
}

TEST(QGfxViewSignals, SlotsBoundToADeletedViewAreDropped)
{
    sigc::signal<void, float> source;
    auto* view = new ProbeView();
    // The slot is bound to an object that sigc tracks, so deleting the view removes the
    // connection.
    source.connect(sigc::mem_fun(*view, &QGfxView::EmitSignal2));
    source.emit(0.5f);
    EXPECT_EQ(view->GetValue(), 0.5f);
    delete view;
    EXPECT_TRUE(source.empty());
    // With the slot gone this reaches nobody; a slot left behind would call into the deleted view.
    source.emit(0.1f);
}

TEST(QGfxViewTree, AddingUnderAnAttachedParentAttachesTheSubtree)
{
    FakeViewCanvas canvas;
    auto* parent = new ProbeView(QAttributes(a_id.WithViewId(5)));
    auto* child = new ProbeView(QAttributes(a_id.WithViewId(6)));
    // The subtree is built while detached, so neither view has a canvas or an applied id until the
    // parent is added to the root.
    parent->AddChild(QGfxRectF(1, 1, 2, 2), child);
    EXPECT_EQ(child->GetCanvas(), nullptr);
    canvas.Root().AddChild(QGfxRectF(10, 10, 20, 20), parent);
    EXPECT_EQ(parent->GetCanvas(), &canvas);
    EXPECT_EQ(child->GetCanvas(), &canvas);
    EXPECT_EQ(child->GetId(), 6);
    // The parent's corner is added to the child's frame: 10 + 1 = 11 and 10 + 2 = 12.
    EXPECT_EQ(child->GetCanvasRect(0), QGfxRectF(11, 11, 12, 12));
    ASSERT_EQ(canvas.Root().GetChildren().size(), 1u);

    // Adding the same child twice links it once.
    parent->AddChild(QGfxRectF(1, 1, 2, 2), child);
    EXPECT_EQ(parent->GetChildren().size(), 1u);
}

TEST(QGfxViewTree, DeletingAChildUnlinksItFromItsParent)
{
    ProbeView parent;
    auto* a = new ProbeView();
    auto* b = new ProbeView();
    parent.AddChild(QGfxSizeF(1, 1), a);
    parent.AddChild(QGfxPointF(2, 2), b);
    // Added by position alone, the view has no size, so both corners fall on (2, 2).
    EXPECT_EQ(b->GetFrame(1), QGfxRectF(2, 2, 2, 2));
    // The destructor has to take the view out of the parent's list, or the parent would keep a
    // dangling pointer.
    delete a;
    ASSERT_EQ(parent.GetChildren().size(), 1u);
    EXPECT_EQ(parent.GetChildren()[0], b);
}

TEST(QGfxViewTree, CanvasServicesAnswerEmptyWhileDetached)
{
    ProbeView view;
    EXPECT_EQ(view.GetCanvasRect(0), QGfxRectF());
    EXPECT_FALSE(view.IsFocused());
    EXPECT_FALSE(view.HasMouseCapture());
    EXPECT_EQ(view.LoadResource(0x504E4720, "knob").size, 0);
    EXPECT_EQ(view.GetResourcePath("knob"), "");
    // Nothing to compare here: these two calls must simply return when there is no canvas.
    view.Invalidate();
    view.ResignFocus();

    FakeViewCanvas canvas;
    view.AttachToCanvas(&canvas);
    canvas.focus = &view;
    canvas.capture = &view;
    EXPECT_TRUE(view.IsFocused());
    EXPECT_TRUE(view.HasMouseCapture());
    EXPECT_EQ(view.LoadResource(0x504E4720, "knob").name, "knob");
    EXPECT_EQ(view.GetResourcePath("knob"), "/res/knob");
    view.ResignFocus();
    EXPECT_EQ(canvas.focus, nullptr);
}

TEST(QGfxViewTree, StartAnimatorOnADetachedViewLeavesTheAnimatorToTheCaller)
{
    ProbeView view;
    auto animator = std::make_unique<QGfxAnimator_FadeIn>(0.1f, 0);
    // False means the view did not take the animator. The caller still owns it, so the unique
    // pointer frees it exactly once.
    EXPECT_FALSE(view.StartAnimator(animator.get()));
    EXPECT_EQ(animator->GetTarget(), nullptr);
}

TEST(QGfxViewTree, KeyEventsAreNotTakenByTheBase)
{
    ProbeView view;
    QGfxCanvasEvent event;
    EXPECT_EQ(event.handled, 1);
    view.OnEvent(event);
    // An event starts out marked as handled, so the base has to clear the mark to say that it did
    // not take the key.
    EXPECT_EQ(event.handled, 0);
    EXPECT_FALSE(view.OnMouseDown(event));
    EXPECT_FALSE(view.Paste("x"));
}

TEST(QGfxViewTreeDeathTest, NullChildAndDetachedRemovalAreFatal)
{
    // The threadsafe style runs the test binary anew for each death check instead of continuing
    // from a forked copy of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProbeView view;
    // The second argument is matched against the error output of the dying process, so the failure
    // text must contain the name of the null parameter. The qualified call picks the overload that
    // takes just a view.
    EXPECT_DEATH(view.QGfxViewInternal::AddChild(nullptr), "i_view");
    EXPECT_DEATH(view.RemoveView(&view), "false");
}
} // namespace
