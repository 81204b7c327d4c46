#pragma once
// The canvas's drawing surface: a pixel buffer of its own in cairo's 24-bit
// RGB format (one 0x00RRGGBB word per pixel in the processor's byte order,
// stride width x 4), a cairo image surface and drawing context over it, and
// the painter that draws through that context.
#include "Common/QGfx/IQGfxSurface.h"
#include "Common/QGfx/QGfxPainterCairo.h"

#include <cairo.h>

#include <cstdint>

class QGfxCairoSurface : public IQGfxSurface
{
public:
    QGfxCairoSurface() = default;
    QGfxCairoSurface(const QGfxCairoSurface&) = delete;
    QGfxCairoSurface& operator=(const QGfxCairoSurface&) = delete;
    ~QGfxCairoSurface() override;

    // Grows the buffer when the new size exceeds the recorded one; a smaller
    // size keeps the larger allocation and its stride.
    void SetSize(int32_t i_width, int32_t i_height) override;
    QGfxSizeF GetSize() const override;
    unsigned char* GetPixels() override;
    QGfxPainter* GetPainter() override;
    void FillRect(const QGfxRectF& i_rect, uint32_t i_pixel) override;
    void Zoom(const QGfxPointF& i_centre, double i_scale, const QGfxSizeF& i_viewSize) override;
    double GetScale() const override;
    QGfxPointF DeviceToUser(const QGfxPointF& i_point) const override;
    QGfxPointF UserToDevice(const QGfxPointF& i_point) const override;

    // The context's matrix becomes a pure scale.
    void SetScale(double i_scale);

    uint32_t GetStride() const { return m_stride; }

private:
    void Release();

    QGfxPainterCairo m_painter;
    cairo_t* m_context = nullptr;
    uint8_t m_ownsBuffer = 0;
    unsigned char* m_buffer = nullptr;
    uint32_t m_bufferSize = 0;
    uint32_t m_stride = 0;
    cairo_surface_t* m_imageSurface = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_scale = 1.0;
};
