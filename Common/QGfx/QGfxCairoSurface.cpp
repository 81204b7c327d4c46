/*
 * Owns a pixel buffer and the cairo objects drawing into it, and holds the transform between
 * canvas (user) and device coordinates. SetSize creates buffer, image surface and context together
 * and hands the context to the painter; before that, the point conversions return their input and
 * FillRect does nothing. FillRect writes pixels directly in device coordinates, past the context's
 * matrix and clip, while the painter's drawing goes through both.
 */
#include "Common/QGfx/QGfxCairoSurface.h"

#include <algorithm>
#include <cmath>

QGfxCairoSurface::~QGfxCairoSurface()
{
    Release();
}

void QGfxCairoSurface::Release()
{
    // The context holds its own reference to the image surface, so this order is allowed. The
    // buffer has to go last, because cairo does not copy it and needs it for as long as the
    // surface lives.
    if (m_imageSurface != nullptr)
        cairo_surface_destroy(m_imageSurface);
    if (m_context != nullptr)
        cairo_destroy(m_context);
    if (m_ownsBuffer)
        delete[] m_buffer;
    m_imageSurface = nullptr;
    m_context = nullptr;
    m_buffer = nullptr;
    m_painter.SetContext(nullptr);
}

void QGfxCairoSurface::SetSize(int32_t i_width, int32_t i_height)
{
    const int32_t width = std::max<int32_t>(i_width, 0);
    const int32_t height = std::max<int32_t>(i_height, 0);
    m_ownsBuffer = 1;
    // The comparison is with the size in use, not the allocated one: after 800 x 600 and then 400
    // x 300, a width of 500 allocates anew. Context and matrix survive when the buffer is kept.
    if (m_buffer != nullptr && width <= m_width && height <= m_height)
    {
        m_width = width;
        m_height = height;
        return;
    }
    Release();
    m_ownsBuffer = 1;
    m_stride = static_cast<uint32_t>(std::max(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width), 0));
    m_bufferSize = m_stride * static_cast<uint32_t>(height);
    m_buffer = new unsigned char[m_bufferSize];
    m_imageSurface = cairo_image_surface_create_for_data(m_buffer, CAIRO_FORMAT_RGB24, width, height,
                                                         static_cast<int>(m_stride));
    // A new context starts with the identity matrix, so Zoom or SetScale has to run again after
    // the buffer was replaced.
    m_context = cairo_create(m_imageSurface);
    m_painter.SetContext(m_context);
    cairo_set_line_width(m_context, 1.0);
    m_width = width;
    m_height = height;
}

QGfxSizeF QGfxCairoSurface::GetSize() const
{
    return QGfxSizeF(static_cast<float>(m_width), static_cast<float>(m_height));
}

unsigned char* QGfxCairoSurface::GetPixels()
{
    return m_imageSurface != nullptr ? cairo_image_surface_get_data(m_imageSurface) : nullptr;
}

QGfxPainter* QGfxCairoSurface::GetPainter()
{
    return &m_painter;
}

void QGfxCairoSurface::FillRect(const QGfxRectF& i_rect, uint32_t i_pixel)
{
    if (m_buffer == nullptr)
        return;
    // Columns from the left truncated up to the right rounded up, rows the
    // same. The rectangle is kept inside the size in use, so a rectangle
    // reaching past the surface never writes past the buffer.
    const auto clampTo = [](float i_value, int32_t i_limit) {
        // Written as a negation so that NaN, like zero and negative values, becomes 0.
        if (!(i_value > 0.0f))
            return 0;
        if (i_value >= static_cast<float>(i_limit))
            return static_cast<int>(i_limit);
        return static_cast<int>(i_value);
    };
    const int left = clampTo(std::trunc(i_rect.left), m_width);
    const int right = clampTo(std::ceil(i_rect.right), m_width);
    const int top = clampTo(std::trunc(i_rect.top), m_height);
    const int bottom = clampTo(std::ceil(i_rect.bottom), m_height);
    // Cairo has to finish pending drawing before the pixels are touched directly and be told of
    // the change afterwards, or it may work with stale contents.
    if (m_imageSurface != nullptr)
        cairo_surface_flush(m_imageSurface);
    for (int y = top; y < bottom; ++y)
    {
        uint32_t* row = reinterpret_cast<uint32_t*>(m_buffer + static_cast<std::size_t>(y) * m_stride);
        // The maximum turns a reversed rectangle into an empty range instead of one that runs
        // backwards.
        std::fill(row + left, row + std::max(left, right), i_pixel);
    }
    if (m_imageSurface != nullptr)
        cairo_surface_mark_dirty(m_imageSurface);
}

void QGfxCairoSurface::Zoom(const QGfxPointF& i_centre, double i_scale, const QGfxSizeF& i_viewSize)
{
    const float scale = static_cast<float>(i_scale);
    // Puts i_centre in the middle of the view: with a width of 800, a centre of 100 and scale 2,
    // dx is 400 - 200 = 200, and 100 maps to 100 * 2 + 200 = 400. Truncation keeps the shift at
    // whole pixels.
    const float dx = std::trunc(i_viewSize.width * 0.5f - i_centre.x * scale);
    const float dy = std::trunc(i_viewSize.height * 0.5f - i_centre.y * scale);
    m_scale = i_scale;
    if (m_context == nullptr)
        return;
    cairo_matrix_t matrix;
    cairo_matrix_init_identity(&matrix);
    cairo_matrix_translate(&matrix, dx, dy);
    cairo_matrix_scale(&matrix, i_scale, i_scale);
    cairo_set_matrix(m_context, &matrix);
}

double QGfxCairoSurface::GetScale() const
{
    return m_scale;
}

QGfxPointF QGfxCairoSurface::DeviceToUser(const QGfxPointF& i_point) const
{
    double x = i_point.x;
    double y = i_point.y;
    if (m_context != nullptr)
        cairo_device_to_user(m_context, &x, &y);
    return QGfxPointF(static_cast<float>(x), static_cast<float>(y));
}

QGfxPointF QGfxCairoSurface::UserToDevice(const QGfxPointF& i_point) const
{
    double x = i_point.x;
    double y = i_point.y;
    if (m_context != nullptr)
        cairo_user_to_device(m_context, &x, &y);
    return QGfxPointF(static_cast<float>(x), static_cast<float>(y));
}

void QGfxCairoSurface::SetScale(double i_scale)
{
    m_scale = i_scale;
    if (m_context == nullptr)
        return;
    cairo_matrix_t matrix;
    cairo_matrix_init_identity(&matrix);
    cairo_matrix_scale(&matrix, i_scale, i_scale);
    cairo_set_matrix(m_context, &matrix);
}
