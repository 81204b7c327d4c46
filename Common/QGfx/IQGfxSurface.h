#pragma once
// A drawing surface: a pixel buffer with the painter that draws into it.
#include "Common/QGfx/QGfxPainter.h"
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxSizeF.h"

#include <cstdint>

class IQGfxSurface
{
public:
    virtual void SetSize(int32_t i_width, int32_t i_height) = 0;
    virtual QGfxSizeF GetSize() const = 0;
    virtual unsigned char* GetPixels() = 0;
    virtual QGfxPainter* GetPainter() = 0;
    // Writes one pixel word into every pixel the rectangle touches, in device
    // pixels; neither the painter's origin nor the zoom applies.
    virtual void FillRect(const QGfxRectF& i_rect, uint32_t i_pixel) = 0;
    // Places drawing point i_centre at the middle of a view of i_viewSize at scale i_scale.
    virtual void Zoom(const QGfxPointF& i_centre, double i_scale, const QGfxSizeF& i_viewSize) = 0;
    virtual double GetScale() const = 0;
    virtual QGfxPointF DeviceToUser(const QGfxPointF& i_point) const = 0;
    virtual QGfxPointF UserToDevice(const QGfxPointF& i_point) const = 0;
    virtual ~IQGfxSurface() = default;
};
