// Accordion layout, layout notices and reordering panes by dragging them.
#include "Common/QGfxViews/QGfxAccordion.h"

#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxDropRecord.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/QGfxAccordionPane.h"
#include "Common/QGfxViews/QGfxRect.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// The drum tool's accordion: side by side, spacing 6, panes 98 wide and the
// open one 461, on a canvas large enough for all of it. The accordion
// stands away from the canvas origin, so positions in canvas units and in
// its own units differ.
class AccordionOnCanvas : public ::testing::Test
{
protected:
    // Mouse helpers take canvas units while pane frames are in accordion units, so a pane starting
    // at 104 is met at canvas x 124. Adding c_left and c_top to each pointer position keeps the
    // two apart.
    static constexpr float c_left = 20.0f;
    static constexpr float c_top = 30.0f;
    static constexpr float c_height = 120.0f;

    // Sets up the clock, the canvas and the root before any pane exists, so the panes are added to
    // an attached accordion and their layout animates under the test's clock.
    AccordionOnCanvas()
    {
        // Animations read the fixture's counter instead of real time, so they advance only through
        // Tick and partial positions can be checked exactly.
        canvas.GetAnimationManager().SetClock([this]() { return now; });
        canvas.Init(800, 200, false);
        QGfxRootView* root = canvas.GetRoot();
        const QGfxRectF whole(0, 0, 800, 200);
        // A view has two frames: index 1 is where it is going and index 0 where it stands now.
        // Both are set, so the root starts at full size.
        root->SetFrame(whole, 1, true);
        root->SetFrame(whole, 0, true);
        canvas.SetSize(800, 200);
        Settle();
        // A strip below the accordion that takes no drops.
        root->AddChild(QGfxRectF(0, 160, 800, 200), new QGfxRect(QAttributes()));
        accordion = new QGfxAccordion(2, 6, 98, 461, QAttributes());
        // The accordion is 700 wide and ends at y 150, which leaves a gap above the strip at 160.
        // Three panes with one open need 98 + 6 + 461 + 6 + 98 = 669, so they fit.
        root->AddChild(QGfxRectF(c_left, c_top, 720, c_top + c_height), accordion);
        for (int i = 0; i < 3; ++i)
        {
            panes.push_back(accordion->AddPane());
            Watch(panes.back(), "P" + std::to_string(i));
        }
        // The slot's return value decides whether the drag may begin. Each question is recorded
        // before the answer, so refused drags show up in the list too.
        accordion->SignalDragStart().connect([this](int i_index) {
            starts.push_back(i_index);
            return allowDrag;
        });
        accordion->SignalDragEnd().connect(
            [this](bool i_accepted, int i_old, int i_new) { ends.emplace_back(i_accepted, i_old, i_new); });
    }

    void Watch(QGfxAccordionPane* i_pane, const std::string& i_name)
    {
        // The pane's own address is its user value, which lets the slot check that the value
        // handed to it belongs to the pane that sent the notice. A mix-up adds "wrong value" to
        // the recorded text.
        i_pane->SetUserValue(i_pane);
        // Builds one slot for each kind of notice, recording lines such as "P0 begin open". The
        // name is captured by copy because the slots are called long after Watch has returned.
        const auto record = [this, i_name](const char* i_what) {
            return [this, i_name, i_what](QGfxAccordionPane* i_from, bool i_open, void*& i_value) {
                notices.push_back(i_name + " " + i_what + (i_open ? " open" : " closed") +
                                  (i_value == i_from ? "" : " wrong value"));
            };
        };
        i_pane->SignalLayoutBegin().connect(record("begin"));
        i_pane->SignalLayoutEnd().connect(record("end"));
    }

    QGfxCanvasEvent At(float i_x, float i_y, int32_t i_type = 0)
    {
        QGfxCanvasEvent event;
        event.type = i_type;
        event.x = i_x;
        event.y = i_y;
        return event;
    }
    // Moves the clock and then lets the canvas do its idle work, where animations start, advance
    // and send notices. The pointer is reported at (-1, -1), outside all views.
    void Tick(uint64_t i_ms)
    {
        now += i_ms;
        canvas.Idle(At(-1, -1));
    }
    // Long enough for every layout move to end.
    void Settle()
    {
        // Five ticks make 250 ms against a layout time of 150 ms. Several ticks are needed, since
        // a move starts in the first tick after the layout and only later ones carry it on.
        for (int i = 0; i < 5; ++i)
            Tick(50);
    }
    // These three go through the canvas, so finding the view under the pointer, starting the drag
    // and finding the drop target all run as they would in use.
    void Down(float i_x, float i_y) { canvas.OnMouseDown(At(i_x, i_y, QGfxCanvasEvent::e_mouseDown)); }
    void Move(float i_x, float i_y) { canvas.OnMouseMove(At(i_x, i_y, QGfxCanvasEvent::e_mouseMove)); }
    void Up(float i_x, float i_y) { canvas.OnMouseUp(At(i_x, i_y, QGfxCanvasEvent::e_mouseUp)); }

    // Frames come in the accordion's present order, not in the order of the fixture's own pane
    // list; the two differ once panes have been reordered.
    std::vector<QGfxRectF> Frames(int i_which)
    {
        std::vector<QGfxRectF> frames;
        for (QGfxAccordionPane* pane : accordion->GetPanes())
            frames.push_back(pane->GetFrame(i_which));
        return frames;
    }

    // Declared ahead of the canvas, whose clock reads it, so it is destroyed after the canvas.
    uint64_t now = 1;
    QGfxCanvas canvas;
    QGfxAccordion* accordion = nullptr;
    std::vector<QGfxAccordionPane*> panes;
    std::vector<std::string> notices;
    std::vector<int> starts;
    std::vector<std::tuple<bool, int, int>> ends;
    bool allowDrag = true;
};

QGfxRectF Pane(float i_left, float i_right)
{
    return QGfxRectF(i_left, 0, i_right, 120);
}
} // namespace

TEST_F(AccordionOnCanvas, PanesAreAddedInARowAndLaidOutAroundTheOpenOne)
{
    // Closed panes stand 98 + 6 = 104 apart. These are target frames, read before the moves have
    // run.
    EXPECT_EQ(Frames(1), (std::vector<QGfxRectF>{Pane(0, 98), Pane(104, 202), Pane(208, 306)}));
    EXPECT_EQ(accordion->LayoutPanes(panes[1]), 3);
    Settle();
    // The open pane takes 104 + 461 = 565, so its follower starts at 571 after the spacing. The
    // pane before it stays where it was.
    EXPECT_EQ(Frames(0), (std::vector<QGfxRectF>{Pane(0, 98), Pane(104, 565), Pane(571, 669)}));
    EXPECT_EQ(accordion->GetOpenPane(), panes[1]);

    accordion->LayoutPanes(nullptr);
    EXPECT_EQ(accordion->GetOpenPane(), nullptr);
    Settle();
    EXPECT_EQ(Frames(0), (std::vector<QGfxRectF>{Pane(0, 98), Pane(104, 202), Pane(208, 306)}));

    // A pane that is not in the list opens nothing.
    QGfxAccordionPane stranger(QGfxSizeF(10, 10), QAttributes());
    accordion->LayoutPanes(&stranger);
    EXPECT_EQ(accordion->GetOpenPane(), nullptr);
}

TEST_F(AccordionOnCanvas, OpeningAPaneMovesItsFollowersOverTheLayoutTime)
{
    accordion->LayoutPanes(panes[0]);
    Tick(10); // the moves start
    EXPECT_EQ(notices, (std::vector<std::string>{"P0 begin open"}));
    // The target changes as soon as the layout is made (461 + 6 = 467), while the current frame
    // still holds the old place after the tick that starts the move.
    EXPECT_EQ(panes[1]->GetFrame(1), Pane(467, 565));
    EXPECT_EQ(panes[1]->GetFrame(0), Pane(104, 202));
    Tick(75); // half of 0.15 s, linear
    EXPECT_EQ(panes[0]->GetFrame(0), QGfxRectF(0, 0, 98 + (461 - 98) * 0.5f, 120));
    EXPECT_EQ(panes[1]->GetFrame(0), Pane(104 + (467 - 104) * 0.5f, 202 + (565 - 202) * 0.5f));
    EXPECT_EQ(panes[2]->GetFrame(0), Pane(208 + (571 - 208) * 0.5f, 306 + (669 - 306) * 0.5f));
    EXPECT_EQ(notices.size(), 1u);
    // This brings the move to 149 of its 150 ms, so the last pane must still be short of its
    // target. The single millisecond that follows completes it.
    Tick(74);
    EXPECT_NE(panes[2]->GetFrame(0), Pane(571, 669));
    Tick(1);
    EXPECT_EQ(Frames(0), (std::vector<QGfxRectF>{Pane(0, 461), Pane(467, 565), Pane(571, 669)}));
    // The end notice comes in the tick in which the open pane's move ends.
    EXPECT_EQ(notices, (std::vector<std::string>{"P0 begin open", "P0 end open"}));

    // Opening another pane: the old and the new open pane hear of it, the
    // pane between them moves without a word.
    notices.clear();
    accordion->LayoutPanes(panes[2]);
    Tick(10);
    EXPECT_EQ(notices, (std::vector<std::string>{"P0 begin closed", "P2 begin open"}));
    Settle();
    EXPECT_EQ(notices,
              (std::vector<std::string>{"P0 begin closed", "P2 begin open", "P0 end closed", "P2 end open"}));
    EXPECT_EQ(Frames(0), (std::vector<QGfxRectF>{Pane(0, 98), Pane(104, 202), Pane(208, 669)}));

    // The same open pane again: nothing moves, the notices come anyway.
    notices.clear();
    // With nothing to move, begin and end arrive in the same tick, so a listener that waits for
    // the end notice is not left hanging.
    accordion->LayoutPanes(panes[2]);
    Tick(10);
    EXPECT_EQ(notices, (std::vector<std::string>{"P2 begin open", "P2 end open"}));
}

TEST_F(AccordionOnCanvas, ResizingLaysThePanesOutAgain)
{
    accordion->LayoutPanes(panes[1]);
    Settle();
    // Only the height changes, from 120 to 100. The third pane keeps its place at 571, which shows
    // that the new layout still treats the second pane as open.
    accordion->SetFrame(QGfxRectF(c_left, c_top, 720, c_top + 100), 1, false);
    Settle();
    EXPECT_EQ(panes[2]->GetFrame(0), QGfxRectF(571, 0, 669, 100));
}

TEST_F(AccordionOnCanvas, DraggingTheSecondPanePastTheThirdReordersThem)
{
    accordion->LayoutPanes(panes[1]);
    Settle();
    notices.clear();

    // Pressed 200 into the open second pane, dragged 15 along.
    Down(c_left + 200, c_top + 50);
    Move(c_left + 215, c_top + 50);
    EXPECT_EQ(starts, (std::vector<int>{1}));
    EXPECT_EQ(canvas.GetPendingRequest().view, panes[1]);
    EXPECT_EQ(canvas.GetDropTarget(), accordion);
    // Over the first half of the third pane: the gap opens before it.
    QGfxAccordionPane* placeholder = accordion->GetPlaceholder();
    EXPECT_EQ(accordion->GetPanes(), (std::vector<QGfxAccordionPane*>{panes[0], placeholder, panes[2]}));
    // GetPane counts the gap as a place in the list, but when the index lands on the gap it gives
    // the pane after it. Index 1 is the placeholder here, so the third pane is returned.
    EXPECT_EQ(accordion->GetPane(1), panes[2]);
    Settle();
    // The gap is as wide as a closed pane, 104 to 202, although the dragged pane is open, so the
    // third pane settles at 208.
    EXPECT_EQ(panes[2]->GetFrame(0), Pane(208, 306));

    // Past the middle of the third pane: the gap moves behind it.
    Move(c_left + 400, c_top + 50);
    EXPECT_EQ(accordion->GetPanes(), (std::vector<QGfxAccordionPane*>{panes[0], panes[2], placeholder}));
    Settle();
    // The pointer is at 400 and the grab offset is 96, so the pane's left edge is at 304 and its
    // right edge at 304 + 461 = 765.
    EXPECT_EQ(canvas.ViewToCanvasRect(panes[1], 0), QGfxRectF(c_left + 304, c_top, c_left + 765, c_top + 120));
    Up(c_left + 400, c_top + 50);

    EXPECT_EQ(ends, (std::vector<std::tuple<bool, int, int>>{{true, 1, 2}}));
    EXPECT_EQ(accordion->GetPanes(), (std::vector<QGfxAccordionPane*>{panes[0], panes[2], panes[1]}));
    EXPECT_EQ(panes[1]->GetParent(), accordion);
    EXPECT_FALSE(panes[1]->IsFloating());
    // Dropped where it was let go, then laid out open at its new place.
    EXPECT_EQ(panes[1]->GetFrame(0), Pane(304, 765));
    // The drop reopens the dragged pane at its new index: the former third pane takes 104 to 202
    // and the open one begins at 208.
    Settle();
    EXPECT_EQ(Frames(0), (std::vector<QGfxRectF>{Pane(0, 98), Pane(104, 202), Pane(208, 669)}));
    EXPECT_EQ(accordion->GetOpenPane(), panes[1]);
    // Three children mean that the placeholder has gone from the view tree as well as from the
    // list, and that the pane was not added twice.
    EXPECT_EQ(accordion->GetChildren().size(), 3u);
}

TEST_F(AccordionOnCanvas, PaneDroppedWhereNoViewTakesItGoesHome)
{
    accordion->LayoutPanes(panes[1]);
    Settle();
    Down(c_left + 200, c_top + 50);
    Move(c_left + 215, c_top + 50);
    // y 180 is below the accordion, which ends at 150. Leaving it takes the gap out again, so only
    // the two panes that stayed are listed.
    Move(c_left + 215, 180); // over the strip that takes no drops
    EXPECT_EQ(canvas.GetDropTarget(), nullptr);
    EXPECT_EQ(accordion->GetPanes(), (std::vector<QGfxAccordionPane*>{panes[0], panes[2]}));
    Up(c_left + 215, 180);

    // A refused drop reports the old index 1 and a new index of 0. With the flag false, that 0 is
    // not a position: the pane goes back to index 1.
    EXPECT_EQ(ends, (std::vector<std::tuple<bool, int, int>>{{false, 1, 0}}));
    EXPECT_EQ(accordion->GetPanes(), (std::vector<QGfxAccordionPane*>{panes[0], panes[1], panes[2]}));
    EXPECT_EQ(panes[1]->GetParent(), accordion);
    Settle();
    EXPECT_EQ(Frames(0), (std::vector<QGfxRectF>{Pane(0, 98), Pane(104, 565), Pane(571, 669)}));
    EXPECT_EQ(accordion->GetOpenPane(), panes[1]);
}

TEST_F(AccordionOnCanvas, APaneDragNeedsMoreThanTenUnitsAndAYesFromTheOwner)
{
    Down(c_left + 150, c_top + 50);
    // Ten units on both axes do not start a drag, though the diagonal is about 14. The limit is
    // tested on each axis by itself and must be exceeded.
    Move(c_left + 160, c_top + 60);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);
    allowDrag = false;
    // 11 units are enough, so the owner is asked, and its refusal leaves no pending request and
    // all three panes in the list.
    Move(c_left + 161, c_top + 50);
    EXPECT_EQ(starts, (std::vector<int>{1}));
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);
    EXPECT_EQ(accordion->GetPanes().size(), 3u);
    allowDrag = true;
    // The same press asks again after a refusal. This time the movement is 11 units upward, across
    // the row, so either axis can start a drag.
    Move(c_left + 150, c_top + 39);
    EXPECT_EQ(canvas.GetPendingRequest().view, panes[1]);
    Up(c_left + 150, c_top + 39);
    EXPECT_EQ(ends.size(), 1u);

    // With no slot on the drag-start signal, panes stay put.
    accordion->SignalDragStart().clear();
    Down(c_left + 150, c_top + 50);
    Move(c_left + 190, c_top + 50);
    EXPECT_EQ(canvas.GetPendingRequest().source, nullptr);
    Up(c_left + 190, c_top + 50);
}

TEST_F(AccordionOnCanvas, TheOnlyPaneDroppedOnItsAccordionIsKept)
{
    // An accordion of one pane opens no gap for it; the pane must not be lost.
    auto* single = new QGfxAccordion(2, 6, 98, 461, QAttributes());
    // Lies at y 0 to 25, above the fixture's accordion at 30, so the pointer positions below reach
    // only this one.
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 300, 25), single);
    QGfxAccordionPane* pane = single->AddPane();
    std::vector<std::tuple<bool, int, int>> reported;
    single->SignalDragStart().connect([](int) { return true; });
    single->SignalDragEnd().connect([&reported](bool i_a, int i_o, int i_n) { reported.emplace_back(i_a, i_o, i_n); });
    Down(50, 10);
    Move(70, 10);
    Move(80, 10);
    Up(80, 10);
    // The drop is accepted with old and new index 0. The pane has to be put back even though there
    // was no other pane to open a gap beside.
    EXPECT_EQ(reported, (std::vector<std::tuple<bool, int, int>>{{true, 0, 0}}));
    EXPECT_EQ(pane->GetParent(), single);
    EXPECT_EQ(single->GetPanes(), (std::vector<QGfxAccordionPane*>{pane}));
}

TEST(QGfxAccordion, BadIndicesAreRefused)
{
    QGfxAccordion accordion(1, 6, 40, 80, QAttributes());
    accordion.SetFrame(QGfxRectF(0, 0, 100, 200), 1, true);
    QGfxAccordionPane* a = accordion.AddPane();
    QGfxAccordionPane* b = accordion.AddPane();
    QGfxAccordionPane* c = accordion.AddPane();
    // The values stand for below zero, exactly the count, and far beyond it. The middle one
    // catches a bound that is off by one.
    for (int bad : {-1, 3, 1000})
        EXPECT_EQ(accordion.GetPane(bad), nullptr) << bad;
    EXPECT_EQ(accordion.GetPane(2), c);
    for (int bad : {-1, 3, 1000})
    {
        accordion.MovePane(a, bad);
        EXPECT_EQ(accordion.GetPanes(), (std::vector<QGfxAccordionPane*>{a, b, c})) << bad;
    }
    // The index is the place in the finished list, after the pane has been taken out: moving a to
    // 2 puts it behind both others.
    accordion.MovePane(a, 2);
    EXPECT_EQ(accordion.GetPanes(), (std::vector<QGfxAccordionPane*>{b, c, a}));
    QGfxAccordionPane stranger(QGfxSizeF(10, 10), QAttributes());
    accordion.MovePane(&stranger, 0);
    EXPECT_EQ(accordion.GetPanes(), (std::vector<QGfxAccordionPane*>{b, c, a}));
}

TEST(QGfxAccordion, DragOverAVerticalAccordionPutsTheGapAtTheMiddles)
{
    // Detached: the layouts start no animations, and the ones they make
    // for the panes and the placeholder are freed (the leak check sees it).
    QGfxAccordion accordion(1, 6, 40, 80, QAttributes());
    accordion.SetFrame(QGfxRectF(0, 0, 100, 200), 1, true);
    QGfxAccordionPane* a = accordion.AddPane();
    QGfxAccordionPane* b = accordion.AddPane();
    EXPECT_EQ(a->GetFrame(0), QGfxRectF(0, 0, 100, 40));
    EXPECT_EQ(b->GetFrame(0), QGfxRectF(0, 46, 100, 86));
    QGfxAccordionPane* gap = accordion.GetPlaceholder();
    // The accordion accepts a drop whose request names it as the source. The second request names
    // one of its panes instead and is refused.
    QGfxViewRequest request(&accordion, EpMessage<4096>(), nullptr);
    EXPECT_TRUE(accordion.AcceptsDrop(request));
    EXPECT_FALSE(accordion.AcceptsDrop(QGfxViewRequest(a, EpMessage<4096>(), nullptr)));

    // Pane a spans 0 to 40 and b 46 to 86, so their middles are 20 and 66, and a pointer exactly
    // on a middle counts as past it. These limits stay the same wherever the gap was left by the
    // case before.
    const struct
    {
        float y;
        std::vector<QGfxAccordionPane*> order;
    } cases[] = {
        {5, {gap, a, b}}, {19.9f, {gap, a, b}}, {20, {a, gap, b}}, {50, {a, gap, b}}, {65.9f, {a, gap, b}},
        {66, {a, b, gap}}, {300, {a, b, gap}},
    };
    for (const auto& test : cases)
    {
        QGfxCanvasEvent event;
        event.y = test.y;
        accordion.OnDragOver(request, event);
        EXPECT_EQ(accordion.GetPanes(), test.order) << test.y;
        // The last index yields b unless the gap is last. Then no pane follows the gap, and the
        // result is null, not the placeholder.
        EXPECT_EQ(accordion.GetPane(static_cast<int>(accordion.GetPanes().size()) - 1), test.order.back() == gap ? nullptr : b);
    }
    // A disabled pane stops the walk.
    b->SetEnabled(false, 0.5f);
    QGfxCanvasEvent event;
    event.y = 300;
    // The pointer is far past the middle of b, but the walk ends at a disabled pane, so the gap
    // goes before b instead of to the end.
    accordion.OnDragOver(request, event);
    EXPECT_EQ(accordion.GetPanes(), (std::vector<QGfxAccordionPane*>{a, gap, b}));
    accordion.OnDragLeave(request, event);
    EXPECT_EQ(accordion.GetPanes(), (std::vector<QGfxAccordionPane*>{a, b}));
}

TEST(QGfxAccordion, DragEndReadsTheOldIndexFromTheMessage)
{
    QGfxAccordion accordion(2, 6, 98, 461, QAttributes());
    accordion.SetFrame(QGfxRectF(0, 0, 700, 120), 1, true);
    accordion.AddPane();
    accordion.AddPane();
    std::vector<std::tuple<bool, int, int>> reported;
    accordion.SignalDragEnd().connect(
        [&reported](bool i_a, int i_o, int i_n) { reported.emplace_back(i_a, i_o, i_n); });

    // Not a pane: nothing happens.
    QGfxRect other{QAttributes()};
    QGfxDropRecord notPane;
    notPane.source = &accordion;
    notPane.view = &other;
    // The dragged view is not an accordion pane, so the call must return before it touches the
    // list or emits the signal.
    accordion.OnDragEnd(notPane, QGfxCanvasEvent());
    EXPECT_TRUE(reported.empty());

    // Plays the part of the canvas: it hands back a new pane with a drop record that is not marked
    // as accepted. The accordion takes the pane into its list, so the test does not delete it.
    const auto returnWith = [&accordion](EpMessage<4096> i_message) {
        QGfxDropRecord record;
        record.source = &accordion;
        record.message = i_message;
        record.view = new QGfxAccordionPane(QGfxSizeF(98, 120), QAttributes());
        record.rect = QGfxRectF(300, 10, 398, 130);
        accordion.OnDragEnd(record, QGfxCanvasEvent());
        return static_cast<QGfxAccordionPane*>(record.view);
    };
    EpMessage<4096> wrongType;
    // The index must be stored as a signed 32-bit integer. An unsigned entry of the same name is
    // treated like a missing one, and index 0 is used.
    wrongType.AddUInt32("paneIndex", 1);
    EpMessage<4096> beyond;
    // The accordion ends up with six panes at most, so 40 is out of range. The pane is put at the
    // end of the list, while the signal still reports 40 as read.
    beyond.AddInt32("paneIndex", 40);
    EpMessage<4096> good;
    good.AddInt32("paneIndex", 1);
    // The order of these calls decides the final list. The first two each insert at 0, so the
    // second stands ahead of the first; the third goes to the end; the fourth goes in at 1,
    // between the second and the first.
    QGfxAccordionPane* first = returnWith(EpMessage<4096>());
    QGfxAccordionPane* second = returnWith(wrongType);
    QGfxAccordionPane* third = returnWith(beyond);
    QGfxAccordionPane* fourth = returnWith(good);
    EXPECT_EQ(reported, (std::vector<std::tuple<bool, int, int>>{{false, 0, 0}, {false, 0, 0}, {false, 40, 0},
                                                                 {false, 1, 0}}));
    const auto& list = accordion.GetPanes();
    // A fatal check, because the lines below index the list directly: two original panes and four
    // returned ones.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], second);
    EXPECT_EQ(list[1], fourth);
    EXPECT_EQ(list[2], first);
    EXPECT_EQ(list[5], third);
    EXPECT_EQ(third->GetParent(), &accordion);
    EXPECT_EQ(third->GetFrame(1), QGfxRectF(300, 10, 398, 130));
}
