#pragma once
// A picture the painter can paint: premultiplied 32-bit ARGB words in the
// processor's byte order (0xAARRGGBB), rows top to bottom.
#include <cstdint>

class IQGfxImage
{
public:
    virtual ~IQGfxImage() = default;

    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    // The first byte of the pixel rows, laid out with the last stride set.
    virtual unsigned char* GetPixels() = 0;
    // Lays the rows out with i_stride bytes per row (at least width x 4).
    virtual void SetStride(uint32_t i_stride) = 0;
};
