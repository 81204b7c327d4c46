#pragma once
// The drawing interface every view draws through. Coordinates are the
// view's own: the painter adds its origin (the view's top-left corner in
// canvas units) to every point it is given. Its opacity multiplies the alpha
// of colours set afterwards and of painted images.
#include "Common/QGfx/IQGfxImage.h"
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxRectF.h"

#include <cstdint>

class QGfxPainter
{
public:
    virtual ~QGfxPainter() = default;

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void ClipRect(const QGfxRectF& i_rect) = 0;
    virtual void Clip() = 0;
    virtual void SetAlpha(double i_opacity);
    virtual void SetColor(double i_red, double i_green, double i_blue, double i_alpha) = 0;
    virtual void SetColor(const QGfxColor& i_color) = 0;
    virtual void SetLineWidth(double i_width) = 0;
    virtual void MoveTo(const QGfxPointF& i_point) = 0;
    virtual void LineTo(const QGfxPointF& i_point) = 0;
    virtual void NewPath() = 0;
    virtual void CloseAndStroke() = 0;
    virtual void CloseAndFill() = 0;
    virtual void DrawLine(const QGfxPointF& i_from, const QGfxPointF& i_to) = 0;
    virtual void DrawRect(const QGfxRectF& i_rect, bool i_fill) = 0;
    virtual void RectPath(const QGfxRectF& i_rect) = 0;
    // Angles in radians; i_positive selects the clockwise (positive-angle)
    // direction in the downward-growing coordinate system.
    virtual void Arc(const QGfxPointF& i_centre, double i_radius, double i_startAngle, double i_endAngle,
                     bool i_positive) = 0;
    virtual void RoundRectPath(const QGfxRectF& i_rect, double i_radius) = 0;
    virtual void DrawRoundRect(const QGfxRectF& i_rect, double i_radius, bool i_fill) = 0;
    // Paints the current source through an 8-bit coverage bitmap of
    // i_height rows, each i_rowBytes long in i_coverage.
    virtual void DrawMask(const QGfxPointF& i_topLeft, const unsigned char* i_coverage, int32_t i_rowBytes,
                          int32_t i_width, int32_t i_height) = 0;
    // Copies 24-bit RGB pixels (0x00RRGGBB words); the opacity does not apply.
    virtual void DrawBitmap(const QGfxPointF& i_topLeft, const unsigned char* i_pixels, int32_t i_stride,
                            int32_t i_width, int32_t i_height) = 0;
    // Paints premultiplied ARGB with the opacity.
    virtual void DrawImage(const QGfxPointF& i_topLeft, IQGfxImage& i_image) = 0;
    virtual bool HitTest(const QGfxPointF& i_point) = 0;
    // The canvas brackets a masking view's clip with this; nothing to do here.
    virtual void MaskStep() = 0;
    virtual void SetOrigin(const QGfxPointF& i_origin);

    double GetAlpha() const { return m_opacity; }
    const QGfxPointF& GetOrigin() const { return m_origin; }

protected:
    double m_opacity = 1.0;
    QGfxPointF m_origin;
};
