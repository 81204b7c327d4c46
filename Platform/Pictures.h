#pragma once
// Picture resources ('PICT') and drawing them into an offscreen world.
//
// A picture here is stored as a one-frame filmstrip whose key frame is the
// picture (the stored form of Common/QGfxViews/CZLibViewHelper.h: 16 header
// bytes, width, height, count and flags big-endian, then width x height x 3
// bytes red, green, blue, rows top down); any records after the key frame
// are ignored. Pictures are bundle data and read defensively: a header that
// does not fit the bytes draws nothing.
#include <cstdint>
#include <vector>

#include "Platform/GWorld.h"

namespace zovud {

constexpr uint32_t c_pictureResourceType = 0x50494354u;  // 'PICT'

// Draws the picture scaled 1:1 into the rectangle of the pixel map (clipped
// to both); false when the bytes are no picture.
bool DrawPicture(const std::vector<uint8_t>& i_picture, PixMap* io_pixels, const QDRect& i_rect);

// Fills the rectangle (clipped to the map) with a colour 0xRRGGBB.
void PaintRect(PixMap* io_pixels, const QDRect& i_rect, uint32_t i_rgb);

} // namespace zovud
