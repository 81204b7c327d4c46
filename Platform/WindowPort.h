#pragma once
// Drawing into the host's editor-window port: the pen colours and the copy
// of an offscreen world's rectangle into the port.
#include <cstdint>

#include "HostABI/EditorWindowServices.h"
#include "Platform/GWorld.h"

namespace zovud {

constexpr int32_t c_blackColor = 33;
constexpr int32_t c_whiteColor = 30;
constexpr int16_t c_srcCopy = 0;

void ForeColor(ZvWindowPort* io_port, int32_t i_color);
void BackColor(ZvWindowPort* io_port, int32_t i_color);

// Copies i_sourceRect of the world's pixels to i_destRect of the port (same
// size; the pixel layouts are the same). The rectangles are clipped to the
// world and to the port, so nothing outside either is read or written; only
// the source-copy mode exists. Nothing happens without a world or a port.
void CopyBits(const PixMap* i_source, ZvWindowPort* io_port, const QDRect& i_sourceRect, const QDRect& i_destRect,
              int16_t i_mode);

} // namespace zovud
