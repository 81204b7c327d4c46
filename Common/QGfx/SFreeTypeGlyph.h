#pragma once
// One glyph as text views draw it: an 8-bit coverage bitmap with its
// placement and advance, all in pixels.
#include <cstdint>

struct SFreeTypeGlyph {
    int32_t m_rows = 0;      // bitmap height
    int32_t m_pitch = 0;     // row length in bytes
    int32_t m_width = 0;     // bitmap width in pixels
    // Coverage bytes, one per pixel; owned by the glyph cache and valid until
    // the next cache lookup. Null for a glyph without ink (a space).
    const uint8_t* m_buffer = nullptr;
    int32_t m_left = 0;      // left bearing: pen position to the bitmap's left edge
    int32_t m_top = 0;       // top bearing: baseline up to the bitmap's top row
    int32_t m_advanceX = 0;
    int32_t m_advanceY = 0;
};
