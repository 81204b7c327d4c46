#pragma once
// The drum tool's trigger timeline: the analysed audio with its triggers,
// whose positions and velocities are dragged as on any trigger overlay, and
// a small button that follows the pointer: "+" over empty space adds a
// trigger at the column marked by a green line, "-" over a trigger deletes
// it. After a deletion the button stays put until the pointer has rested on
// empty space.
#include "PQM/Source/Waveform/QGfxWaveformOverlay.h"

class QGfxButton;

class QGfxKBXTimeline : public QGfxWaveformOverlay {
public:
    QGfxKBXTimeline(const QGfxRectF& i_frame, const QAttributes& i_attributes);
    ~QGfxKBXTimeline() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void OnAttached() override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnMouseEnter(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;
    void OnMouseHover(const QGfxCanvasEvent& i_event) override;

    virtual void ShowAddButton();
    virtual void ShowDeleteButton();
    // Centres the button on column i_x, wholly inside the view.
    virtual void PlaceButton(double i_x);
    virtual void AddOrDeleteAtCursor();

    QGfxButton* GetButton() const { return m_button; }
    float GetCursorX() const { return m_cursorX; }
    bool IsInDeleteMode() const { return m_deleteMode; }

private:
    bool IsOverButton(const QGfxCanvasEvent& i_event) const;
    void ShowButtonMode(bool i_delete);

    QGfxButton* m_button = nullptr;
    float m_cursorX = -1.0f;
    float m_lastPointerY = -1.0f;
    bool m_deleted = false;
    bool m_deleteMode = false;
};
