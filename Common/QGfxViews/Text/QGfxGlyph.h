#pragma once
// One glyph record of the text engine: a character (or a mark) with the face
// that measures and draws it and the metrics the layout fills in.
#include <cstdint>

struct SFreeTypeFace;

// Marks, compared as signed values: the end of the text (exactly one, always
// live and last; the caret may stand on it), a break the word wrap inserted
// (never part of the text read back) and a hard line break ("\n").
constexpr uint32_t c_glyphEndOfText = 0xFFFFFFFFu;  // -1
constexpr uint32_t c_glyphSoftBreak = 0xFFFFFFFEu;  // -2
constexpr uint32_t c_glyphHardBreak = 0xFFFFFFFDu;  // -3

struct QGfxGlyph {
    uint32_t m_code = 0;
    SFreeTypeFace* m_face = nullptr;
    uint32_t m_word = 0;
    uint8_t m_class = 0;
    // Left edge relative to the line origin. Signed: a first glyph with a
    // negative bearing starts left of the origin.
    int16_t m_x = 0;
    int16_t m_bearing = 0;
    int16_t m_advance = 0;  // 0: not measured yet
    int16_t m_height = 0;
    int16_t m_ascent = 0;
    int16_t m_descent = 0;  // zero or negative
    uint8_t m_alive = 1;

    QGfxGlyph() = default;
    explicit QGfxGlyph(uint32_t i_code, SFreeTypeFace* i_face = nullptr) : m_code(i_code), m_face(i_face) {}

    bool IsAlive() const { return m_alive != 0; }
    // The three marks are special; every other code is an ordinary glyph.
    bool IsSpecial() const { return IsSpecialCode(m_code); }
    bool IsEndOfText() const { return m_code == c_glyphEndOfText; }
    bool IsSoftBreak() const { return m_code == c_glyphSoftBreak; }
    bool IsHardBreak() const { return m_code == c_glyphHardBreak; }
    bool IsBreak() const { return IsSoftBreak() || IsHardBreak(); }

    static bool IsSpecialCode(uint32_t i_code)
    {
        const int32_t code = int32_t(i_code);
        return code >= -3 && code <= -1;
    }
};
