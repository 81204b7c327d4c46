/*
 * Copies pixels from an offscreen map to a window port and records the port's colours. CopyBits
 * works out one clipped area in source coordinates, then moves it row by row without scaling or
 * colour change. The stored fore and back colours play no part in the copy.
 */
#include "Platform/WindowPort.h"

#include <algorithm>
#include <cstring>

namespace zovud {

void ForeColor(ZvWindowPort* io_port, int32_t i_color)
{
    if (io_port)
        io_port->foreColor = i_color;
}

void BackColor(ZvWindowPort* io_port, int32_t i_color)
{
    if (io_port)
        io_port->backColor = i_color;
}

void CopyBits(const PixMap* i_source, ZvWindowPort* io_port, const QDRect& i_sourceRect, const QDRect& i_destRect,
              int16_t i_mode)
{
    // Modes other than c_srcCopy draw nothing.
    if (!i_source || !i_source->baseAddr || !io_port || !io_port->pixels || i_mode != c_srcCopy)
        return;
    const int32_t sourceWidth = i_source->bounds.right - i_source->bounds.left;
    const int32_t sourceHeight = i_source->bounds.bottom - i_source->bounds.top;
    // The destination offset from the source; the copied area is the source
    // rectangle clipped to the world, then to where it lands in the port.
    const int32_t dx = int32_t(i_destRect.left) - i_sourceRect.left;
    const int32_t dy = int32_t(i_destRect.top) - i_sourceRect.top;
    // The -dx term keeps left + dx from going below zero. With source left 0 and destination left
    // -10, dx is -10, so copying starts at source column 10 and lands in port column 0.
    int32_t left = std::max<int32_t>({i_sourceRect.left, 0, -dx});
    int32_t top = std::max<int32_t>({i_sourceRect.top, 0, -dy});
    // The last term stops at the destination's width, so a larger source is cut off, not shrunk.
    int32_t right = std::min<int32_t>({i_sourceRect.right, sourceWidth, io_port->width - dx,
                                       int32_t(i_sourceRect.left) + (i_destRect.right - i_destRect.left)});
    int32_t bottom = std::min<int32_t>({i_sourceRect.bottom, sourceHeight, io_port->height - dy,
                                        int32_t(i_sourceRect.top) + (i_destRect.bottom - i_destRect.top)});
    if (right <= left || bottom <= top)
        return;
    const size_t rowLength = size_t(right - left) * 4;
    for (int32_t y = top; y < bottom; ++y) {
        const uint8_t* from = i_source->baseAddr + size_t(y) * size_t(i_source->rowBytes) + size_t(left) * 4;
        uint8_t* to = io_port->pixels + size_t(y + dy) * size_t(io_port->rowBytes) + size_t(left + dx) * 4;
        std::memcpy(to, from, rowLength);
    }
}

} // namespace zovud
