#pragma once
// Plain drawing into the host's editor-window port for the classic views:
// filled rectangles and one-pixel horizontal lines in 16-bit-per-component
// colours, everything clipped to the port and to a clip rectangle the
// painter is made with (the caller's clip region, restored by simply letting
// the painter go).
#include <cstdint>

#include "HostABI/EditorWindowServices.h"
#include "Platform/GWorld.h"

namespace zovud {

struct RGBColor16 {
    uint16_t red = 0, green = 0, blue = 0;
    bool operator==(const RGBColor16&) const = default;
};

// The intersection of two rectangles (empty: right <= left or bottom <= top).
QDRect SectRect(const QDRect& i_a, const QDRect& i_b);

class CPortPainter {
public:
    CPortPainter(ZvWindowPort* io_port, const QDRect& i_clip) : m_port(io_port), m_clip(i_clip) {}

    // The pixels from left to right - 1 and top to bottom - 1.
    void PaintRect(const QDRect& i_rect, const RGBColor16& i_colour);
    // The line from (i_left, i_v) to (i_right, i_v), both ends drawn.
    void HorizontalLine(int32_t i_left, int32_t i_right, int32_t i_v, const RGBColor16& i_colour);

    // The colour laid over the pixels by an 8-bit coverage map (255: the
    // colour, 0: the pixel as it was) whose top left lies at (h, v).
    void BlendCoverage(int32_t i_h, int32_t i_v, const uint8_t* i_coverage, int32_t i_pitch, int32_t i_width,
                       int32_t i_rows, const RGBColor16& i_colour);

    // The colour of a pixel of a port (black outside it), for tests and
    // for views that read back what lies under them.
    static RGBColor16 PixelAt(const ZvWindowPort& i_port, int32_t i_h, int32_t i_v);

private:
    ZvWindowPort* m_port;
    QDRect m_clip;
};

} // namespace zovud
