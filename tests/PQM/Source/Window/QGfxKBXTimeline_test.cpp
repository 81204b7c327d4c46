/*
 * Drives a timeline on a canvas with idle ticks, presses and releases, and checks its one button,
 * which adds a trigger over empty space and deletes the one under the pointer. The audio source
 * gives the range, the fake window holds the triggers and receives the clicks' results, and the
 * marker source is built on that window. Most gestures begin with the pointer resting for several
 * ticks, since the button's place and mode follow a resting pointer. Expected values rest on 100
 * positions per column and a button 15 wide.
 */
#include "PQM/Source/Window/QGfxKBXTimeline.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "PQM/Source/FakeTriggerWindow.h"
#include "PQM/Source/ZebTestSources.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

namespace {

// A 160 x 80 timeline at (20, 10) over 16000 positions: 100 per column.
class QGfxKBXTimelineTest : public CanvasFixture {
protected:
    QGfxKBXTimelineTest() : markers(window)
    {
        audio.values.assign(16000, 0.0);
        window.triggers = {{1, 5050, 0.8f}};
        timeline = new QGfxKBXTimeline(QGfxRectF(0, 0, 160, 80), QAttributes());
        canvas.GetRoot()->AddChild(QGfxRectF(20, 10, 180, 90), timeline);
        timeline->SetDataSource(&audio);
        timeline->SetMarkerSource(&markers);
        timeline->SetClient(&window);
        timeline->ShowWholeSource();
        IdleAt(0, 0);
    }
    // The audio source is a member and is destroyed before the base fixture with its canvas, so
    // the timeline must let go of it here.
    ~QGfxKBXTimelineTest() override { timeline->DetachDataSource(); }

    // The pointer rests at a point of the timeline for a few idle ticks.
    void RestAt(float i_x, float i_y)
    {
        for (int i = 0; i < 6; ++i)
            IdleAt(20 + i_x, 10 + i_y);
    }
    void ClickAt(float i_x, float i_y)
    {
        RestAt(i_x, i_y);
        Down(20 + i_x, 10 + i_y);
        Up(20 + i_x, 10 + i_y);
        RestAt(i_x, i_y);
    }
    float ButtonCentre() const
    {
        const QGfxRectF& frame = timeline->GetButton()->GetFrame(1);
        return 0.5f * (frame.left + frame.right);
    }

    CVectorSource audio;
    CFakeTriggerWindow window;
    CFakeMarkerSource markers;
    QGfxKBXTimeline* timeline = nullptr;
};

} // namespace

TEST_F(QGfxKBXTimelineTest, PlusOverEmptySpaceAddsATriggerInTheMiddleOfTheColumn)
{
    ASSERT_NE(timeline->GetButton(), nullptr);
    RestAt(120, 50);
    EXPECT_FALSE(timeline->IsInDeleteMode());
    EXPECT_EQ(timeline->GetButton()->GetFrame(1).left, 113.0f) << "centred on the column";
    // The button spans 113 to 128, so its centre is 120.5, which at 100 positions per column gives
    // 12050.
    ClickAt(ButtonCentre(), 12);
    EXPECT_EQ(window.added, std::vector<int64_t>{12050});
    ASSERT_EQ(window.triggers.size(), 2u);
}

TEST_F(QGfxKBXTimelineTest, MinusDeletesTheTriggerAndStaysUntilThePointerRestsOnEmptySpace)
{
    window.triggers.push_back({2, 5350, 0.5f});  // three columns to the right
    RestAt(48, 40);  // entering: the button takes the pointer's column
    RestAt(50, 40);
    ASSERT_TRUE(timeline->IsInDeleteMode());
    EXPECT_EQ(timeline->GetCursorX(), 50.0f);
    RestAt(ButtonCentre(), 12);
    EXPECT_TRUE(timeline->IsCursorLocked());
    EXPECT_EQ(window.cursors.back().kind, 1) << "the plain arrow over the button";
    ClickAt(ButtonCentre(), 12);
    ASSERT_EQ(window.Find(1), nullptr);
    EXPECT_EQ(window.triggers.size(), 1u);

    // The pointer now rests on the second trigger's column, 5350 / 100 = 53, yet the button must
    // not move: a second click would otherwise delete a neighbour. Resting at column 100, which is
    // empty, ends delete mode, and then the same column is picked up.
    const float left = timeline->GetButton()->GetFrame(1).left;
    RestAt(53, 40);
    EXPECT_EQ(timeline->GetButton()->GetFrame(1).left, left) << "not switched to the next trigger yet";
    RestAt(100, 40);
    EXPECT_FALSE(timeline->IsInDeleteMode());
    RestAt(53, 40);
    EXPECT_TRUE(timeline->IsInDeleteMode());
    EXPECT_EQ(timeline->GetCursorX(), 53.0f);
}

TEST_F(QGfxKBXTimelineTest, TheButtonStaysInsideTheView)
{
    // The left edge is the column minus 7, held between 0 and 160 - 15 = 145: column 3 gives -4,
    // so 0, and 159 gives 152, so 145.
    const struct {
        double column;
        float left;
    } cases[] = {{0.0, 0.0f}, {3.0, 0.0f}, {80.0, 73.0f}, {159.0, 145.0f}, {400.0, 145.0f}};
    for (const auto& c : cases) {
        timeline->PlaceButton(c.column);
        EXPECT_EQ(timeline->GetButton()->GetFrame(1).left, c.left) << c.column;
    }
}

TEST_F(QGfxKBXTimelineTest, LeavingHidesTheButton)
{
    RestAt(120, 50);
    EXPECT_GT(timeline->GetButton()->GetAlpha(0), 0.5f);
    for (int i = 0; i < 6; ++i)
        IdleAt(195, 95);
    EXPECT_EQ(timeline->GetButton()->GetAlpha(0), 0.0f);
    EXPECT_FALSE(timeline->IsCursorLocked());
}
