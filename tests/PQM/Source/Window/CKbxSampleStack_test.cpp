// The sample stack on a canvas: its rows' places, a row dragged to another
// stack, back onto its own and out of every stack, a click on a row, and the
// drop highlighting.
#include "PQM/Source/Window/CKbxSampleStack.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxViewRequest.h"
#include "PQM/Source/KbxPageCanvas.h"
#include "PQM/Source/Window/CKBXSampleView.h"
#include "PQM/Source/Window/IKBXSampleViewClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the three calls that would change a sample. The two getters return 0 uncounted, so calls
// == 0 after a gesture shows that no edit was asked for, whatever the row may have queried.
class CountingClient : public IKBXSampleViewClient
{
public:
    int32_t NudgeOffset(int32_t, int32_t, bool) override { return ++calls; }
    int32_t SetZoomToHit(bool) override { return ++calls; }
    int32_t ResetOffset(bool) override { return ++calls; }
    int32_t GetPreRoll() override { return 0; }
    int32_t GetMaxLength() override { return 0; }
    int32_t calls = 0;
};

class SampleStack : public ::testing::Test
{
protected:
    // Two stacks side by side, 92 wide and 318 high: A at x 10, B at x 210.
    SampleStack()
    {
        a = AddStack(10);
        b = AddStack(210);
        // Both stacks exist before the slots are connected, because Name() tells them apart by
        // comparing with a and b. Each slot appends one line to log, so comparing the whole vector
        // checks the order and number of signals, and that none of the others fired.
        for (CKbxSampleStack* stack : {a, b}) {
            stack->SignalDropped().connect([this](CKbxSampleStack* i_from, CKbxSampleStack* i_to,
                                                  CKBXSampleView* i_row) {
                log.push_back(std::string("dropped ") + Name(i_from) + ">" + Name(i_to) + (i_row ? " row" : ""));
            });
            stack->SignalRowsChanged().connect(
                [this](CKbxSampleStack* i_stack) { log.push_back(std::string("rows ") + Name(i_stack)); });
            stack->SignalRemoved().connect([this](CKbxSampleStack* i_stack, CKBXSampleView* i_row) {
                log.push_back(std::string("removed ") + Name(i_stack));
                removed = i_row;
            });
            stack->SignalRowClicked().connect([this](CKbxSampleStack* i_stack, CKBXSampleView*) {
                log.push_back(std::string("clicked ") + Name(i_stack));
            });
        }
    }
    // A row reported as removed has no parent left, so the fixture deletes it. In tests without a
    // removal the pointer is still null, and deleting null does nothing.
    ~SampleStack() override { delete removed; }

    CKbxSampleStack* AddStack(float i_x)
    {
        auto* stack = new CKbxSampleStack(QAttributes());
        canvas.GetRoot()->AddChild(QGfxPointF(i_x, 20), QGfxSizeF(92, 318), stack);
        return stack;
    }
    const char* Name(CKbxSampleStack* i_stack) const { return i_stack == a ? "A" : i_stack == b ? "B" : "?"; }

    // A 90 x 54 row as the panel makes them.
    CKBXSampleView* Row(CKbxSampleStack* i_stack)
    {
        auto* row = new CKBXSampleView(QGfxRectF(0, 0, 90, 54), a_leftBindMargin.WithInteger(1));
        row->SetClient(&client);
        i_stack->Append(row);
        return row;
    }

    QGfxCanvas canvas;
    KbxPageCanvas page{canvas, 400, 400};
    CKbxSampleStack* a = nullptr;
    CKbxSampleStack* b = nullptr;
    CountingClient client;
    std::vector<std::string> log;
    CKBXSampleView* removed = nullptr;
};

TEST_F(SampleStack, FiveRowsFitAtTheirOwnHeightASixthShrinksThemAll)
{
    std::vector<QGfxView*> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(Row(a));
    page.Settle();
    // A row is centred in the 92 wide stack, at x 1, and the next one follows 54 + 4 = 58 lower.
    // Five rows end at 4 * 58 + 54 = 286, within the 318 available.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QGfxRectF frame = rows[i]->GetFrame(QGfxView::c_current);
        EXPECT_EQ(frame, QGfxRectF(1, 58.0f * float(i), 91, 58.0f * float(i) + 54)) << i;
    }
    // Six rows at a step of 58 would end at 344, past 318. The step drops to 318 / 6 = 53 and the
    // height to 53 - 4 = 49, so the gap of 4 is kept.
    rows.push_back(Row(a));
    page.Settle();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QGfxRectF frame = rows[i]->GetFrame(QGfxView::c_current);
        EXPECT_EQ(frame.top, 53.0f * float(i)) << i;
        EXPECT_EQ(frame.Height(), 49.0f) << i;
    }
}

TEST_F(SampleStack, ARowDraggedToAnotherStackMovesToItsEnd)
{
    Row(a);
    CKBXSampleView* dragged = Row(a);
    Row(b);
    page.Settle();
    // Row 1 of A spans y 78..132 on the canvas.
    page.Down(50, 100);
    page.Move(60, 105);
    page.Move(150, 110);
    page.Move(250, 120);
    page.Up(250, 120);
    // A move between stacks is reported as one drop; neither stack adds a "rows" line for the row
    // it lost or gained.
    EXPECT_EQ(log, std::vector<std::string>{"dropped A>B row"});
    ASSERT_EQ(a->GetCount(), 1u);
    ASSERT_EQ(b->GetCount(), 2u);
    EXPECT_EQ(b->GetView(1), dragged);
    EXPECT_EQ(dragged->GetParent(), b);
    EXPECT_EQ(client.calls, 0) << "a row never edits a sample";
    page.Settle();
    EXPECT_EQ(dragged->GetFrame(QGfxView::c_current).top, 58.0f);
}

TEST_F(SampleStack, ARowReleasedOverItsOwnStackGoesFirst)
{
    CKBXSampleView* first = Row(a);
    CKBXSampleView* second = Row(a);
    page.Settle();
    // A refuses a request that carries its own row, while B accepts it. The release below
    // accordingly logs a "rows" line and no drop.
    QGfxViewRequest own(a, EpMessage<4096>(), second);
    EXPECT_FALSE(a->AcceptsDrop(own));
    EXPECT_TRUE(b->AcceptsDrop(own));
    page.Down(50, 100);
    page.Move(55, 150);
    // y 200 is 180 inside A, below both rows, which end at 112. The row still lands at index 0, so
    // the release point does not choose its place.
    page.Move(55, 200);
    page.Up(55, 200);
    EXPECT_EQ(log, std::vector<std::string>{"rows A"});
    ASSERT_EQ(a->GetCount(), 2u);
    EXPECT_EQ(a->GetView(0), second);
    EXPECT_EQ(a->GetView(1), first);
}

TEST_F(SampleStack, ARowReleasedOutsideEveryStackIsReportedRemoved)
{
    Row(a);
    CKBXSampleView* dragged = Row(a);
    page.Settle();
    page.Down(50, 100);
    page.Move(60, 100);
    // This point is in the gap between A's right edge at 102 and B's left edge at 210, and below
    // both, which end at 338.
    page.Move(150, 380);
    page.Up(150, 380);
    EXPECT_EQ(log, std::vector<std::string>{"removed A"});
    EXPECT_EQ(removed, dragged);
    EXPECT_EQ(a->GetCount(), 1u);
    EXPECT_EQ(dragged->GetParent(), nullptr) << "the owner takes it";
}

TEST_F(SampleStack, AClickOnARowIsReportedOnceAndNeverReachesTheClient)
{
    Row(a);
    page.Settle();
    page.Down(50, 40);
    page.Up(50, 40);
    EXPECT_EQ(log, std::vector<std::string>{"clicked A"});
    EXPECT_EQ(client.calls, 0);
}

TEST_F(SampleStack, HoverHighlightsOnlyWhileDropsAreEnabled)
{
    page.Move(50, 100);
    EXPECT_FALSE(a->IsHighlighted()) << "drop highlighting is off";
    // Moves off both stacks, so that the next move enters A afresh with drops enabled.
    page.Move(350, 100);
    a->SetDropEnabled(true);
    page.Move(50, 100);
    EXPECT_TRUE(a->IsHighlighted());
    page.host.Take();
    a->SetDropEnabled(false);
    EXPECT_FALSE(a->IsHighlighted());
    page.Idle(-1, -1);
    EXPECT_FALSE(page.host.Take().empty()) << "switching off redraws";
}

} // namespace
