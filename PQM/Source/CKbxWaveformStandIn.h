#pragma once
// A plain view standing where the window's waveform views (the trigger
// timelines and the learn pattern view) go. It keeps what the window hands
// such a view, under the waveform view's own operation names, and draws its
// background, so the window's layout, messages and idle can run and be
// checked before the drawn waveform exists.
#include "Common/QGfx/QGfxAnimatedValue.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxView.h"
#include "PQM/Source/ZebDataBounds.h"

class IQGfxEventWaveformClient;
class IZebDataSource;

class CKbxWaveformStandIn : public QGfxView {
public:
    // The frame's size is the view's size; its place is the parent's to give.
    CKbxWaveformStandIn(const QGfxRectF& i_frame, const QAttributes& i_attributes);

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    void SetDataSource(IZebDataSource* i_source) { m_source = i_source; }
    IZebDataSource* GetDataSource() const { return m_source; }
    void SetMarkerSource(IZebDataSource* i_source) { m_markers = i_source; }
    IZebDataSource* GetMarkerSource() const { return m_markers; }
    void SetClient(IQGfxEventWaveformClient* i_client) { m_client = i_client; }
    IQGfxEventWaveformClient* GetClient() const { return m_client; }
    void SetHighlight(const ZebDataBounds& i_range) { m_highlight = i_range; }
    const ZebDataBounds& GetHighlight() const { return m_highlight; }
    // 0..1 of the way to full vertical zoom.
    void SetVerticalZoom(double i_zoom) { m_zoom = i_zoom; }
    double GetVerticalZoom() const { return m_zoom; }
    // The positions shown across the view (animated by the bounds animator).
    QGfxAnimatedValue<ZebDataBounds>& VisibleRegion() { return m_region; }

private:
    QGfxAnimatedValue<ZebDataBounds> m_region{this};
    IZebDataSource* m_source = nullptr;
    IZebDataSource* m_markers = nullptr;
    IQGfxEventWaveformClient* m_client = nullptr;
    ZebDataBounds m_highlight;
    double m_zoom = 0.0;
};
