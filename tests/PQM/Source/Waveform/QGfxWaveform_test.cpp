/*
 * Drives the waveform view and its trigger overlay through painting and simulated mouse input, and
 * checks queried ranges, pixels and trigger edits. The view splits its visible region into one
 * range of positions per pixel column, asks the data source for the min/max of each, and keeps the
 * answers for later redraws. The overlay adds triggers from a marker source and turns drags on
 * them into changes in the window. The region is an animated value: Get(1) is its target and
 * Get(0) what is shown, so tests run IdleAt before they look at the latter.
 */
#include "PQM/Source/Waveform/QGfxWaveform.h"
#include "PQM/Source/Waveform/QGfxWaveformOverlay.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/ViewTreePicture.h"
#include "PQM/Source/FakeTriggerWindow.h"
#include "PQM/Source/ZebTestSources.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Records the ranges the view asks for.
class CQueryLog : public CVectorSource {
public:
    std::vector<ZebDataBounds> queries;
    ZebMinMax GetMinMax(const ZebDataBounds& i_range) override
    {
        // Calls the interface's own scan by name, which goes through GetValue and adds no further
        // entries to the log.
        queries.push_back(i_range);
        return IZebDataSource::GetMinMax(i_range);
    }
};

// On black, one colour channel is enough to tell drawn pixels from the background.
QAttributes Dark() { return QAttributes(a_backgroundColor.WithColour(QGfxColor(0, 0, 0, 1))); }

bool IsWaveColour(ViewTreePicture& i_picture, int i_x, int i_y) { return i_picture.Green(i_x, i_y) > 40; }

} // namespace

TEST(QGfxWaveform, AsksOneRangePerColumnAndMapsPositionsToColumns)
{
    CQueryLog source;
    source.values.assign(1000, 0.25);
    QGfxWaveform view(QGfxRectF(0, 0, 100, 40), Dark());
    view.SetDataSource(&source);
    view.ShowWholeSource();
    ViewTreePicture picture(100, 40);
    picture.Paint(&view);
    ASSERT_EQ(source.queries.size(), 100u);
    EXPECT_TRUE(source.queries.front() == (ZebDataBounds{0, 10}));
    EXPECT_TRUE(source.queries.back() == (ZebDataBounds{990, 1000}));
    // Columns must join without gap or overlap, or a peak could be lost or counted twice.
    for (size_t c = 1; c < source.queries.size(); ++c)
        EXPECT_EQ(source.queries[c].m_start, source.queries[c - 1].m_end);

    const struct {
        int64_t position;
        int32_t column;
    } columns[] = {{0, 0}, {9, 0}, {10, 1}, {999, 99}, {1000, -1}, {-1, -1}};
    for (const auto& c : columns)
        EXPECT_EQ(view.PositionToColumn(c.position, 0), c.column) << c.position;
    EXPECT_TRUE(view.ColumnToRange(99) == (ZebDataBounds{990, 1000}));

    // A redraw with the same region asks nothing; a change of the data does.
    picture.Paint(&view);
    EXPECT_EQ(source.queries.size(), 100u);
    // One changed sample drops the answers of all 100 columns, hence 200 queries in total.
    source.Change(5, -0.5);
    picture.Paint(&view);
    EXPECT_EQ(source.queries.size(), 200u);
}

TEST(QGfxWaveform, VerticalZoomGain)
{
    // Gain runs from 1 at zoom 0 to the scalar at zoom 1: 1 + 0.5 * (4 - 1) = 2.5. Without the
    // attribute the scalar counts as 0, so full zoom flattens the wave to gain 0.
    const struct {
        bool withScalar;
        double zoom, gain;
    } cases[] = {{true, 1.0, 4.0}, {true, 0.0, 1.0}, {true, 0.5, 2.5}, {false, 1.0, 0.0}, {false, 0.0, 1.0}};
    for (const auto& c : cases) {
        QGfxWaveform view(QGfxRectF(0, 0, 10, 10),
                          c.withScalar ? QAttributes(a_zoomScalar.WithNumber(4.0)) : QAttributes());
        view.SetVerticalZoom(c.zoom);
        EXPECT_DOUBLE_EQ(view.GetGain(), c.gain) << c.withScalar << " " << c.zoom;
    }
}

TEST(QGfxWaveform, DrawsABandForContinuousDataAndALineForIsolatedValues)
{
    // 100 columns of 10 positions, 80 pixels high: 0.5 reaches y = 20.5.
    CVectorSource dense, sparse;
    dense.values.assign(1000, 0.5);
    sparse.values.assign(1000, std::nan(""));
    // The values fall in columns 0, 20, 40, 60 and 80. Column 50 has none, so a lit pixel there at
    // y = 20 has to come from the line joining its neighbours, and y = 30 stays dark.
    for (size_t p = 0; p < 1000; p += 200)
        sparse.values[p] = 0.5;
    for (CVectorSource* source : {&dense, &sparse}) {
        QGfxWaveform view(QGfxRectF(0, 0, 100, 80), Dark());
        view.SetColor(QGfxColor(0, 1, 0, 1));
        view.SetDataSource(source);
        view.ShowWholeSource();
        ViewTreePicture picture(100, 80);
        picture.Paint(&view);
        const bool isDense = source == &dense;
        EXPECT_TRUE(IsWaveColour(picture, 50, 20)) << isDense;
        EXPECT_EQ(IsWaveColour(picture, 50, 30), isDense) << "inside the band";
        EXPECT_FALSE(IsWaveColour(picture, 50, 10)) << "above the maximum";
    }
}

TEST(QGfxWaveform, HighlightIsClippedOnTheLeftAndDroppedPastTheRight)
{
    CVectorSource source;
    // NaN samples draw no wave, so blue pixels come from the highlight.
    source.values.assign(1000, std::nan(""));
    // At 10 positions per column, -500..305 is cut to start at column 0 and reaches into column
    // 30. 200..2000 ends past the region and is not drawn at all, so column 30 stays dark although
    // it lies inside.
    const struct {
        ZebDataBounds highlight;
        bool atColumn0, atColumn30, atColumn60;
    } cases[] = {
        {{-500, 305}, true, true, false},
        {{200, 2000}, false, false, false},
        {{200, 405}, false, true, false},
    };
    for (const auto& c : cases) {
        QGfxWaveform view(QGfxRectF(0, 0, 100, 20), Dark());
        view.SetDataSource(&source);
        view.ShowWholeSource();
        view.SetHighlight(c.highlight);
        ViewTreePicture picture(100, 20);
        picture.Paint(&view);
        const auto lit = [&](int i_x) { return picture.Blue(i_x, 10) > 100; };
        EXPECT_EQ(lit(0), c.atColumn0) << c.highlight.m_start;
        EXPECT_EQ(lit(30), c.atColumn30) << c.highlight.m_start;
        EXPECT_EQ(lit(60), c.atColumn60) << c.highlight.m_start;
    }
}

TEST(QGfxWaveform, ADestroyedViewLeavesItsSource)
{
    CVectorSource source;
    source.values.assign(100, 0.1);
    auto view = std::make_unique<QGfxWaveform>(QGfxRectF(0, 0, 10, 10), QAttributes());
    view->SetDataSource(&source);
    view.reset();
    source.Change(3, 0.2);  // a freed view in the table would be called here
    std::vector<CRangeLog> clients(8);
    for (CRangeLog& client : clients)
        source.AddClient(&client);
    source.Change(4, 0.2);
    EXPECT_EQ(clients.back().ranges.size(), 1u) << "the view's slot was freed";
    for (CRangeLog& client : clients)
        source.RemoveClient(&client);
}

namespace {

// A 150 x 80 overlay at (20, 10) over 15000 positions at 44100 Hz (100 per
// column) with triggers at 5050 (velocity 0.5) and 12050 (velocity 1).
class QGfxWaveformOverlayTest : public CanvasFixture {
protected:
    static constexpr int32_t c_viewWidth = 150;
    static constexpr int32_t c_viewHeight = 80;

    // window is declared before markers, so it exists when markers is built on it.
    QGfxWaveformOverlayTest() : markers(window)
    {
        audio.values.assign(15000, 0.0);
        window.triggers = {{1, 5050, 0.5f}, {2, 12050, 1.0f}};
        overlay = new QGfxWaveformOverlay(QGfxRectF(0, 0, c_viewWidth, c_viewHeight), Dark());
        // The canvas takes ownership here, so overlay stays a plain pointer.
        canvas.GetRoot()->AddChild(QGfxRectF(20, 10, 20 + c_viewWidth, 10 + c_viewHeight), overlay);
        overlay->SetDataSource(&audio);
        overlay->SetMarkerSource(&markers);
        overlay->SetClient(&window);
        overlay->ShowWholeSource();
        IdleAt(0, 0);
    }
    // The canvas, which owns the view, goes after the sources.
    ~QGfxWaveformOverlayTest() override { overlay->DetachDataSource(); }

    // A point of the overlay in device (= canvas) coordinates.
    static float X(float i_x) { return 20 + i_x; }
    static float Y(float i_y) { return 10 + i_y; }
    void HoverAt(float i_x, float i_y) { Move(X(i_x), Y(i_y)); }

    CVectorSource audio;
    CFakeTriggerWindow window;
    CFakeMarkerSource markers;
    QGfxWaveformOverlay* overlay = nullptr;
};

} // namespace

TEST_F(QGfxWaveformOverlayTest, TheHoverPositionStartsAbsentUntilATriggerIsHovered)
{
    EXPECT_EQ(c_zebNoPosition, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(overlay->GetCurrentEventPosition(), c_zebNoPosition);
    EXPECT_EQ(overlay->GetCurrentEventId(), 0);
    HoverAt(50.5f, 30);
    EXPECT_EQ(overlay->GetCurrentEventPosition(), 5050);
}

TEST_F(QGfxWaveformOverlayTest, HoverPicksATriggerWithinSixColumns)
{
    // The triggers stand in columns 50 and 120. A distance of 5 columns still hits (55.5 and 45.5)
    // and 6 misses (56.5 and 44.5). At this height the cursor is 5 over a trigger and 1 with none
    // near.
    const struct {
        float x;
        int32_t id, column, cursor;
    } cases[] = {
        {50.5f, 1, 50, 5}, {55.5f, 1, 50, 5}, {56.5f, 0, -1, 1}, {45.5f, 1, 50, 5}, {44.5f, 0, -1, 1}, {121.f, 2, 120, 5},
        {90.f, 0, -1, 1},
    };
    for (const auto& c : cases) {
        HoverAt(c.x, 30);
        EXPECT_EQ(overlay->GetCurrentEventId(), c.id) << c.x;
        EXPECT_EQ(overlay->GetHoveredColumn(), c.column) << c.x;
        ASSERT_FALSE(window.cursors.empty());
        EXPECT_EQ(window.cursors.back().kind, c.cursor) << c.x;
        EXPECT_TRUE(std::isnan(window.cursors.back().x));
    }
    HoverAt(50.5f, 60);  // the lower part drags the position
    EXPECT_EQ(window.cursors.back().kind, 6);
}

TEST_F(QGfxWaveformOverlayTest, VelocityDragOverTheFullHeightChangesByOne)
{
    HoverAt(50, 40);
    ASSERT_TRUE(Down(X(50), Y(40)));
    EXPECT_EQ(overlay->GetDragMode(), 5);
    Move(X(50), Y(40 - 20));
    Move(X(50), Y(40 - 40));
    Up(X(50), Y(40 - 40));
    // 40 pixels up out of 80 are half the height, so the velocity grows by 0.5, split over two
    // moves.
    EXPECT_NEAR(window.Find(1)->velocity, 0.5f + 0.5f, 1e-5);
    EXPECT_EQ(window.Find(1)->position, 5050);
}

TEST_F(QGfxWaveformOverlayTest, PositionDragZoomsInAndMovesByTheDraggedColumns)
{
    const ZebDataBounds whole = overlay->VisibleRegion().Get(1);
    // No hover first: the press itself finds the trigger under it.
    ASSERT_TRUE(Down(X(50), Y(70)));
    EXPECT_EQ(overlay->GetDragMode(), 6);
    // 150 pixels at 44100 Hz: 50 positions each side of the trigger.
    EXPECT_TRUE(overlay->VisibleRegion().Get(1) == (ZebDataBounds{5050 - 50, 5050 + 50}));
    ASSERT_FALSE(window.cursors.empty());
    EXPECT_EQ(window.cursors.back().kind, 6);
    EXPECT_EQ(window.cursors.back().x, X(75)) << "the trigger's column after the zoom";
    // From the reference column 75 to 105: 30 columns of 100 / 150 positions.
    Move(X(80), Y(70));
    Move(X(105), Y(70));
    // The drag counts from column 75, not from the pressed column 50. Column 105 starts at 5000 +
    // 105 * 100 / 150 = 5070 and column 75 at 5050. The fixed 20 below guards against a wrong
    // ColumnToRange shifting both sides alike.
    const int64_t expected = 5050 + (overlay->ColumnToRange(105).m_start - overlay->ColumnToRange(75).m_start);
    EXPECT_EQ(window.Find(1)->position, expected);
    EXPECT_EQ(expected, 5050 + 20);
    Up(X(105), Y(70));
    IdleAt(X(105), Y(70));
    EXPECT_TRUE(overlay->VisibleRegion().Get(0) == whole) << "the region returns after the drag";
    EXPECT_EQ(overlay->GetCurrentEventPosition(), expected);
}

TEST_F(QGfxWaveformOverlayTest, APressOnEmptySpaceDragsNothingAndKeepsTheRegion)
{
    const ZebDataBounds whole = overlay->VisibleRegion().Get(1);
    HoverAt(90, 70);
    // Column 90 is 40 from one trigger and 30 from the other. The move ends right on the second
    // one, which must not be picked up in mid-drag.
    Down(X(90), Y(70));
    Move(X(120), Y(70));
    Up(X(120), Y(70));
    IdleAt(X(120), Y(70));
    EXPECT_TRUE(overlay->VisibleRegion().Get(0) == whole);
    EXPECT_EQ(window.Find(1)->position, 5050);
    EXPECT_EQ(window.Find(2)->position, 12050);
}

TEST_F(QGfxWaveformOverlayTest, MarkersStandAtTheTriggersColumnsAsHighAsTheirVelocity)
{
    // The picture holds the view at its place on the canvas.
    ViewTreePicture picture(c_width, c_height);
    picture.Paint(overlay);
    // Adds the overlay's place, (20, 10), as the picture is in canvas coordinates.
    const auto yellow = [&](int i_x, int i_y) {
        return picture.Red(20 + i_x, 10 + i_y) > 150 && picture.Blue(20 + i_x, 10 + i_y) < 100;
    };
    EXPECT_TRUE(yellow(50, 70));
    EXPECT_TRUE(yellow(50, 45));
    EXPECT_FALSE(yellow(50, 35)) << "velocity 0.5 ends half way up";
    EXPECT_TRUE(yellow(120, 5));
    int columns = 0;
    for (int x = 0; x < c_viewWidth; ++x)
        columns += yellow(x, 75) ? 1 : 0;
    // Both markers reach down to this row, so two yellow pixels mean that each is one column wide.
    EXPECT_EQ(columns, 2);
}
