/*
 * Keeps one level in decibels and paints it as a green bar over a dark background; SetValue stores
 * a changed level and asks for the redraw.
 */
#include "Quanbury/TestProduct/CTestProductMeterView.h"

#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxPainter.h"

#include <algorithm>
#include <cmath>

CTestProductMeterView::CTestProductMeterView() : QGfxView(QAttributes()) {}

void CTestProductMeterView::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxSizeF size = GetSize(0);
    i_painter.SetColor(0.05, 0.05, 0.05, 1.0);
    i_painter.DrawRect(QGfxRectF(0.0f, 0.0f, size.width, size.height), true);
    // A level of -15 dB gives (-15 + 60) / 60 = 0.75; above 0 dB the bar stays full.
    const float fraction = std::clamp((m_level - c_floorDB) / -c_floorDB, 0.0f, 1.0f);
    i_painter.SetColor(0.1, 0.9, 0.2, 1.0);
    i_painter.DrawRect(QGfxRectF(0.0f, 0.0f, size.width * fraction, size.height), true);
}

void CTestProductMeterView::SetValue(float i_decibels)
{
    // NaN never equals itself, so if stored it would force a redraw on each call.
    const float level = std::isfinite(i_decibels) ? i_decibels : c_floorDB;
    if (level == m_level)
        return;
    m_level = level;
    Invalidate();
}
