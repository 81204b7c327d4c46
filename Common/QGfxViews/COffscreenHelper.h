#pragma once
// A 32-bit pixel surface: either an offscreen graphics world, sized with
// EnsureSize and copied into a window port, or a plain memory buffer given or
// allocated with SetPixelBuffer. When a world exists its pixel map is the
// surface, otherwise the memory buffer is.
//
// The world holds bytes 0, red, green, blue in memory; a memory buffer holds
// whatever layout its user writes (the cairo-drawn views use cairo's 24-bit
// RGB word). Pixels stay in place and keep their values between calls.
#include <cstdint>

#include "Platform/GWorld.h"

class COffscreenHelper
{
public:
    COffscreenHelper();
    virtual ~COffscreenHelper();

    COffscreenHelper(const COffscreenHelper&) = delete;
    COffscreenHelper& operator=(const COffscreenHelper&) = delete;

    // Moves the rectangle to the origin (the caller's rectangle changes) and
    // makes sure the world is at least that large: a larger request replaces
    // the world by one of exactly the new size, a request that fits keeps it.
    // When the new world cannot be made there is no world; the new size is
    // kept all the same, so the same request is not retried.
    virtual void EnsureSize(zovud::QDRect& io_rect);

    // With a null buffer and a positive size, allocates width x height x 4
    // bytes (row bytes width x 4) owned by the helper; otherwise uses the
    // caller's buffer and row bytes, which must outlive the helper. Stores the
    // size either way.
    virtual void SetPixelBuffer(uint8_t* i_pixels, int32_t i_rowBytes, int32_t i_width, int32_t i_height);

    // Base address and row bytes of the surface; false (null and 0) when
    // there is none.
    bool GetPixels(uint8_t*& o_base, int32_t& o_rowBytes) const;

    // The current surface size.
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // The offscreen world, for copying into a port; null when there is none.
    zovud::GWorldPtr GetOffscreen() const { return m_offscreen; }

    // Draws an anti-aliased line between two pixel centres into any 32-bit
    // buffer: one step per pixel along the longer axis, the colour blended
    // into the two pixels beside the exact line by coverage. The colour is
    // packed in the buffer's layout: with alpha last the colour bytes are the
    // low three (cairo), otherwise the high three (the offscreen world).
    // Pixels outside width x height are never touched.
    static void DrawAntialiasedLine(int32_t i_x0, int32_t i_y0, int32_t i_x1, int32_t i_y1, uint32_t i_colour,
                                    uint8_t* i_pixels, int32_t i_rowBytes, int32_t i_width, int32_t i_height,
                                    bool i_alphaLast);

private:
    void DisposeOffscreen();

    zovud::GWorldPtr m_offscreen = nullptr;
    uint8_t* m_pixels = nullptr;
    int32_t m_rowBytes = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_ownsPixels = false;
};

// Per-pixel blends: each colour byte becomes old + (colour - old) x weight,
// rounded; the fourth byte becomes 255. The weight is limited to 0..1.
// Alpha first: colour bytes in bits 8-31, 255 in bits 0-7 (the offscreen
// world on a little-endian host). Alpha last: colour bytes in bits 0-23, 255
// in bits 24-31 (cairo).
uint32_t BlendPixelAlphaFirst(uint32_t i_pixel, double i_weight, uint32_t i_colour);
uint32_t BlendPixelAlphaLast(uint32_t i_pixel, double i_weight, uint32_t i_colour);
