/*
 * Draws a data source as a waveform, one min/max pair per pixel column of the visible region. Draw
 * paints the background, has BuildColumnCache refill m_columns if they were dropped or the region
 * moved, traces the outline and lays the highlight on top. Resizes, data changes and a new source
 * drop the columns, so the next draw queries the source again. The view is a client of its source
 * and must leave it, through DetachDataSource or its destructor, while the source is alive.
 */
#include "PQM/Source/Waveform/QGfxWaveform.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimatorT.h"
#include "Common/QGfx/QGfxPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

QGfxWaveform::QGfxWaveform(const QGfxRectF& i_frame, const QAttributes& i_attributes)
    : QGfxView(i_frame.Size(), i_attributes), m_region(this)
{
    SetFrame(i_frame, c_target, true);
    SetFrame(i_frame, c_current, true);
    m_zoomScalar = i_attributes.Find(a_zoomScalar).GetNumber();
    const QAttribute radius = i_attributes.Find(a_cornerRadius);
    if (radius.isSet)
        m_cornerRadius = radius.GetInteger();
}

QGfxWaveform::~QGfxWaveform() { DetachDataSource(); }

// The cached columns were cut for the old width and no longer match the column count.
void QGfxWaveform::OnResize(int i_which)
{
    QGfxView::OnResize(i_which);
    ClearCache();
}

// The range is ignored: a change outside the visible region drops the columns as well.
void QGfxWaveform::DataChanged(const ZebDataBounds&)
{
    ClearCache();
    Invalidate();
}

void QGfxWaveform::ClearCache() { m_columns.clear(); }

// Only joins the new source, so call DetachDataSource first when another is attached. Null is
// accepted and leaves just the background and highlight to draw.
void QGfxWaveform::SetDataSource(IZebDataSource* i_source)
{
    m_source = i_source;
    if (m_source)
        m_source->AddClient(this);
    ClearCache();
}

// Does nothing without a source, so the destructor may follow an earlier explicit call.
void QGfxWaveform::DetachDataSource()
{
    if (!m_source)
        return;
    ClearCache();
    m_source->RemoveClient(this);
    m_source = nullptr;
}

void QGfxWaveform::AnimateRegion(const ZebDataBounds& i_region, float i_seconds)
{
    QGfxAnimatorT<ZebDataBounds>::Animate(m_region, i_region, i_seconds, 0);
}

void QGfxWaveform::ShowWholeSource()
{
    if (!m_source)
        return;
    // Cleared by hand because BuildColumnCache keeps its columns when the region comes out
    // unchanged.
    ClearCache();
    AnimateRegion(m_source->GetRange(), 0.0f);
    Invalidate();
}

int32_t QGfxWaveform::GetColumnCount() const
{
    const float width = GetSize(c_current).width;
    return width > 0.0f ? static_cast<int32_t>(width) : 0;
}

// Gives -1 on either side of the region, whose end is exclusive. An empty region contains no
// position, so the division by its length is never reached.
int32_t QGfxWaveform::PositionToColumn(int64_t i_position, int i_which)
{
    const ZebDataBounds region = m_region.Get(i_which);
    if (i_position < region.m_start || i_position >= region.m_end)
        return -1;
    // 128 bits keep offset times columns from overflowing. In a region of 1000 to 5000 over 400
    // columns, position 2500 gives 1500 * 400 / 4000 = column 150.
    const __int128 offset = __int128(i_position) - region.m_start;
    return static_cast<int32_t>(offset * GetColumnCount() / (__int128(region.m_end) - region.m_start));
}

// A column's end is computed like the next one's start, so neighbours meet without gap or overlap.
// With an empty region or no columns the step is 0 and the answer is an empty range at the
// region's start.
ZebDataBounds QGfxWaveform::ColumnToRange(int32_t i_column, int i_which)
{
    const ZebDataBounds region = m_region.Get(i_which);
    const int32_t columns = GetColumnCount();
    const double step =
        region.m_end > region.m_start && columns > 0 ? double(region.m_end - region.m_start) / columns : 0.0;
    return ZebDataBounds{region.m_start + static_cast<int64_t>(std::trunc(i_column * step)),
                         region.m_start + static_cast<int64_t>(std::trunc((i_column + 1.0) * step))};
}

void QGfxWaveform::SetHighlight(const ZebDataBounds& i_range)
{
    if (i_range == m_highlight)
        return;
    const int32_t columns = GetColumnCount();
    // The span a highlight covers, clamped to the view's columns.
    const auto span = [this, columns](const ZebDataBounds& i_highlight, float& io_left, float& io_right) {
        // -1 does not tell which side a position is on, so either end widens to the view's edge;
        // this may redraw too much but not too little.
        int32_t first = PositionToColumn(i_highlight.m_start, c_current);
        int32_t last = PositionToColumn(i_highlight.m_end, c_current);
        first = first < 0 ? 0 : first;
        last = last < 0 ? columns : last + 1;
        io_left = std::min(io_left, float(first));
        io_right = std::max(io_right, float(last));
    };
    float left = float(columns);
    float right = 0.0f;
    // Old and new spans go into one rectangle, so the old highlight is erased too: columns 10 to
    // 20 moving to 50 to 60 redraws from 10 up to 61.
    span(m_highlight, left, right);
    span(i_range, left, right);
    m_highlight = i_range;
    if (right > left)
        InvalidateRect(QGfxRectF(left, 0.0f, right, GetSize(c_current).height));
}

void QGfxWaveform::SetVerticalZoom(double i_zoom)
{
    // Blends from a gain of 1 at zoom 0 to m_zoomScalar at zoom 1; a scalar of 4 at zoom 0.5 gives
    // 2.5. The gain is applied while drawing, so the cached columns stay valid.
    m_gain = i_zoom * m_zoomScalar + (1.0 - i_zoom);
    Invalidate();
}

void QGfxWaveform::SetColor(const QGfxColor& i_color)
{
    m_color = i_color;
    Invalidate();
}

bool QGfxWaveform::IsEmptyColumn(const ZebMinMax& i_column)
{
    return i_column.m_min == DBL_MAX || i_column.m_max == -DBL_MAX;
}

void QGfxWaveform::BuildColumnCache()
{
    const ZebDataBounds region = m_region.Get(c_current);
    // Comparing regions here catches each step of a running animation, which does not clear the
    // cache itself.
    if (region != m_cachedRegion) {
        ClearCache();
        m_cachedRegion = region;
    }
    if (!m_columns.empty() || !m_source)
        return;
    const int32_t columns = GetColumnCount();
    const double step =
        region.m_end > region.m_start && columns > 0 ? double(region.m_end - region.m_start) / columns : 0.0;
    m_columns.reserve(size_t(std::max(columns, 0)));
    m_firstColumn = -1;
    m_lastColumn = -1;
    m_singleRun = true;
    int64_t from = region.m_start;
    for (int32_t c = 0; c < columns; ++c) {
        // Each column starts where the last one ended, so no position is skipped or counted twice:
        // 1000 positions over 300 columns begin 0 to 3, 3 to 7. Zoomed in to 100 positions, only
        // columns 1, 4, 7 and so on receive one and the others get an empty range.
        const int64_t to = region.m_start + static_cast<int64_t>(std::trunc((c + 1.0) * step + 0.5));
        const ZebMinMax answer = m_source->GetMinMax(ZebDataBounds{from, to});
        m_columns.push_back(answer);
        from = to;
        if (IsEmptyColumn(answer))
            continue;
        // The run counts as single only while each filled column directly follows the previous
        // filled one.
        if (m_firstColumn < 0)
            m_firstColumn = c;
        else if (m_lastColumn != c - 1)
            m_singleRun = false;
        m_lastColumn = c;
    }
}

void QGfxWaveform::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxSizeF size = GetSize(c_current);
    const double height = size.height;
    i_painter.SetColor(m_backgroundColor.Get(c_current));
    i_painter.DrawRoundRect(GetBounds(c_current), double(m_cornerRadius), true);

    if (m_source) {
        const double halfHeight = std::trunc(height * 0.5);
        const float centreY = float(std::trunc(halfHeight + 0.5));
        const int32_t columns = GetColumnCount();
        i_painter.SetColor(1.0, 1.0, 1.0, 0.1);
        i_painter.DrawLine(QGfxPointF(0.5f, centreY), QGfxPointF(float(columns) - 0.5f, centreY));
        i_painter.SetColor(m_color);

        BuildColumnCache();
        const auto y = [&](double i_value) {
            // At height 100 and gain 1, the value 0.5 lands at 50 - 25 + 0.5 = 25.5, while -1
            // lands at 100.5 and is pulled back to 99.5, inside the view.
            double place = halfHeight - i_value * halfHeight * m_gain + 0.5;
            if (place > height)
                place = height - 0.5;
            if (place < 0.5)
                place = 0.5;
            return float(place);
        };
        const auto x = [](int32_t i_column) { return float(i_column) + 0.5f; };
        if (m_firstColumn >= 0) {
            i_painter.NewPath();
            i_painter.MoveTo(QGfxPointF(x(m_firstColumn), centreY));
            // Without gaps the shape is filled as two halves, maxima then minima, each starting
            // and ending on the centre line.
            if (m_singleRun) {
                for (int32_t c = m_firstColumn; c <= m_lastColumn; ++c)
                    if (!IsEmptyColumn(m_columns[size_t(c)]))
                        i_painter.LineTo(QGfxPointF(x(c), y(m_columns[size_t(c)].m_max)));
                i_painter.LineTo(QGfxPointF(x(m_lastColumn), centreY));
                i_painter.MoveTo(QGfxPointF(x(m_firstColumn), centreY));
                for (int32_t c = m_firstColumn; c <= m_lastColumn; ++c)
                    if (!IsEmptyColumn(m_columns[size_t(c)]))
                        i_painter.LineTo(QGfxPointF(x(c), y(m_columns[size_t(c)].m_min)));
                i_painter.LineTo(QGfxPointF(x(m_lastColumn), centreY));
                i_painter.CloseAndFill();
            } else {
                // With gaps, one stroked line runs through the max and min of each filled column
                // and bridges the empty ones, which joins up samples spread several pixels apart.
                for (int32_t c = m_firstColumn; c <= m_lastColumn; ++c) {
                    const ZebMinMax& column = m_columns[size_t(c)];
                    if (IsEmptyColumn(column))
                        continue;
                    i_painter.LineTo(QGfxPointF(x(c), y(column.m_max)));
                    // A column with a single value needs only one point.
                    if (column.m_min != column.m_max)
                        i_painter.LineTo(QGfxPointF(x(c), y(column.m_min)));
                }
                i_painter.LineTo(QGfxPointF(x(m_lastColumn), centreY));
                i_painter.CloseAndStroke();
            }
        }
    }

    if (m_highlight.m_start < m_highlight.m_end) {
        const int32_t first = PositionToColumn(m_highlight.m_start, c_current);
        const int32_t last = PositionToColumn(m_highlight.m_end, c_current);
        if (last >= 0) {
            i_painter.SetColor(m_highlightColor);
            // As the end lies inside the region here, a start of -1 can only be to its left, so
            // the bar begins at column 0.
            i_painter.DrawRect(QGfxRectF(float(std::max(first, 0)), 1.0f, float(last + 1), float(height) - 1.0f), true);
        }
    }
}
