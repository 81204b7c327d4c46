/*
 * Sets up the view from the frame's size alone and paints it as one filled, rounded rectangle in
 * its background colour, whatever area is dirty.
 */
#include "PQM/Source/CKbxWaveformStandIn.h"

#include "Common/QGfx/QGfxPainter.h"

namespace {
constexpr double c_cornerRadius = 5.0;
}

CKbxWaveformStandIn::CKbxWaveformStandIn(const QGfxRectF& i_frame, const QAttributes& i_attributes)
    : QGfxView(i_frame.Size(), i_attributes)
{
}

void CKbxWaveformStandIn::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    i_painter.SetColor(BackgroundColor().Get(0));
    i_painter.DrawRoundRect(GetBounds(0), c_cornerRadius, true);
}
