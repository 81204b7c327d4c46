// Dragging views and messages with the mouse and dropping them on views that
// accept them.
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxDropRecord.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfx/QGfxView.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::string Text(const QGfxRectF& i_rect)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%g,%g,%g,%g", i_rect.left, i_rect.top, i_rect.right, i_rect.bottom);
    return text;
}

// Writes every drag-and-drop call it receives to a shared log. A view with
// a request to post posts it at its first mouse drag.
class DragProbe : public QGfxView
{
public:
    DragProbe(std::string i_name, std::vector<std::string>& io_log, bool i_accepts)
        : QGfxView(QAttributes()), accepts(i_accepts), m_name(std::move(i_name)), m_log(io_log)
    {
    }

    bool AcceptsDrop(const QGfxViewRequest&) override { return accepts; }
    void OnDragEnter(const QGfxViewRequest& i_request, const QGfxCanvasEvent&) override
    {
        Log("enter " + Text(i_request.rect));
    }
    void OnDragOver(const QGfxViewRequest& i_request, const QGfxCanvasEvent&) override
    {
        Log("over " + Text(i_request.rect));
    }
    void OnDragLeave(const QGfxViewRequest& i_request, const QGfxCanvasEvent&) override
    {
        Log("leave " + Text(i_request.rect));
    }
    void OnDrop(const QGfxDropRecord& i_request, const QGfxCanvasEvent&) override
    {
        const QGfxDropRecord& record = i_request;
        Log("drop " + Text(record.rect) + (record.target == this ? " here" : " elsewhere"));
        if (takesDroppedView && record.view != nullptr)
            AddChild(record.rect, record.view);
    }
    void OnDragEnd(const QGfxDropRecord& i_request, const QGfxCanvasEvent&) override
    {
        const QGfxDropRecord& record = i_request;
        Log("end " + Text(record.rect) + (record.IsAccepted() ? " taken" : " not taken") + " " +
            EpMessage<4096>(record.message).GetString("what"));
    }
    bool OnMouseDown(const QGfxCanvasEvent&) override { return true; }
    void OnMouseDrag(const QGfxCanvasEvent&) override
    {
        Log("drag");
        if (post != nullptr)
        {
            const QGfxViewRequest request = *post;
            post = nullptr;
            PostRequest(request);
        }
    }
    void OnMouseUp(const QGfxCanvasEvent&) override { Log("up"); }

    bool accepts;
    bool takesDroppedView = false;
    const QGfxViewRequest* post = nullptr;

private:
    void Log(const std::string& i_what) { m_log.push_back(m_name + " " + i_what); }

    std::string m_name;
    std::vector<std::string>& m_log;
};

// A source area on the left holding the view to drag; on the right two
// accepting views one above the other (the upper one with an accepting
// child) and a refusing strip at the far right.
class CanvasDrag : public CanvasFixture
{
protected:
    CanvasDrag()
    {
        QGfxRootView* root = canvas.GetRoot();
        source = new DragProbe("Src", log, false);
        root->AddChild(QGfxRectF(0, 0, 100, 100), source);
        dragged = new DragProbe("D", log, false);
        source->AddChild(QGfxRectF(10, 10, 30, 30), dragged);
        upper = new DragProbe("A", log, true);
        root->AddChild(QGfxRectF(120, 0, 160, 50), upper);
        inner = new DragProbe("I", log, true);
        upper->AddChild(QGfxRectF(5, 5, 35, 45), inner);
        lower = new DragProbe("B", log, true);
        root->AddChild(QGfxRectF(120, 50, 160, 100), lower);
        refuser = new DragProbe("R", log, false);
        root->AddChild(QGfxRectF(160, 0, 200, 100), refuser);
        EpMessage<4096> message;
        message.AddString("what", "sample");
        request = QGfxViewRequest(source, message, dragged);
        IdleAt(-1, -1);
    }

    // Presses in the dragged view and drags it until it floats.
    void Lift()
    {
        dragged->post = &request;
        Down(15, 15);
        Move(20, 15);
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    DragProbe* source;
    DragProbe* dragged;
    DragProbe* upper;
    DragProbe* inner;
    DragProbe* lower;
    DragProbe* refuser;
    QGfxViewRequest request;
};
} // namespace

TEST_F(CanvasDrag, PostedViewFloatsAboveTheTreeAndFollowsTheMouse)
{
    Lift();
    QGfxRootView* root = canvas.GetRoot();
    EXPECT_EQ(canvas.GetPendingRequest().source, source);
    EXPECT_EQ(root->GetChildren().back(), dragged);
    EXPECT_EQ(dragged->GetParent(), root);
    EXPECT_TRUE(dragged->IsFloating());
    EXPECT_EQ(dragged->GetCanvas(), nullptr);
    EXPECT_TRUE(source->GetChildren().empty());
    // The view posted itself from its own drag: it lost the capture.
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    // Moved by the 5 units the mouse went since the press.
    EXPECT_EQ(dragged->GetFrame(0), QGfxRectF(15, 10, 35, 30));
    Move(60, 40);
    EXPECT_EQ(dragged->GetFrame(0), QGfxRectF(55, 35, 75, 55));
    EXPECT_EQ(dragged->GetFrame(1), QGfxRectF(55, 35, 75, 55));
    Up(60, 40);
    // No further drags nor the mouse-up reached it after the first drag.
    EXPECT_EQ(Take(), (std::vector<std::string>{"D drag", "Src end 55,35,75,55 not taken sample"}));
    // Out of the tree now; nobody took it.
    EXPECT_EQ(dragged->GetParent(), nullptr);
    delete dragged;
}

TEST_F(CanvasDrag, OutermostAcceptingViewTakesTheDropAndTheSourceHearsOfIt)
{
    Lift();
    Move(125, 20); // over A and its accepting child I
    Move(130, 20);
    upper->takesDroppedView = true;
    Up(130, 20);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "D drag",
                          // While A is told, the rect is relative to A.
                          "A enter -105,10,-85,30",
                          "A over 0,15,20,35",
                          "A drop 5,15,25,35 here",
                          "A leave 5,15,25,35",
                          "Src end 5,15,25,35 taken sample",
                      }));
    EXPECT_EQ(dragged->GetParent(), upper);
    EXPECT_FALSE(dragged->IsFloating());
    EXPECT_EQ(dragged->GetCanvas(), &canvas);
    EXPECT_EQ(canvas.ViewToCanvasRect(dragged, 0), QGfxRectF(125, 15, 145, 35));
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);
    EXPECT_EQ(canvas.GetDropTarget(), nullptr);
}

TEST_F(CanvasDrag, MovingBetweenTargetsLeavesTheOldOneBeforeEnteringTheNew)
{
    Lift();
    Move(125, 20);
    Move(125, 70);
    Move(170, 70); // over the refusing strip
    Up(170, 70);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "D drag",
                          "A enter -105,10,-85,30",
                          "A leave 0,15,20,35",
                          "B enter 0,-35,20,-15",
                          "B leave 0,15,20,35",
                          // Only the source hears of a drop nobody took; the
                          // view's frames are relative to the source.
                          "Src end 165,65,185,85 not taken sample",
                      }));
    EXPECT_EQ(dragged->GetParent(), nullptr);
    EXPECT_EQ(dragged->GetFrame(0), QGfxRectF(165, 65, 185, 85));
    EXPECT_EQ(dragged->GetFrame(1), QGfxRectF(165, 65, 185, 85));
    delete dragged;
}

TEST_F(CanvasDrag, SecondRequestWhilePendingIsIgnored)
{
    Lift();
    QGfxViewRequest other(refuser, EpMessage<4096>(), refuser);
    canvas.PostRequest(other);
    EXPECT_EQ(canvas.GetPendingRequest().source, source);
    EXPECT_EQ(canvas.GetPendingRequest().view, dragged);
    EXPECT_EQ(refuser->GetParent(), canvas.GetRoot());
    EXPECT_FALSE(refuser->IsFloating());
    EXPECT_EQ(refuser->GetFrame(0), QGfxRectF(160, 0, 200, 100));
    Up(20, 15);
    delete dragged;
}

TEST_F(CanvasDrag, RequestWithoutViewTracksTargetsWithAnEmptyRect)
{
    EpMessage<4096> message;
    message.AddString("what", "text");
    QGfxViewRequest bare(source, message, nullptr);
    dragged->post = &bare;
    Down(15, 15);
    Move(20, 15);
    Move(125, 70);
    Move(126, 70);
    Up(126, 70);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "D drag",
                          "D drag",
                          "B enter 0,0,0,0",
                          "D drag",
                          "B over 0,0,0,0",
                          "D up",
                          "B drop 0,0,0,0 here",
                          "B leave 0,0,0,0",
                          "Src end 0,0,0,0 taken text",
                      }));
    // Nothing moved: the view stayed in its place and kept its capture.
    EXPECT_EQ(dragged->GetParent(), source);
}

TEST_F(CanvasDrag, DropTargetRemovedFromTheTreeIsForgottenSilently)
{
    Lift();
    Move(125, 70);
    ASSERT_EQ(canvas.GetDropTarget(), lower);
    canvas.RemoveView(lower);
    EXPECT_EQ(canvas.GetDropTarget(), nullptr);
    Up(125, 70);
    EXPECT_EQ(Take(), (std::vector<std::string>{"D drag", "B enter -105,-40,-85,-20",
                                                "Src end 120,65,140,85 not taken sample"}));
    delete lower;
    delete dragged;
}

TEST_F(CanvasDrag, ViewsTakenAwayDuringTheDragAreNotTouchedAgain)
{
    // The dragged view deleted mid-drag: the drop goes on without it.
    Lift();
    Move(125, 70);
    canvas.RemoveAndDelete(dragged);
    Up(125, 70);
    EXPECT_EQ(Take(), (std::vector<std::string>{"D drag", "B enter -105,-40,-85,-20", "B drop 0,0,0,0 here",
                                                "B leave 0,0,0,0", "Src end 0,0,0,0 taken sample"}));
    IdleAt(-1, -1);

    // The source deleted mid-drag: the request ends with it and the floating
    // view stays in the tree, which owns it.
    auto* second = new DragProbe("E", log, false);
    source->AddChild(QGfxRectF(10, 10, 30, 30), second);
    request.view = second;
    second->post = &request;
    Down(15, 15);
    Move(20, 15);
    Move(125, 70);
    canvas.RemoveAndDelete(source);
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);
    Up(125, 70);
    IdleAt(-1, -1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"E drag", "B enter -105,-40,-85,-20"}));
    EXPECT_EQ(second->GetParent(), canvas.GetRoot());
}

TEST_F(CanvasDrag, RootAndViewsOfAnotherTreeAreNotTaken)
{
    QGfxViewRequest rootRequest(source, EpMessage<4096>(), canvas.GetRoot());
    canvas.PostRequest(rootRequest);
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);

    DragProbe outside("X", log, false);
    auto* child = new DragProbe("Y", log, false);
    outside.AddChild(QGfxRectF(0, 0, 10, 10), child);
    QGfxViewRequest foreign(source, EpMessage<4096>(), child);
    canvas.PostRequest(foreign);
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);
    EXPECT_EQ(child->GetParent(), &outside);
}
