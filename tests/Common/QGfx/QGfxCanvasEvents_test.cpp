// Mouse, key and paste routing of the canvas: hit testing under zoom and
// location, focus, capture, hover, gestures, the synthetic click, broadcast
// and the listener.
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Support/CanvasFixture.h"
#include "Support/ProbeView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
class EventRecorder : public IQGfxCanvasEventHandler
{
public:
    void OnEvent(QGfxCanvasEvent& io_event) override { log.push_back("key handled " + std::to_string(io_event.handled)); }
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override
    {
        log.push_back("down " + Position(i_event));
        return false;
    }
    void OnMouseMove(const QGfxCanvasEvent& i_event) override { log.push_back("move " + Position(i_event)); }
    void OnMouseUp(const QGfxCanvasEvent& i_event) override { log.push_back("up " + Position(i_event)); }

    static std::string Position(const QGfxCanvasEvent& i_event)
    {
        return std::to_string(static_cast<int>(i_event.x)) + "," + std::to_string(static_cast<int>(i_event.y));
    }

    std::vector<std::string> log;
};

class CanvasEvents : public CanvasFixture
{
protected:
    ProbeView* Add(const std::string& i_name, const QGfxRectF& i_frame, bool i_takesPress = true,
                   QGfxView* i_parent = nullptr)
    {
        auto* view = new ProbeView(i_name, log, i_takesPress);
        (i_parent != nullptr ? i_parent : canvas.GetRoot())->AddChild(i_frame, view);
        return view;
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
};
} // namespace

TEST_F(CanvasEvents, ZoomedAndMovedClickLandsOnTheViewSeenThere)
{
    Add("A", QGfxRectF(0, 0, 50, 50));
    ProbeView* b = Add("B", QGfxRectF(50, 0, 80, 50));
    ProbeView* c = Add("C", QGfxRectF(80, 0, 120, 50));

    // Zoom -500 is a scale of 2; canvas point (60, 30) sits at the middle of
    // the 200 x 100 canvas, so device = 2 x canvas - (20, 10).
    canvas.SetZoomAndLocation(-500, QGfxPointF(60, 30), 0);
    EXPECT_DOUBLE_EQ(canvas.GetScale(0), 2.0);
    const QGfxPointF mapped = canvas.DeviceToCanvas(QGfxPointF(90, 30));
    EXPECT_FLOAT_EQ(mapped.x, 55.0f);
    EXPECT_FLOAT_EQ(mapped.y, 20.0f);

    // Unzoomed, device (90, 30) would be C; the user sees B there.
    EXPECT_EQ(canvas.ViewAtPoint(QGfxPointF(90, 30), false), b);
    EXPECT_TRUE(Down(90, 30));
    EXPECT_EQ(canvas.GetCapture(), b);
    Up(90, 30);
    // B gets the press in its own units: canvas (55, 20) less its origin (50, 0).
    // The release brings the hover up to date: B is entered before its mouse up.
    EXPECT_THAT(TakeLog(), ElementsAre("B gesture 1", "B down 5,20", "B enter", "B up 5,20", "B gesture 0"));
    EXPECT_EQ(canvas.GetCapture(), nullptr);

    // The picture agrees: B's place on the surface is where the click went.
    const QGfxRectF bDevice = canvas.CanvasRectToDevice(canvas.ViewToCanvasRect(b, 0));
    EXPECT_EQ(bDevice, QGfxRectF(80, -10, 140, 90));
    const QGfxRectF cDevice = canvas.CanvasRectToDevice(canvas.ViewToCanvasRect(c, 0));
    EXPECT_EQ(cDevice, QGfxRectF(140, -10, 220, 90));
}

TEST_F(CanvasEvents, PressDragReleaseOverTwoViews)
{
    ProbeView* a = Add("A", QGfxRectF(0, 0, 100, 100));
    ProbeView* b = Add("B", QGfxRectF(100, 0, 200, 100));
    a->takesFocus = true;
    b->takesFocus = true;

    Move(50, 50);
    EXPECT_THAT(TakeLog(), ElementsAre("A enter"));
    EXPECT_TRUE(a->IsMouseInside());

    EXPECT_TRUE(Down(50, 50));
    EXPECT_THAT(TakeLog(), ElementsAre("A focus 1", "A gesture 1", "A down 50,50"));
    EXPECT_EQ(canvas.GetFocus(), a);
    EXPECT_EQ(canvas.GetCapture(), a);

    // While A holds the capture only A itself may leave; B is not entered.
    Move(150, 40);
    EXPECT_THAT(TakeLog(), ElementsAre("A leave", "A drag 150,40"));
    EXPECT_FALSE(a->IsMouseInside());
    EXPECT_FALSE(b->IsMouseInside());

    // The release brings the hover up to date before the mouse up.
    Up(150, 40);
    EXPECT_THAT(TakeLog(), ElementsAre("B enter", "A up 150,40", "A gesture 0"));
    EXPECT_TRUE(b->IsMouseInside());
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    EXPECT_EQ(canvas.GetFocus(), a);
    EXPECT_THAT(canvas.GetHoverList(), ElementsAre(canvas.GetRoot(), b));

    // Clicking B moves the focus: A loses it before B gains it.
    Down(150, 40);
    EXPECT_THAT(TakeLog(), ElementsAre("A focus lost", "A focus 0", "B focus 1", "B gesture 1", "B down 50,40"));
    EXPECT_EQ(canvas.GetFocus(), b);

    // Clicking inside the focus view keeps it; it gets the press first.
    Up(150, 40);
    TakeLog();
    Down(120, 10);
    EXPECT_THAT(TakeLog(), ElementsAre("B gesture 1", "B down 20,10"));
    Up(120, 10);
    EXPECT_EQ(canvas.GetFocus(), b);
}

TEST_F(CanvasEvents, EveryViewTriedEndsItsGesture)
{
    Add("Under", QGfxRectF(0, 0, 100, 100), true);
    ProbeView* top = Add("Top", QGfxRectF(0, 0, 100, 100), false);
    (void)top;
    Move(10, 10);
    TakeLog();
    EXPECT_TRUE(Down(10, 10));
    // The top view declines; its gesture ends before the next view is tried,
    // so nothing it touched stays touched.
    EXPECT_THAT(TakeLog(), ElementsAre("Top gesture 1", "Top down 10,10", "Top gesture 0", "Under gesture 1",
                                       "Under down 10,10"));
    Up(10, 10);
    EXPECT_THAT(TakeLog(), ElementsAre("Under up 10,10", "Under gesture 0"));
}

TEST_F(CanvasEvents, PressNoViewTakesEndsOnTheRoot)
{
    Add("Only", QGfxRectF(0, 0, 100, 100), false);
    Move(10, 10);
    TakeLog();
    // The root is tried last, declines too and keeps the capture.
    EXPECT_TRUE(Down(10, 10));
    EXPECT_EQ(canvas.GetCapture(), canvas.GetRoot());
    Up(10, 10);
    EXPECT_THAT(TakeLog(), ElementsAre("Only gesture 1", "Only down 10,10", "Only gesture 0"));
}

TEST_F(CanvasEvents, RemovedCaptureViewEndsItsGestureAndGetsNoMouseUp)
{
    ProbeView* a = Add("A", QGfxRectF(0, 0, 100, 100));
    ProbeView* b = Add("B", QGfxRectF(100, 0, 200, 100));
    b->takesFocus = true;
    Move(150, 50);
    Down(150, 50);
    TakeLog();
    ASSERT_EQ(canvas.GetCapture(), b);
    ASSERT_EQ(canvas.GetFocus(), b);

    // Removal clears focus, capture and hover without telling the view,
    // except that its press ends.
    EXPECT_EQ(canvas.RemoveView(b), b);
    EXPECT_THAT(TakeLog(), ElementsAre("B gesture 0"));
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_THAT(canvas.GetHoverList(), ElementsAre(canvas.GetRoot()));
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetCanvas(), nullptr);
    Up(150, 50);
    EXPECT_THAT(TakeLog(), IsEmpty());
    delete b;
    (void)a;
}

TEST_F(CanvasEvents, RemovingABranchForgetsTheViewsInsideIt)
{
    ProbeView* panel = Add("Panel", QGfxRectF(0, 0, 100, 100));
    ProbeView* inner = Add("Inner", QGfxRectF(10, 10, 50, 50), true, panel);
    inner->takesFocus = true;
    Move(20, 20);
    Down(20, 20);
    ASSERT_EQ(canvas.GetFocus(), inner);
    ASSERT_EQ(canvas.GetCapture(), inner);
    TakeLog();

    EXPECT_EQ(canvas.RemoveView(panel), panel);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    EXPECT_THAT(canvas.GetHoverList(), ElementsAre(canvas.GetRoot()));
    EXPECT_THAT(TakeLog(), ElementsAre("Inner gesture 0"));
    // The removed view keeps its own children.
    EXPECT_EQ(inner->GetParent(), panel);
    delete panel;
    // Nothing of the deleted branch is reached afterwards.
    Up(20, 20);
    QGfxCanvasEvent key = At(0, 0);
    canvas.OnEvent(key);
    IdleAt(20, 20);
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(CanvasEvents, ClickOnEmptySpaceAndOutsideTheCanvas)
{
    ProbeView* a = Add("A", QGfxRectF(0, 0, 50, 50));
    a->takesFocus = true;
    Down(10, 10);
    Up(10, 10);
    ASSERT_EQ(canvas.GetFocus(), a);
    TakeLog();

    // Inside the canvas but on no view: the root takes the capture, the
    // focus goes, and the press counts as taken.
    EXPECT_TRUE(Down(150, 80));
    EXPECT_EQ(canvas.GetCapture(), canvas.GetRoot());
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_THAT(TakeLog(), ElementsAre("A focus lost", "A focus 0"));
    Up(150, 80);

    Down(10, 10);
    Up(10, 10);
    TakeLog();
    // Outside the visible area nothing is hit.
    EXPECT_FALSE(Down(250, 50));
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    Up(250, 50);
}

TEST_F(CanvasEvents, HitTestingOrderAndFilters)
{
    ProbeView* back = Add("Back", QGfxRectF(0, 0, 100, 100));
    ProbeView* front = Add("Front", QGfxRectF(0, 0, 100, 100));
    ProbeView* inner = Add("Inner", QGfxRectF(10, 10, 30, 30), true, front);
    EXPECT_THAT(canvas.ViewsAt(QGfxPointF(15, 15), true), ElementsAre(inner, front, back, canvas.GetRoot()));
    // Right and bottom edges are outside; NaN is nowhere.
    EXPECT_THAT(canvas.ViewsAt(QGfxPointF(100, 50), true), ElementsAre(canvas.GetRoot()));
    EXPECT_THAT(canvas.ViewsAt(QGfxPointF(NAN, 50), true), IsEmpty());

    front->SetEnabled(false, 0.4f);
    EXPECT_EQ(canvas.FindViewAt(canvas.GetRoot(), QGfxPointF(15, 15), false), back);
    EXPECT_EQ(canvas.FindViewAt(canvas.GetRoot(), QGfxPointF(15, 15), true), inner);

    canvas.BringToFront(back);
    EXPECT_EQ(canvas.FindViewAt(canvas.GetRoot(), QGfxPointF(15, 15), true), back);
}

TEST_F(CanvasEvents, MoveToTheSamePositionDoesNothing)
{
    EventRecorder listener;
    canvas.SetListener(&listener);
    Add("A", QGfxRectF(0, 0, 100, 100));
    // The last raw position starts at the origin.
    Move(0, 0);
    EXPECT_THAT(listener.log, IsEmpty());
    EXPECT_THAT(TakeLog(), IsEmpty());
    Move(5, 5);
    Move(5, 5);
    EXPECT_THAT(listener.log, ElementsAre("move 5,5"));
}

TEST_F(CanvasEvents, KeysGoToTheFocusAndTheListener)
{
    EventRecorder listener;
    canvas.SetListener(&listener);
    QGfxCanvasEvent key = At(3, 4);
    key.charCode = 'x';
    canvas.OnEvent(key);
    EXPECT_EQ(key.handled, 0);
    EXPECT_FALSE(canvas.PasteToFocus("text"));

    ProbeView* a = Add("A", QGfxRectF(0, 0, 100, 100));
    a->takesFocus = true;
    Down(10, 10);
    Up(10, 10);
    TakeLog();
    QGfxCanvasEvent second = At(3, 4);
    second.charCode = 'y';
    canvas.OnEvent(second);
    EXPECT_EQ(second.handled, 1);
    EXPECT_TRUE(canvas.PasteToFocus("text"));
    EXPECT_THAT(TakeLog(), ElementsAre("A key 121", "A paste text"));
    EXPECT_THAT(listener.log, ElementsAre("key handled 0", "down 10,10", "up 10,10", "key handled 1"));
}

TEST_F(CanvasEvents, ListenerIsAViewGetsTheCanvas)
{
    std::vector<std::string> listenerLog;
    ProbeView listener("L", listenerLog);
    canvas.SetListener(&listener);
    EXPECT_EQ(listener.GetCanvas(), &canvas);
    listener.SetCanvas(nullptr);
}

TEST_F(CanvasEvents, SyntheticClickAtTheCentreOfAView)
{
    ProbeView* a = Add("A", QGfxRectF(20, 20, 60, 40));
    a->RouteMouseEvent(QGfxCanvasEvent::e_clickAtCentre, At(0, 0));
    // The idle pass lets the hover follow the point before the press.
    EXPECT_THAT(TakeLog(), ElementsAre("A enter", "A gesture 1", "A down 20,10"));
    EXPECT_EQ(canvas.GetQueuedEventCount(), 2u);
    IdleAt(0, 0); // the queued move: same position, nothing
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_EQ(canvas.GetCapture(), a);
    IdleAt(0, 0); // the queued up releases the capture
    EXPECT_THAT(TakeLog(), ElementsAre("A up 20,10", "A gesture 0"));
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    EXPECT_EQ(canvas.GetQueuedEventCount(), 0u);
    // The queue is empty again: the hover follows the idle position.
    IdleAt(0, 0);
    EXPECT_THAT(TakeLog(), ElementsAre("A leave"));
}

TEST_F(CanvasEvents, RoutedEventsOfOtherTypes)
{
    ProbeView* a = Add("A", QGfxRectF(0, 0, 100, 100));
    a->RouteMouseEvent(QGfxCanvasEvent::e_mouseDown, At(10, 10));
    a->RouteMouseEvent(QGfxCanvasEvent::e_mouseMove, At(12, 10));
    a->RouteMouseEvent(QGfxCanvasEvent::e_mouseUp, At(12, 10));
    a->RouteMouseEvent(77, At(12, 10));
    EXPECT_THAT(TakeLog(), ElementsAre("A gesture 1", "A down 10,10", "A enter", "A drag 12,10", "A up 12,10",
                                       "A gesture 0"));
}

TEST_F(CanvasEvents, BroadcastReachesEveryViewInItsOwnUnits)
{
    ProbeView* a = Add("A", QGfxRectF(10, 10, 100, 100));
    ProbeView* b = Add("B", QGfxRectF(5, 5, 50, 50), true, a);
    ProbeView* c = Add("C", QGfxRectF(120, 0, 200, 100));
    for (ProbeView* view : {a, b, c})
        view->logBroadcasts = true;
    IdleAt(30, 40);
    // Children last to first; each sees the position less the origins above it.
    EXPECT_THAT(TakeLog(), ElementsAre("B enter", "A enter", "C broadcast -90,40", "A broadcast 20,30",
                                       "B broadcast 15,25"));
}

TEST_F(CanvasEvents, ScrollStepsAccumulate)
{
    const float before = canvas.GetLocation(1).y;
    canvas.ScrollStep(0.1);
    EXPECT_DOUBLE_EQ(canvas.GetScrollAccumulator(), 0.5);
    canvas.ScrollStep(0.1);
    EXPECT_DOUBLE_EQ(canvas.GetScrollAccumulator(), 1.0);
    EXPECT_EQ(canvas.GetLocation(1).y, before);
    canvas.ScrollStep(0.1);
    EXPECT_DOUBLE_EQ(canvas.GetScrollAccumulator(), 0.5);
    EXPECT_EQ(canvas.GetLocation(1).y, before + 1.0f);
    IdleAt(-1, -1);
    EXPECT_EQ(canvas.GetLocation(0).y, before + 1.0f);

    // A large step counts all its units at once; a non-finite one is ignored.
    canvas.ScrollStep(-2.0);
    EXPECT_DOUBLE_EQ(canvas.GetScrollAccumulator(), -0.5);
    EXPECT_EQ(canvas.GetLocation(1).y, before + 1.0f - 9.0f);
    canvas.ScrollStep(NAN);
    EXPECT_DOUBLE_EQ(canvas.GetScrollAccumulator(), -0.5);
}

TEST_F(CanvasEvents, ViewToCanvasRectAndContentBounds)
{
    ProbeView* a = Add("A", QGfxRectF(10, 20, 60, 70));
    ProbeView* b = Add("B", QGfxRectF(5, 5, 300, 15), true, a);
    EXPECT_EQ(canvas.ViewToCanvasRect(b, 0), QGfxRectF(15, 25, 310, 35));
    EXPECT_EQ(canvas.ViewToCanvasRect(nullptr, 0), QGfxRectF());
    EXPECT_EQ(canvas.GetContentBounds(), QGfxRectF(0, 0, 310, 100));

    // Ancestors outside the tree still add their origins.
    std::vector<std::string> other;
    ProbeView loose("Loose", other);
    loose.SetFrame(QGfxRectF(100, 100, 200, 200), 0, true);
    auto* child = new ProbeView("Child", other);
    loose.AddChild(QGfxRectF(1, 2, 3, 4), child);
    EXPECT_EQ(canvas.ViewToCanvasRect(child, 0), QGfxRectF(101, 102, 103, 104));
}

TEST(QGfxCanvasSetUp, FirstSizeFitsAtTheNextTick)
{
    QGfxCanvas canvas;
    uint64_t now = 5;
    canvas.GetAnimationManager().SetClock([&now]() { return now; });
    EXPECT_EQ(canvas.GetPixels(), nullptr);
    canvas.Init(40, 30, true);
    ASSERT_NE(canvas.GetPixels(), nullptr);
    EXPECT_EQ(canvas.GetSurfaceSize().width, 40.0f);
    EXPECT_EQ(canvas.GetSize().width, 0.0f);
    canvas.SetSize(40, 30);
    EXPECT_EQ(canvas.GetZoom(0), 100);
    EXPECT_DOUBLE_EQ(canvas.GetScale(0), 1000.0 / 1100.0);
    EXPECT_EQ(canvas.GetZoom(1), 0);
    QGfxCanvasEvent idle;
    canvas.Idle(idle);
    EXPECT_EQ(canvas.GetZoom(0), 0);
    EXPECT_DOUBLE_EQ(canvas.GetScale(0), 1.0);
    EXPECT_EQ(canvas.GetLocation(0), QGfxPointF(20, 15));
    const QGfxPointF mapped = canvas.DeviceToCanvas(QGfxPointF(7, 9));
    EXPECT_EQ(mapped, QGfxPointF(7, 9));
}

TEST(QGfxCanvasSetUp, DegenerateSizesAndZoomsKeepTheCanvasUsable)
{
    QGfxCanvas canvas;
    canvas.Init(0, 30, false);
    // No width: nothing to fit, the transform keeps a finite scale.
    canvas.SetSize(0, 30);
    EXPECT_EQ(canvas.GetZoom(1), 100);
    EXPECT_TRUE(std::isfinite(canvas.GetScale(0)));
    canvas.SetSize(40, 0);
    EXPECT_EQ(canvas.GetZoom(1), 100);

    canvas.Init(40, 30, false);
    canvas.GetRoot()->SetFrame(QGfxRectF(0, 0, 40, 30), 0, true);
    canvas.SetSize(40, 30);
    QGfxCanvasEvent idle;
    canvas.Idle(idle);
    ASSERT_EQ(canvas.GetZoom(0), 0);
    // A zoom with no scale is refused; the transform and hit tests still work.
    canvas.SetZoomAndLocation(-1000, QGfxPointF(1, 1), 0);
    canvas.SetZoomAndLocation(-5000, QGfxPointF(1, 1), 1);
    EXPECT_EQ(canvas.GetZoom(0), 0);
    EXPECT_EQ(canvas.GetZoom(1), 0);
    EXPECT_DOUBLE_EQ(canvas.GetScale(0), 1.0);
    EXPECT_EQ(canvas.ViewAtPoint(QGfxPointF(10, 10), false), canvas.GetRoot());

    // A rectangle far larger than the canvas zooms out without overflow.
    canvas.ZoomToRect(QGfxRectF(0, 0, 1e7f, 1e7f), 0.0f);
    canvas.Idle(idle);
    EXPECT_EQ(canvas.GetZoom(0), QGfxCanvas::c_maxZoom);
    EXPECT_TRUE(std::isfinite(canvas.GetScale(0)));
}

TEST(QGfxCanvasSetUp, EventsBeforeInitDoNothing)
{
    QGfxCanvas canvas;
    QGfxCanvasEvent event;
    EXPECT_FALSE(canvas.OnMouseDown(event));
    canvas.OnMouseMove(event);
    canvas.OnMouseUp(event);
    canvas.OnEvent(event);
    canvas.RenderRect(QGfxRectF(0, 0, 10, 10));
    canvas.Idle(event);
    EXPECT_EQ(canvas.GetCapture(), nullptr);
}
