#pragma once
// Draws a data source as a min/max waveform, one column per pixel, over an
// animatable visible region of the source's positions, with a highlighted
// position range on top. The column extremes are kept until the region, the
// size or the source's data change.
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxView.h"
#include "PQM/Source/Waveform/IZebDataSource.h"
#include "PQM/Source/Waveform/QGfxAnimatorT_ZebDataBounds.h"

#include <cstdint>
#include <vector>

class QGfxWaveform : public QGfxView, public IZebDataSourceClient {
public:
    QGfxWaveform(const QGfxRectF& i_frame, const QAttributes& i_attributes);
    // Leaves the source's clients, so a source that outlives the view never
    // calls a freed one.
    ~QGfxWaveform() override;

    void OnResize(int i_which) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void DataChanged(const ZebDataBounds& i_range) override;

    virtual void ClearCache();
    // Shows the source (not owned, not null) from the next draw. A source
    // set before is not left: callers detach first.
    virtual void SetDataSource(IZebDataSource* i_source);
    virtual void DetachDataSource();
    // Makes the visible region the source's extent at once.
    virtual void ShowWholeSource();
    virtual void SetHighlight(const ZebDataBounds& i_range);
    // 0 shows the values at gain 1, 1 at the zoom scalar's gain.
    virtual void SetVerticalZoom(double i_zoom);
    virtual void SetColor(const QGfxColor& i_color);

    // The column of a position in the current (0) or target (1) region; -1
    // outside it.
    int32_t PositionToColumn(int64_t i_position, int i_which);
    // The positions a column of the current region covers.
    ZebDataBounds ColumnToRange(int32_t i_column) { return ColumnToRange(i_column, c_current); }
    // The same in the current (0) or target (1) region.
    ZebDataBounds ColumnToRange(int32_t i_column, int i_which);
    int32_t GetColumnCount() const;

    IZebDataSource* GetDataSource() const { return m_source; }
    QGfxAnimatedValue<ZebDataBounds>& VisibleRegion() { return m_region; }
    // Animates the visible region to i_region over i_seconds (0: at once).
    void AnimateRegion(const ZebDataBounds& i_region, float i_seconds);
    const ZebDataBounds& GetHighlight() const { return m_highlight; }
    double GetGain() const { return m_gain; }
    const QGfxColor& GetColor() const { return m_color; }
    const std::vector<ZebMinMax>& GetColumnCache() const { return m_columns; }

protected:
    static bool IsEmptyColumn(const ZebMinMax& i_column);
    // Fills the column cache for the current region when it is empty.
    void BuildColumnCache();

    QGfxAnimatedValue<ZebDataBounds> m_region;
    QGfxColor m_color{0.0, 0.9, 0.6, 0.5};
    IZebDataSource* m_source = nullptr;
    std::vector<ZebMinMax> m_columns;
    bool m_singleRun = false;
    int32_t m_firstColumn = -1;
    int32_t m_lastColumn = -1;
    ZebDataBounds m_cachedRegion;
    ZebDataBounds m_highlight;
    QGfxColor m_highlightColor{0.0, 0.8, 1.0, 0.7};
    int32_t m_cornerRadius = 5;
    double m_gain = 1.0;
    double m_zoomScalar = 0.0;
};
