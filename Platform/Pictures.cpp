/*
 * Draws stored pictures and flat colours into a pixel map of four bytes per pixel. DrawPicture
 * reads the size from the header, proves that the bytes hold every pixel, clips the target
 * rectangle to the map and copies pixel by pixel. PaintRect shares the same clip and pixel writer,
 * so the bounds check sits in one place and the writer itself has none.
 */
#include "Platform/Pictures.h"

#include <algorithm>

namespace zovud {

namespace {

constexpr size_t c_headerBytes = 16;

uint32_t BigEndian(const uint8_t* i_bytes)
{
    return uint32_t(i_bytes[0]) << 24 | uint32_t(i_bytes[1]) << 16 | uint32_t(i_bytes[2]) << 8 | uint32_t(i_bytes[3]);
}

// The rectangle clipped to the map's bounds; empty when nothing is left.
QDRect Clip(const PixMap& i_pixels, const QDRect& i_rect)
{
    QDRect r;
    SectRect(i_rect, i_pixels.bounds, &r);
    return r;
}

// The caller must pass a point inside the map's bounds. Subtracting the bounds' top left lets a
// map start at coordinates other than zero.
void Put(PixMap& io_pixels, int32_t i_x, int32_t i_y, uint8_t i_r, uint8_t i_g, uint8_t i_b)
{
    uint8_t* pixel = io_pixels.baseAddr + size_t(i_y - io_pixels.bounds.top) * size_t(io_pixels.rowBytes) +
                     size_t(i_x - io_pixels.bounds.left) * 4;
    pixel[0] = 0;
    pixel[1] = i_r;
    pixel[2] = i_g;
    pixel[3] = i_b;
}

} // namespace

bool DrawPicture(const std::vector<uint8_t>& i_picture, PixMap* io_pixels, const QDRect& i_rect)
{
    if (!io_pixels || !io_pixels->baseAddr || i_picture.size() < c_headerBytes)
        return false;
    const uint64_t width = BigEndian(i_picture.data());
    const uint64_t height = BigEndian(i_picture.data() + 4);
    // The 32767 limits also keep the 64-bit product far from overflow. A 2 by 2 picture needs 16 +
    // 12 = 28 bytes.
    if (width == 0 || height == 0 || width > 32767 || height > 32767 ||
        c_headerBytes + width * height * 3 > i_picture.size())
        return false;
    const uint8_t* key = i_picture.data() + c_headerBytes;
    const QDRect r = Clip(*io_pixels, i_rect);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        // Rows count from the unclipped rectangle: with its top at -5 and the map's at 0, drawing
        // starts at picture row 5.
        const int64_t row = y - i_rect.top;
        if (row >= int64_t(height))
            break;
        for (int32_t x = r.left; x < r.right; ++x) {
            const int64_t column = x - i_rect.left;
            if (column >= int64_t(width))
                break;
            const uint8_t* rgb = key + (size_t(row) * width + size_t(column)) * 3;
            Put(*io_pixels, x, y, rgb[0], rgb[1], rgb[2]);
        }
    }
    return true;
}

void PaintRect(PixMap* io_pixels, const QDRect& i_rect, uint32_t i_rgb)
{
    if (!io_pixels || !io_pixels->baseAddr)
        return;
    const QDRect r = Clip(*io_pixels, i_rect);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            Put(*io_pixels, x, y, uint8_t(i_rgb >> 16), uint8_t(i_rgb >> 8), uint8_t(i_rgb));
}

} // namespace zovud
