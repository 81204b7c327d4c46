#pragma once
// Paints a view tree into a small RGB surface the way the canvas does: each
// view at its current frame, clipped to its bounds, with its current alpha
// times its parents', children over their parent. Tests read the pixels.
#include "Common/QGfx/QGfxCairoSurface.h"
#include "Common/QGfx/QGfxPainterCairo.h"
#include "Common/QGfx/QGfxView.h"

#include <cairo.h>

#include <cstdint>

class ViewTreePicture
{
public:
    ViewTreePicture(int32_t i_width, int32_t i_height) : m_width(i_width), m_height(i_height)
    {
        m_surface.SetSize(i_width, i_height);
    }

    // Clears to black and paints the tree under i_root (itself included).
    void Paint(QGfxView* i_root)
    {
        m_surface.FillRect(QGfxRectF(0, 0, static_cast<float>(m_width), static_cast<float>(m_height)), 0);
        PaintView(*m_surface.GetPainter(), i_root, QGfxPointF(0, 0), 1.0);
        cairo_surface_flush(cairo_get_target(static_cast<QGfxPainterCairo*>(m_surface.GetPainter())->GetContext()));
    }

    uint32_t Pixel(int i_x, int i_y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(m_surface.GetPixels() + i_y * m_surface.GetStride());
        return row[i_x] & 0x00FFFFFFu;
    }
    int Red(int i_x, int i_y) { return static_cast<int>((Pixel(i_x, i_y) >> 16) & 0xFF); }
    int Green(int i_x, int i_y) { return static_cast<int>((Pixel(i_x, i_y) >> 8) & 0xFF); }
    int Blue(int i_x, int i_y) { return static_cast<int>(Pixel(i_x, i_y) & 0xFF); }

private:
    static void PaintView(QGfxPainter& io_painter, QGfxView* i_view, const QGfxPointF& i_parentOrigin,
                          double i_parentAlpha)
    {
        const QGfxRectF& frame = i_view->GetFrame(QGfxView::c_current);
        const QGfxPointF origin(i_parentOrigin.x + frame.left, i_parentOrigin.y + frame.top);
        const double alpha = i_parentAlpha * i_view->GetAlpha(QGfxView::c_current);
        if (!(alpha > 0.0))
            return;
        io_painter.Save();
        io_painter.SetOrigin(origin);
        io_painter.ClipRect(QGfxRectF(0, 0, frame.Width(), frame.Height()));
        io_painter.SetAlpha(alpha);
        QGfxDirtyArea dirty;
        dirty.rect = QGfxRectF(0, 0, frame.Width(), frame.Height());
        i_view->Draw(io_painter, dirty);
        io_painter.Restore();
        for (QGfxView* child : i_view->GetChildren())
            PaintView(io_painter, child, origin, alpha);
    }

    int32_t m_width;
    int32_t m_height;
    QGfxCairoSurface m_surface;
};
