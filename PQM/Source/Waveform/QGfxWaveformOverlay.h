#pragma once
// A waveform with the triggers on it: one marker per column that holds a
// trigger (its height the trigger's velocity), the trigger under the pointer
// picked, and a press on it dragging its velocity (upper part) or its
// position (lower part, zoomed in around it). Triggers are read and edited
// only through the window's client interface; the markers come from a second
// data source whose values are velocities 0..32767.
#include "Common/QGfx/QGfxPointF.h"
#include "PQM/Source/Waveform/IQGfxEventWaveformClient.h"
#include "PQM/Source/Waveform/QGfxWaveform.h"

#include <cstdint>

class QGfxWaveformOverlay : public QGfxWaveform {
public:
    // Cursor kinds asked of the client.
    static constexpr int32_t c_arrowCursor = 1;
    static constexpr int32_t c_velocityDrag = 5;
    static constexpr int32_t c_positionDrag = 6;
    // The part of the height below which a press drags the position.
    static constexpr float c_lowerPart = 0.6f;

    QGfxWaveformOverlay(const QGfxRectF& i_frame, const QAttributes& i_attributes);
    ~QGfxWaveformOverlay() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    void OnMouseHover(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    // Hooks for derived views.
    virtual bool IsColumnSelectable(int32_t i_column);
    virtual bool CanPickEvent(int32_t i_id);

    void SetClient(IQGfxEventWaveformClient* i_client) { m_client = i_client; }
    IQGfxEventWaveformClient* GetClient() const { return m_client; }
    // Read only; the overlay does not register with it.
    void SetMarkerSource(IZebDataSource* i_source) { m_markerSource = i_source; }
    IZebDataSource* GetMarkerSource() const { return m_markerSource; }

    int32_t GetCurrentEventId() const { return m_currentId; }
    int64_t GetCurrentEventPosition() const { return m_currentPosition; }
    int32_t GetHoveredColumn() const { return m_hoveredColumn; }
    bool IsDragging() const { return m_dragging; }
    int32_t GetDragMode() const { return m_dragMode; }
    void SetCursorLock(bool i_lock) { m_cursorLock = i_lock; }
    bool IsCursorLocked() const { return m_cursorLock; }

protected:
    // The hover's search for the trigger under a point, in view units.
    void FindEventAt(const QGfxCanvasEvent& i_event);
    bool IsInside(const QGfxCanvasEvent& i_event) const;
    bool HasCurrentEvent() const;

    IQGfxEventWaveformClient* m_client = nullptr;
    IZebDataSource* m_markerSource = nullptr;
    QGfxPointF m_lastHoverPoint{-1.0f, -1.0f};
    int32_t m_currentId = 0;
    int64_t m_currentPosition;
    ZebDataBounds m_lastHoverRegion;
    int32_t m_hoveredColumn = -1;
    bool m_dragging = false;
    ZebDataBounds m_dragStartRegion;
    QGfxPointF m_pressPoint;
    QGfxPointF m_dragReference;
    QGfxPointF m_lastDragPoint;
    uint32_t m_lastAutoScrollTime = 0;
    int32_t m_dragMode = c_arrowCursor;
    bool m_cursorLock = false;
};
