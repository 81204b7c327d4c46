#pragma once
// One laid-out line of the text engine, in pixels.
#include <cstdint>

struct QGfxTextLine
{
    int32_t m_ascent = 0;   // largest glyph ascent (the face's ascender for an empty line)
    int32_t m_descent = 0;  // smallest glyph descent, zero or negative
    int32_t m_width = 0;    // sum of the advances of the line's ordinary glyphs
    int32_t m_height = 0;   // largest glyph height, else the last one seen
    int32_t m_reserved = 0;
};
