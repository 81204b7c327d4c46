// The stacking container: natural sizes while they fit, one common shrink
// factor when they do not, the first recorded size kept, and views sliding
// to their places on the animation ticks.
#include "Common/QGfxViews/QGfxStack.h"

#include "Common/QGfx/QGfxRootView.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
// Stacks on the fixture's canvas. Laying out sets the target frames at once, while the current
// ones follow on idle passes, so most tests call Settle before they compare frames.
class StackTest : public CanvasFixture
{
protected:
    // i_extent is the length along the stacking direction; the other side is 100 in both
    // orientations. The stack goes under the root because a detached one does not lay out its
    // views.
    QGfxStack* MakeStack(float i_extent, int32_t i_orientation = QGfxStack::e_vertical, int32_t i_spacing = 10)
    {
        auto* stack = new QGfxStack(i_orientation, i_spacing, QAttributes());
        const QGfxRectF frame = i_orientation == QGfxStack::e_vertical ? QGfxRectF(0, 0, 100, i_extent)
                                                                        : QGfxRectF(0, 0, i_extent, 100);
        canvas.GetRoot()->AddChild(frame, stack);
        return stack;
    }

    // Every view is 50 wide, which ExpectTopsAndHeights relies on. The pointers come back in the
    // order of appending.
    std::vector<QGfxView*> AppendSized(QGfxStack* i_stack, std::initializer_list<float> i_heights)
    {
        std::vector<QGfxView*> views;
        for (float height : i_heights)
            views.push_back(i_stack->Append(new QGfxView(QGfxSizeF(50, height), QAttributes())));
        return views;
    }

    // Idle passes until every slide has ended.
    void Settle()
    {
        // The limit of 100 passes ends the loop even if an animation is never released; the frame
        // checks that follow then report the failure instead of a test that hangs.
        for (int pass = 0; pass < 100 && canvas.GetAnimationManager().GetHeldCount() > 0; ++pass)
            IdleAt(-1, -1, 20);
        IdleAt(-1, -1);
    }

    // Needs as many heights as tops, since both iterators advance together with the views. A
    // failed ASSERT leaves this helper, not the test that called it.
    static void ExpectTopsAndHeights(const std::vector<QGfxView*>& i_views, std::initializer_list<float> i_tops,
                                     std::initializer_list<float> i_heights)
    {
        ASSERT_EQ(i_views.size(), i_tops.size());
        auto top = i_tops.begin();
        auto height = i_heights.begin();
        for (std::size_t i = 0; i < i_views.size(); ++i, ++top, ++height)
        {
            // State 0 is the frame shown now and state 1 the one it slides to. Once settled, both
            // have to agree.
            for (int which : {0, 1})
            {
                const QGfxRectF& frame = i_views[i]->GetFrame(which);
                EXPECT_EQ(frame.top, *top) << "view " << i << " state " << which;
                EXPECT_EQ(frame.Height(), *height) << "view " << i << " state " << which;
                EXPECT_EQ(frame.left, 0.0f) << "view " << i;
                EXPECT_EQ(frame.Width(), 50.0f) << "view " << i;
            }
        }
    }
};
} // namespace

// 30 + 40 + 50 and two gaps of 10 make 140 of 200, so no shrinking is due. Each top is the
// previous top plus that height plus 10: 0, 40, 90.
TEST_F(StackTest, ViewsThatFitKeepTheirSizes)
{
    QGfxStack* stack = MakeStack(200);
    const auto views = AppendSized(stack, {30, 40, 50});
    Settle();
    ExpectTopsAndHeights(views, {0, 40, 90}, {30, 40, 50});
    EXPECT_EQ(stack->GetStackedCount(), 3u);
    EXPECT_EQ(stack->GetStacked(2), views[2]);
    EXPECT_EQ(stack->GetStacked(3), nullptr);
    EXPECT_EQ(QGfxStack::RecordedSize(views[1]), 40);
}

// Only the sizes shrink, the gaps stay at 10. The factor is 80 / 120, and the results lose their
// fractions: 20, 26.67 to 26 and 33.33 to 33. The tops follow the cut sizes: 20 + 10 = 30, then 30
// + 26 + 10 = 66.
TEST_F(StackTest, ViewsThatDoNotFitShrinkByOneFactor)
{
    QGfxStack* stack = MakeStack(100);
    const auto views = AppendSized(stack, {30, 40, 50});
    Settle();
    // Gaps 20, scale (100 - 20) / 120.
    ExpectTopsAndHeights(views, {0, 30, 66}, {20, 26, 33});
}

// Growing back to 200 restores 30, 40 and 50, because each layout starts from the recorded sizes.
// Starting from the shrunken 20, 26 and 33 would leave the views small for good.
TEST_F(StackTest, ResizingTheStackLaysItOutAgain)
{
    QGfxStack* stack = MakeStack(200);
    const auto views = AppendSized(stack, {30, 40, 50});
    Settle();
    stack->SetSize(100, 100);
    Settle();
    ExpectTopsAndHeights(views, {0, 30, 66}, {20, 26, 33});
    stack->SetSize(100, 200);
    Settle();
    ExpectTopsAndHeights(views, {0, 40, 90}, {30, 40, 50});
}

// The new view takes 20 and a gap of 10, so the others have to move down by 30. After 50 of the
// 100 ms the first of them is half way, at 15.
TEST_F(StackTest, ViewsSlideOverATenthOfASecond)
{
    QGfxStack* stack = MakeStack(200);
    const auto views = AppendSized(stack, {30, 40});
    Settle();
    stack->InsertFirst(new QGfxView(QGfxSizeF(50, 20), QAttributes()));
    // The target frames move at once, the current ones on the ticks.
    EXPECT_EQ(views[0]->GetFrame(1).top, 30.0f);
    EXPECT_EQ(views[0]->GetFrame(0).top, 0.0f);
    IdleAt(-1, -1); // the slide's first step only records its start
    IdleAt(-1, -1, 50);
    EXPECT_NEAR(views[0]->GetFrame(0).top, 15.0f, 0.01f);
    IdleAt(-1, -1, 50);
    EXPECT_EQ(views[0]->GetFrame(0).top, 30.0f);
    EXPECT_EQ(views[1]->GetFrame(0).top, 70.0f);
}

TEST_F(StackTest, InsertFirstAndRemove)
{
    QGfxStack* stack = MakeStack(200);
    auto views = AppendSized(stack, {30, 40});
    QGfxView* first = stack->InsertFirst(new QGfxView(QGfxSizeF(50, 20), QAttributes()));
    Settle();
    ExpectTopsAndHeights({first, views[0], views[1]}, {0, 30, 70}, {20, 30, 40});

    stack->Remove(views[0]);
    // A second removal of the same view changes nothing: the count below is 2, not 1.
    stack->Remove(views[0]);
    Settle();
    EXPECT_EQ(stack->GetStackedCount(), 2u);
    // Out of the order, still a child of the stack.
    EXPECT_EQ(views[0]->GetParent(), stack);
    ExpectTopsAndHeights({first, views[1]}, {0, 30}, {20, 40});
}

// The height recorded at the first Append is 30. The resize to 70 while the view is out of the
// order does not replace it, so the view comes back with 30, below the one of 40 and a gap.
TEST_F(StackTest, RestackedViewKeepsItsFirstSize)
{
    QGfxStack* stack = MakeStack(200);
    auto views = AppendSized(stack, {30, 40});
    Settle();
    stack->Remove(views[0]);
    views[0]->SetSize(50, 70);
    Settle();
    // Makes sure the resize took effect; otherwise the 30 at the end would prove nothing.
    ASSERT_EQ(views[0]->GetFrame(1).Height(), 70.0f);
    stack->Append(views[0]);
    Settle();
    ExpectTopsAndHeights({views[1], views[0]}, {0, 50}, {40, 30});
}

// A view of size 0 still takes its place and a gap. It lies at 90, so the next one starts at 90 +
// 0 + 10 = 100.
TEST_F(StackTest, ZeroSizedViewDoesNotShrinkItsSiblings)
{
    QGfxStack* stack = MakeStack(200);
    auto views = AppendSized(stack, {30, 40});
    QGfxView* empty = stack->Append(new QGfxView(QAttributes()));
    views.push_back(stack->Append(new QGfxView(QGfxSizeF(50, 50), QAttributes())));
    Settle();
    EXPECT_EQ(QGfxStack::RecordedSize(empty), 0);
    EXPECT_EQ(empty->GetFrame(1).Height(), 0.0f);
    // 30 + 40 + 0 + 50 and three gaps fit into 200: nobody shrinks.
    ExpectTopsAndHeights(views, {0, 40, 100}, {30, 40, 50});
}

// With a spacing of 4 the second view starts at 30 + 4 = 34 and ends at 74. The heights stay at
// 20.
TEST_F(StackTest, HorizontalStacksAlongTheWidth)
{
    QGfxStack* stack = MakeStack(100, QGfxStack::e_horizontal, 4);
    QGfxView* a = stack->Append(new QGfxView(QGfxSizeF(30, 20), QAttributes()));
    QGfxView* b = stack->Append(new QGfxView(QGfxSizeF(40, 20), QAttributes()));
    Settle();
    EXPECT_EQ(a->GetFrame(0), QGfxRectF(0, 0, 30, 20));
    EXPECT_EQ(b->GetFrame(0), QGfxRectF(34, 0, 74, 20));
}

// The frame of 100 would hold both views, 30 + 10 + 30, so b still at 0 rather than 40 shows that
// no layout took place and not that there was no room. The order is kept all the same, as the
// count shows.
TEST(QGfxStackDetached, RelayoutOfADetachedStackChangesNoFrame)
{
    QGfxStack stack(QGfxStack::e_vertical, 10, QAttributes());
    stack.SetFrame(QGfxRectF(0, 0, 100, 100), 1, true);
    auto* a = stack.Append(new QGfxView(QGfxSizeF(50, 30), QAttributes()));
    auto* b = stack.Append(new QGfxView(QGfxSizeF(50, 30), QAttributes()));
    EXPECT_EQ(a->GetFrame(1).top, 0.0f);
    EXPECT_EQ(b->GetFrame(1).top, 0.0f);
    EXPECT_EQ(stack.GetStackedCount(), 2u);
}
