#pragma once
// The painter over a cairo drawing context. The context belongs to the
// surface that embeds the painter; the drawing state (path, source, line
// width, clips) persists from one call to the next.
#include "Common/QGfx/QGfxPainter.h"

#include <cairo.h>

#include <vector>

class QGfxPainterCairo : public QGfxPainter
{
public:
    QGfxPainterCairo();

    void SetContext(cairo_t* i_context) { m_context = i_context; }
    cairo_t* GetContext() const { return m_context; }

    void Save() override;
    void Restore() override;
    void ClipRect(const QGfxRectF& i_rect) override;
    void Clip() override;
    void SetColor(double i_red, double i_green, double i_blue, double i_alpha) override;
    void SetColor(const QGfxColor& i_color) override;
    void SetLineWidth(double i_width) override;
    void MoveTo(const QGfxPointF& i_point) override;
    void LineTo(const QGfxPointF& i_point) override;
    void NewPath() override;
    void CloseAndStroke() override;
    void CloseAndFill() override;
    void DrawLine(const QGfxPointF& i_from, const QGfxPointF& i_to) override;
    void DrawRect(const QGfxRectF& i_rect, bool i_fill) override;
    void RectPath(const QGfxRectF& i_rect) override;
    void Arc(const QGfxPointF& i_centre, double i_radius, double i_startAngle, double i_endAngle,
             bool i_positive) override;
    void RoundRectPath(const QGfxRectF& i_rect, double i_radius) override;
    void DrawRoundRect(const QGfxRectF& i_rect, double i_radius, bool i_fill) override;
    void DrawMask(const QGfxPointF& i_topLeft, const unsigned char* i_coverage, int32_t i_rowBytes,
                  int32_t i_width, int32_t i_height) override;
    void DrawBitmap(const QGfxPointF& i_topLeft, const unsigned char* i_pixels, int32_t i_stride, int32_t i_width,
                    int32_t i_height) override;
    void DrawImage(const QGfxPointF& i_topLeft, IQGfxImage& i_image) override;
    bool HitTest(const QGfxPointF& i_point) override;
    void MaskStep() override;

private:
    double X(float i_x) const { return static_cast<double>(i_x + m_origin.x); }
    double Y(float i_y) const { return static_cast<double>(i_y + m_origin.y); }

    cairo_t* m_context = nullptr;
    // Working buffer for coverage masks. It starts large enough for a line
    // of text glyphs and grows to the largest mask seen, so a mask of any
    // size draws and small glyphs never allocate.
    std::vector<unsigned char> m_maskBuffer;
};
