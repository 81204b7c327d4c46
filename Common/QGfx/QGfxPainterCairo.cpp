/*
 * Turns drawing calls in view coordinates into cairo calls on one context. Positions pass through
 * X() and Y(), while widths, heights and radii go to cairo as given. Path calls build up the
 * context's current path, which filling, stroking or clipping then uses up. Colours take the
 * opacity when they are set, images when they are painted, so SetAlpha has to come before either.
 * Pixel data is wrapped in a temporary cairo surface that is destroyed before the call returns.
 */
#include "Common/QGfx/QGfxPainterCairo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::size_t c_initialMaskBytes = 1024;

// Paints a wrapper over caller-owned pixels and then puts the previous
// source back, so the context never keeps a pattern over pixels the caller
// may free.
void PaintWrapped(cairo_t* i_context, cairo_surface_t* i_wrapper, double i_x, double i_y, double i_alpha,
                  bool i_withAlpha)
{
    // The extra reference keeps the old source alive while the wrapper replaces it, as the context
    // drops its own. A colour set before an image is therefore still current after it.
    cairo_pattern_t* previous = cairo_pattern_reference(cairo_get_source(i_context));
    cairo_set_source_surface(i_context, i_wrapper, i_x, i_y);
    if (i_withAlpha)
        cairo_paint_with_alpha(i_context, i_alpha);
    else
        cairo_paint(i_context);
    cairo_set_source(i_context, previous);
    cairo_pattern_destroy(previous);
}
} // namespace

QGfxPainterCairo::QGfxPainterCairo()
{
    m_maskBuffer.resize(c_initialMaskBytes);
}

// Saves cairo's state only: m_opacity and m_origin are members, and the current path is not part
// of that state, so Restore brings none of them back.
void QGfxPainterCairo::Save()
{
    cairo_save(m_context);
}

void QGfxPainterCairo::Restore()
{
    cairo_restore(m_context);
}

// The new clip is intersected with the present one, so clips only shrink until Restore brings back
// a wider one.
void QGfxPainterCairo::ClipRect(const QGfxRectF& i_rect)
{
    cairo_rectangle(m_context, X(i_rect.left), Y(i_rect.top), i_rect.Width(), i_rect.Height());
    cairo_clip(m_context);
}

void QGfxPainterCairo::Clip()
{
    cairo_clip(m_context);
}

// The opacity is multiplied in now, so a later SetAlpha leaves this colour alone: alpha 0.5 at
// opacity 0.5 stays 0.25 until the next SetColor.
void QGfxPainterCairo::SetColor(double i_red, double i_green, double i_blue, double i_alpha)
{
    cairo_set_source_rgba(m_context, i_red, i_green, i_blue, i_alpha * m_opacity);
}

void QGfxPainterCairo::SetColor(const QGfxColor& i_color)
{
    SetColor(i_color.red, i_color.green, i_color.blue, i_color.alpha);
}

void QGfxPainterCairo::SetLineWidth(double i_width)
{
    cairo_set_line_width(m_context, i_width);
}

void QGfxPainterCairo::MoveTo(const QGfxPointF& i_point)
{
    cairo_move_to(m_context, X(i_point.x), Y(i_point.y));
}

void QGfxPainterCairo::LineTo(const QGfxPointF& i_point)
{
    cairo_line_to(m_context, X(i_point.x), Y(i_point.y));
}

void QGfxPainterCairo::NewPath()
{
    cairo_new_path(m_context);
}

// Stroking empties the path, so a shape that needs both an outline and a fill must be built twice.
void QGfxPainterCairo::CloseAndStroke()
{
    cairo_close_path(m_context);
    cairo_stroke(m_context);
}

void QGfxPainterCairo::CloseAndFill()
{
    cairo_close_path(m_context);
    cairo_fill(m_context);
}

// Drops any path in progress. Closing runs the line back to its start, so both ends are drawn as
// joins, not caps.
void QGfxPainterCairo::DrawLine(const QGfxPointF& i_from, const QGfxPointF& i_to)
{
    cairo_new_path(m_context);
    cairo_move_to(m_context, X(i_from.x), Y(i_from.y));
    cairo_line_to(m_context, X(i_to.x), Y(i_to.y));
    cairo_close_path(m_context);
    cairo_stroke(m_context);
}

void QGfxPainterCairo::DrawRect(const QGfxRectF& i_rect, bool i_fill)
{
    RectPath(i_rect);
    if (i_fill)
        cairo_fill(m_context);
    else
        cairo_stroke(m_context);
}

void QGfxPainterCairo::RectPath(const QGfxRectF& i_rect)
{
    cairo_new_path(m_context);
    cairo_rectangle(m_context, X(i_rect.left), Y(i_rect.top), i_rect.Width(), i_rect.Height());
    cairo_close_path(m_context);
}

// Adds to the current path: when there is a current point, cairo first draws a line from it to the
// start of the arc.
void QGfxPainterCairo::Arc(const QGfxPointF& i_centre, double i_radius, double i_startAngle, double i_endAngle,
                           bool i_positive)
{
    // The centre is in view coordinates like every other point.
    if (i_positive)
        cairo_arc(m_context, X(i_centre.x), Y(i_centre.y), i_radius, i_startAngle, i_endAngle);
    else
        cairo_arc_negative(m_context, X(i_centre.x), Y(i_centre.y), i_radius, i_startAngle, i_endAngle);
}

void QGfxPainterCairo::RoundRectPath(const QGfxRectF& i_rect, double i_radius)
{
    const double x = X(i_rect.left);
    const double y = Y(i_rect.top);
    const double w = i_rect.Width();
    const double h = i_rect.Height();
    const double r = i_radius;
    // Keeps what the path already holds but clears the current point, so no line leads into the
    // first corner. Each later arc is joined to the one before by a straight side. For a 100 x 40
    // rectangle with radius 10, the first arc runs from (90, 0) to (100, 10) and the next starts
    // at (100, 30).
    cairo_new_sub_path(m_context);
    cairo_arc(m_context, x + w - r, y + r, r, -M_PI / 2.0, 0.0);
    cairo_arc(m_context, x + w - r, y + h - r, r, 0.0, M_PI / 2.0);
    cairo_arc(m_context, x + r, y + h - r, r, M_PI / 2.0, M_PI);
    cairo_arc(m_context, x + r, y + r, r, M_PI, 3.0 * M_PI / 2.0);
    cairo_close_path(m_context);
}

void QGfxPainterCairo::DrawRoundRect(const QGfxRectF& i_rect, double i_radius, bool i_fill)
{
    RoundRectPath(i_rect, i_radius);
    if (i_fill)
        cairo_fill(m_context);
    else
        cairo_stroke(m_context);
}

void QGfxPainterCairo::DrawMask(const QGfxPointF& i_topLeft, const unsigned char* i_coverage, int32_t i_rowBytes,
                                int32_t i_width, int32_t i_height)
{
    if (i_coverage == nullptr || i_width <= 0 || i_height <= 0 || i_rowBytes < 0)
        return;
    // cairo wants its own row length, a multiple of 4 for this format: width 5 gives a stride of
    // 8, so rows of 5 bytes are copied and followed by 3 cleared ones.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, i_width);
    if (stride <= 0)
        return;
    const std::size_t needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(i_height);
    if (needed > m_maskBuffer.size())
        m_maskBuffer.resize(needed);
    // Rows are copied at most a stride long, and the padding is cleared, so a
    // caller's longer rows never spill into the next row.
    const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(i_rowBytes), stride);
    unsigned char* to = m_maskBuffer.data();
    const unsigned char* from = i_coverage;
    for (int32_t row = 0; row < i_height; ++row)
    {
        std::memcpy(to, from, copied);
        std::memset(to + copied, 0, static_cast<std::size_t>(stride) - copied);
        to += stride;
        from += i_rowBytes;
    }
    cairo_surface_t* mask =
        cairo_image_surface_create_for_data(m_maskBuffer.data(), CAIRO_FORMAT_A8, i_width, i_height, stride);
    if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS)
        cairo_mask_surface(m_context, mask, X(i_topLeft.x), Y(i_topLeft.y));
    cairo_surface_destroy(mask);
}

void QGfxPainterCairo::DrawBitmap(const QGfxPointF& i_topLeft, const unsigned char* i_pixels, int32_t i_stride,
                                  int32_t i_width, int32_t i_height)
{
    if (i_pixels == nullptr || i_width <= 0 || i_height <= 0)
        return;
    // cairo only reads the source; the cast is what its interface asks for.
    cairo_surface_t* bitmap = cairo_image_surface_create_for_data(const_cast<unsigned char*>(i_pixels),
                                                                  CAIRO_FORMAT_RGB24, i_width, i_height, i_stride);
    // A stride cairo does not accept gives a surface in an error state; nothing is painted then,
    // but it is still destroyed.
    if (cairo_surface_status(bitmap) == CAIRO_STATUS_SUCCESS)
        PaintWrapped(m_context, bitmap, X(i_topLeft.x), Y(i_topLeft.y), 1.0, false);
    cairo_surface_destroy(bitmap);
}

void QGfxPainterCairo::DrawImage(const QGfxPointF& i_topLeft, IQGfxImage& i_image)
{
    const int width = static_cast<int>(i_image.GetWidth());
    const int height = static_cast<int>(i_image.GetHeight());
    if (width <= 0 || height <= 0)
        return;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (stride <= 0)
        return;
    // The stride is set before the pixels are fetched, because re-laying the rows may grow the
    // buffer and move it.
    i_image.SetStride(static_cast<uint32_t>(stride));
    unsigned char* pixels = i_image.GetPixels();
    if (pixels == nullptr)
        return;
    cairo_surface_t* image = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        PaintWrapped(m_context, image, X(i_topLeft.x), Y(i_topLeft.y), m_opacity, true);
    cairo_surface_destroy(image);
}

// Tests the inside of the current path, so it must be asked before a fill, stroke or clip uses
// that path up. Clipping plays no part in the answer.
bool QGfxPainterCairo::HitTest(const QGfxPointF& i_point)
{
    return cairo_in_fill(m_context, X(i_point.x), Y(i_point.y)) != 0;
}

void QGfxPainterCairo::MaskStep()
{
}
