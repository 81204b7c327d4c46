/*
 * Reads one four-byte pixel word straight from the canvas's memory.
 */
#include "Support/CanvasFixture.h"

#include "Common/QGfx/QGfxCairoSurface.h"

#include <cstring>

uint32_t CanvasFixture::PixelAt(int i_x, int i_y)
{
    auto* surface = static_cast<QGfxCairoSurface*>(canvas.GetSurface());
    const unsigned char* row = canvas.GetPixels() + static_cast<std::size_t>(i_y) * surface->GetStride();
    uint32_t word = 0;
    // Copying the bytes avoids an aliased uint32_t read.
    std::memcpy(&word, row + 4 * i_x, sizeof(word));
    return word;
}
