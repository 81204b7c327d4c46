/*
 * Passes presses and releases to the base button first, so listeners of m_press and m_release run
 * after its own handling has finished.
 */
#include "PQM/Source/Window/QGfxKBXDragButton.h"

QGfxKBXDragButton::QGfxKBXDragButton(const QAttributes& i_attributes) : QGfxButton(i_attributes) {}

QGfxKBXDragButton::~QGfxKBXDragButton() = default;

bool QGfxKBXDragButton::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    QGfxButton::OnMouseDown(i_event);
    m_press.emit(int32_t(GetId()), i_event);
    return true;
}

void QGfxKBXDragButton::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    QGfxButton::OnMouseUp(i_event);
    m_release.emit(int32_t(GetId()), i_event);
}
