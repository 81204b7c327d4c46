/*
 * Paints into a window port whose pixels take four bytes, the first unused and then red, green and
 * blue. Each drawing call cuts its area down to the clip rectangle and the port before touching
 * memory, so the inner loops need no checks. Lines are drawn as rectangles one pixel high, while
 * coverage maps are blended with what the port already holds.
 */
#include "Platform/PortPainter.h"

#include <algorithm>

namespace zovud {

// Rectangles that do not meet give an inverted result, which is not normalised; callers see it as
// empty because their loops then never run.
QDRect SectRect(const QDRect& i_a, const QDRect& i_b)
{
    QDRect rect;
    rect.left = std::max(i_a.left, i_b.left);
    rect.top = std::max(i_a.top, i_b.top);
    rect.right = std::min(i_a.right, i_b.right);
    rect.bottom = std::min(i_a.bottom, i_b.bottom);
    return rect;
}

void CPortPainter::PaintRect(const QDRect& i_rect, const RGBColor16& i_colour)
{
    if (!m_port || !m_port->pixels)
        return;
    const QDRect area = SectRect(i_rect, m_clip);
    const int32_t left = std::max<int32_t>(area.left, 0);
    const int32_t top = std::max<int32_t>(area.top, 0);
    const int32_t right = std::min<int32_t>(area.right, m_port->width);
    const int32_t bottom = std::min<int32_t>(area.bottom, m_port->height);
    // The port holds bytes 0, red, green, blue.
    const uint8_t bytes[4] = {0, uint8_t(i_colour.red >> 8), uint8_t(i_colour.green >> 8),
                              uint8_t(i_colour.blue >> 8)};
    for (int32_t v = top; v < bottom; ++v)
        for (int32_t h = left; h < right; ++h)
            std::copy(bytes, bytes + 4, m_port->pixels + size_t(v) * size_t(m_port->rowBytes) + size_t(h) * 4);
}

void CPortPainter::HorizontalLine(int32_t i_left, int32_t i_right, int32_t i_v, const RGBColor16& i_colour)
{
    // Saturates where a plain cast would wrap a far-off coordinate round to the opposite side.
    const auto clampTo16 = [](int32_t i_x) { return int16_t(std::clamp<int32_t>(i_x, -32768, 32767)); };
    QDRect line;
    line.left = clampTo16(std::min(i_left, i_right));
    // The right edge of a rectangle is not drawn, so one is added: a line from 3 to 7 becomes 3 to
    // 8 and covers five pixels.
    line.right = clampTo16(std::max(i_left, i_right) + 1);
    line.top = clampTo16(i_v);
    line.bottom = clampTo16(i_v + 1);
    PaintRect(line, i_colour);
}

void CPortPainter::BlendCoverage(int32_t i_h, int32_t i_v, const uint8_t* i_coverage, int32_t i_pitch,
                                 int32_t i_width, int32_t i_rows, const RGBColor16& i_colour)
{
    if (!m_port || !m_port->pixels || !i_coverage)
        return;
    const int32_t left = std::max({i_h, int32_t(m_clip.left), 0});
    const int32_t top = std::max({i_v, int32_t(m_clip.top), 0});
    const int32_t right = std::min({i_h + i_width, int32_t(m_clip.right), m_port->width});
    const int32_t bottom = std::min({i_v + i_rows, int32_t(m_clip.bottom), m_port->height});
    const int32_t colour[3] = {i_colour.red >> 8, i_colour.green >> 8, i_colour.blue >> 8};
    for (int32_t v = top; v < bottom; ++v) {
        for (int32_t h = left; h < right; ++h) {
            // The map is indexed from its own top left, so parts clipped away at the left or top
            // are skipped rather than shifted.
            const int32_t alpha = i_coverage[size_t(v - i_v) * size_t(i_pitch) + size_t(h - i_h)];
            uint8_t* pixel = m_port->pixels + size_t(v) * size_t(m_port->rowBytes) + size_t(h) * 4;
            // Adding 127 rounds to the nearest value. Colour 200 over 100 at coverage 128 gives
            // (25600 + 12700 + 127) / 255 = 150. Byte 0 is left alone.
            for (int32_t c = 0; c < 3; ++c)
                pixel[c + 1] = uint8_t((colour[c] * alpha + pixel[c + 1] * (255 - alpha) + 127) / 255);
        }
    }
}

RGBColor16 CPortPainter::PixelAt(const ZvWindowPort& i_port, int32_t i_h, int32_t i_v)
{
    if (!i_port.pixels || i_h < 0 || i_v < 0 || i_h >= i_port.width || i_v >= i_port.height)
        return {};
    const uint8_t* pixel = i_port.pixels + size_t(i_v) * size_t(i_port.rowBytes) + size_t(i_h) * 4;
    // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 255 becomes 65535. The high
    // byte, which the painter uses, comes back unchanged.
    return {uint16_t(pixel[1] * 257), uint16_t(pixel[2] * 257), uint16_t(pixel[3] * 257)};
}

} // namespace zovud
