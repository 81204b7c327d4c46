/*
 * Keeps one 32-bit pixel surface and draws anti-aliased lines into raw pixel buffers. EnsureSize
 * and SetPixelBuffer set up the two kinds of surface and share one stored size; GetPixels then
 * hands out the address and row bytes, asking the world first. Line drawing is separate from that
 * state: it works on the buffer passed in, walks the longer axis and sends two weighted pixels per
 * step through one of the two blend functions.
 */
#include "Common/QGfxViews/COffscreenHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace zovud;

COffscreenHelper::COffscreenHelper() = default;

COffscreenHelper::~COffscreenHelper()
{
    DisposeOffscreen();
    if (m_ownsPixels)
        delete[] m_pixels;
}

void COffscreenHelper::DisposeOffscreen()
{
    if (!m_offscreen)
        return;
    // Undoes the NoPurgePixels made in EnsureSize before the world goes.
    AllowPurgePixels(GetGWorldPixMap(m_offscreen));
    DisposeGWorld(m_offscreen);
    m_offscreen = nullptr;
}

void COffscreenHelper::EnsureSize(QDRect& io_rect)
{
    // The size from the rectangle as given: moving a 16-bit rectangle can
    // wrap, its extent cannot.
    const int32_t width = int32_t(io_rect.right) - int32_t(io_rect.left);
    const int32_t height = int32_t(io_rect.bottom) - int32_t(io_rect.top);
    // A rectangle from (10, 20) to (110, 70) becomes (0, 0) to (100, 50), and these moved bounds
    // are what NewGWorld receives below.
    OffsetRect(&io_rect, -int32_t(io_rect.left), -int32_t(io_rect.top));
    if (width <= m_width && height <= m_height)
        return;

    // The old world goes before the new one is made, and its pixels are not carried over, so the
    // caller must draw the whole surface again.
    DisposeOffscreen();
    m_width = width;
    m_height = height;
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &io_rect, nullptr, nullptr, 0) == kQDNoErr && world) {
        NoPurgePixels(GetGWorldPixMap(world));
        m_offscreen = world;
    }
}

void COffscreenHelper::SetPixelBuffer(uint8_t* i_pixels, int32_t i_rowBytes, int32_t i_width, int32_t i_height)
{
    // Only a buffer allocated here is freed; one given by a caller is merely forgotten.
    if (m_ownsPixels) {
        delete[] m_pixels;
        m_pixels = nullptr;
        m_ownsPixels = false;
    }
    if (i_width > 0 && i_height > 0 && !i_pixels) {
        // The sizes are widened before multiplying, so the product is not formed in 32 bits, and
        // the trailing parentheses zero the pixels.
        m_pixels = new uint8_t[size_t(i_width) * size_t(i_height) * 4]();
        m_rowBytes = i_width * 4;
        m_ownsPixels = true;
    } else {
        m_pixels = i_pixels;
        m_rowBytes = i_rowBytes;
    }
    m_width = i_width;
    m_height = i_height;
}

bool COffscreenHelper::GetPixels(uint8_t*& o_base, int32_t& o_rowBytes) const
{
    o_base = nullptr;
    o_rowBytes = 0;
    // A world without a base address gives false; the memory buffer is not used in its place.
    if (m_offscreen) {
        PixMapHandle pixMap = GetGWorldPixMap(m_offscreen);
        uint8_t* base = GetPixBaseAddr(pixMap);
        const int32_t rowBytes = GetPixRowBytes(pixMap);
        if (!base || rowBytes <= 0)
            return false;
        o_base = base;
        o_rowBytes = rowBytes;
        return true;
    }
    if (!m_pixels)
        return false;
    o_base = m_pixels;
    o_rowBytes = m_rowBytes;
    return true;
}

namespace {

uint32_t BlendBytes(uint32_t i_pixel, double i_weight, uint32_t i_colour, int i_firstShift, uint32_t i_alphaMask)
{
    // Out-of-range weights would carry a byte into its neighbour.
    const double weight = std::isnan(i_weight) ? 0.0 : std::clamp(i_weight, 0.0, 1.0);
    // The fourth byte comes from the mask alone; whatever i_pixel held there is dropped.
    uint32_t result = i_alphaMask;
    for (int shift = i_firstShift; shift < i_firstShift + 24; shift += 8) {
        const double oldByte = double((i_pixel >> shift) & 0xFFu);
        const double colourByte = double((i_colour >> shift) & 0xFFu);
        // The added half turns truncation into rounding: old 100, colour 200 and weight 0.25 give
        // 125.5, stored as 125.
        const double value = oldByte + (colourByte - oldByte) * weight + 0.5;
        result |= (uint32_t(value) & 0xFFu) << shift;
    }
    return result;
}

} // namespace

uint32_t BlendPixelAlphaFirst(uint32_t i_pixel, double i_weight, uint32_t i_colour)
{
    return BlendBytes(i_pixel, i_weight, i_colour, 8, 0x000000FFu);
}

uint32_t BlendPixelAlphaLast(uint32_t i_pixel, double i_weight, uint32_t i_colour)
{
    return BlendBytes(i_pixel, i_weight, i_colour, 0, 0xFF000000u);
}

void COffscreenHelper::DrawAntialiasedLine(int32_t i_x0, int32_t i_y0, int32_t i_x1, int32_t i_y1, uint32_t i_colour,
                                           uint8_t* i_pixels, int32_t i_rowBytes, int32_t i_width,
                                           int32_t i_height, bool i_alphaLast)
{
    // For buffers that pass, i_rowBytes must span at least i_width x 4 bytes, since clipping below
    // looks only at width and height.
    if (!i_pixels || i_width <= 0 || i_height <= 0)
        return;
    auto blend = i_alphaLast ? &BlendPixelAlphaLast : &BlendPixelAlphaFirst;

    const int64_t dx = int64_t(i_x1) - int64_t(i_x0);
    const int64_t dy = int64_t(i_y1) - int64_t(i_y0);
    // dx^2 > dy^2, without squaring numbers of up to 33 bits.
    const bool majorX = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);

    // Major axis from its smaller end; the minor coordinate starts at that
    // endpoint's other coordinate.
    int64_t first, last;
    double minor, gradient;
    if (majorX) {
        const bool forward = i_x0 <= i_x1;
        first = forward ? i_x0 : i_x1;
        last = forward ? i_x1 : i_x0;
        minor = forward ? i_y0 : i_y1;
        // Swapping the ends negates both differences, so the quotient holds for either direction.
        // It cannot divide by zero, because the x distance is strictly the larger here.
        gradient = double(dy) / double(dx);
    } else {
        const bool forward = i_y0 <= i_y1;
        first = forward ? i_y0 : i_y1;
        last = forward ? i_y1 : i_y0;
        minor = forward ? i_x0 : i_x1;
        // Exact diagonals also come here, with a gradient of 1 or -1. A zero dy means both ends
        // coincide, and the loop then plots a single point.
        gradient = dy != 0 ? double(dx) / double(dy) : 0.0;
    }
    const int64_t majorLimit = majorX ? i_width : i_height;
    const int64_t minorLimit = majorX ? i_height : i_width;

    // Steps before the buffer's edge touch nothing: skip them at once.
    if (first < 0) {
        // From (-4, 0) to (4, 2) the gradient is 0.25, so drawing starts at x 0 with y already at
        // 1.
        minor += gradient * double(-first);
        first = 0;
    }
    last = std::min<int64_t>(last, majorLimit - 1);

    auto plot = [&](int64_t i_major, double i_minorPixel, double i_weight) {
        // The test is made on the double, before the conversion, so a far-off coordinate is never
        // cast. Each of the two pixels is tested alone: with base -1 the first is dropped and the
        // second still lands on 0.
        if (i_minorPixel < 0.0 || i_minorPixel >= double(minorLimit))
            return;
        const int64_t m = int64_t(i_minorPixel);
        const int64_t column = majorX ? i_major : m;
        const int64_t row = majorX ? m : i_major;
        uint8_t* at = i_pixels + row * int64_t(i_rowBytes) + column * 4;
        uint32_t pixel;
        // Copying bytes avoids any demand on the alignment of the caller's buffer.
        std::memcpy(&pixel, at, 4);
        pixel = blend(pixel, i_weight, i_colour);
        std::memcpy(at, &pixel, 4);
    };

    for (int64_t p = first; p <= last; ++p) {
        // Floor rather than truncation: the coverage of a line just outside
        // the top or left edge must go to the row or column it crosses.
        const double base = std::floor(minor);
        const double frac = minor - base;
        // At minor 1.25, pixel 1 gets weight 0.75 and pixel 2 gets 0.25. At a whole number the
        // second pixel keeps its colour bytes, yet its fourth byte still becomes 255.
        plot(p, base, 1.0 - frac);
        plot(p, base + 1.0, frac);
        minor += gradient;
    }
}
