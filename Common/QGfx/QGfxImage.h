#pragma once
// A picture held in memory for the painter: premultiplied 32-bit ARGB words
// (0xAARRGGBB in the processor's byte order), rows top to bottom, each
// stride bytes long. The buffer only grows; resizing does not move pixels
// already present to the new row layout.
#include "Common/QGfx/CGrowBuffer.h"
#include "Common/QGfx/IQGfxImage.h"

#include <cstdint>

class QGfxImage : public IQGfxImage
{
public:
    // The largest side cairo can paint; larger pictures are refused.
    static constexpr uint32_t c_maxSide = 32767;

    QGfxImage() = default;

    uint32_t GetWidth() const override { return m_width; }
    uint32_t GetHeight() const override { return m_height; }
    uint32_t GetStride() const { return m_stride; }
    // Null while nothing was ever allocated.
    unsigned char* GetPixels() override { return m_pixels.Data(); }
    uint64_t GetBufferSize() const { return m_pixels.Size(); }

    // Width, height and a stride of width x 4; the buffer grows to exactly
    // w x h x 4 bytes when it is smaller. A side beyond c_maxSide is refused
    // (false) and leaves the image as it was.
    bool SetSize(uint32_t i_width, uint32_t i_height);
    // Writes one word when (x, y) lies inside the image; else nothing.
    void SetPixel(uint32_t i_x, uint32_t i_y, const uint32_t* i_pixel);
    // Re-lays the rows with i_stride bytes each; a stride below width x 4 is
    // ignored.
    void SetStride(uint32_t i_stride) override;

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_stride = 0;
    CGrowBuffer<unsigned char> m_pixels;
};
