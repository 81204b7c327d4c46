/*
 * Stores histogram values, limited to 0..1, with their excluded flag, while drawing reads none of
 * them and paints just a rounded rectangle in the background colour.
 */
#include "PQM/Source/CKbxHistogramStandIn.h"

#include "Common/QGfx/QGfxPainter.h"

#include <algorithm>

namespace {
constexpr double c_cornerRadius = 4.0;
}

CKbxHistogramStandIn::CKbxHistogramStandIn(const QAttributes& i_attributes) : QGfxView(i_attributes) {}

void CKbxHistogramStandIn::AddValue(float i_value, bool i_excluded)
{
    m_values.push_back(SValue{std::clamp(i_value, 0.0f, 1.0f), i_excluded});
}

void CKbxHistogramStandIn::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxRectF bounds = GetBounds(0);
    i_painter.SetColor(BackgroundColor().Get(0));
    // Inset by 1 on each side: bounds of 0 to 100 draw from 1 to 99.
    i_painter.DrawRoundRect(QGfxRectF(bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 1),
                            c_cornerRadius, true);
}
