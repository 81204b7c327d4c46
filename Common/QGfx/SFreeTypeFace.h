#pragma once
// A face record: one font index at one point size, with its line metrics and
// the shared caches it fetches glyphs from. Records are owned by the font
// manager's process-wide face list and live until the last font manager goes.
#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H

#include "Common/QGfx/SFreeTypeGlyph.h"

struct SFreeTypeFace {
    SFreeTypeFace(double i_size, int32_t i_fontIndex, FTC_SBitCache i_sbitCache,
                  FTC_CMapCache i_cmapCache);
    virtual ~SFreeTypeFace();

    SFreeTypeFace(const SFreeTypeFace&) = delete;
    SFreeTypeFace& operator=(const SFreeTypeFace&) = delete;

    // Whether this record stands for the same face as i_other; only a search
    // key answers true.
    virtual bool Matches(const SFreeTypeFace& i_other) const;

    void GetMetrics(int32_t& o_ascender, int32_t& o_descender, int32_t& o_lineHeight) const;

    // Fills o_glyph with the 8-bit bitmap of character i_code; false when the
    // face has no glyph for it or no coverage bitmap can be made.
    bool GetGlyph(SFreeTypeGlyph& o_glyph, uint32_t i_code);

    // The identifier the cache manager knows this font index by. Identifiers
    // are pointers to FreeType and a null one is not a usable key, so index 0
    // must not map to null.
    static FTC_FaceID FaceIDForIndex(int32_t i_fontIndex);
    static int32_t IndexForFaceID(FTC_FaceID i_faceID);

    double m_size;
    int32_t m_pixelWidth;
    int32_t m_pixelHeight;
    int32_t m_ascender = 0;
    int32_t m_descender = 0;
    int32_t m_lineHeight = 0;
    int32_t m_fontIndex;
    FTC_SBitCache m_sbitCache;
    FTC_CMapCache m_cmapCache;
    FTC_ScalerRec m_scaler;
};
