#include "Common/QGfx/SFreeTypeFace.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The pixel size of a point size at 72 dots per inch, truncated; sizes that
// no glyph cache can render (negative, not a number, absurdly large) give 0,
// which yields no glyphs.
int32_t PixelsForPoints(double i_size)
{
    const double pixels = i_size / 72.0 * 72.0;
    if (!(pixels > 0.0))
        return 0;
    if (pixels >= 65535.0)
        return 65535;
    return int32_t(pixels);
}

} // namespace

SFreeTypeFace::SFreeTypeFace(double i_size, int32_t i_fontIndex, FTC_SBitCache i_sbitCache,
                             FTC_CMapCache i_cmapCache)
    : m_size(i_size),
      m_pixelWidth(PixelsForPoints(i_size)),
      m_pixelHeight(PixelsForPoints(i_size)),
      m_fontIndex(i_fontIndex),
      m_sbitCache(i_sbitCache),
      m_cmapCache(i_cmapCache),
      m_scaler{}
{
    m_scaler.face_id = FaceIDForIndex(i_fontIndex);
    m_scaler.width = FT_UInt(m_pixelWidth);
    m_scaler.height = FT_UInt(m_pixelHeight);
    m_scaler.pixel = 1;
}

SFreeTypeFace::~SFreeTypeFace() = default;

bool SFreeTypeFace::Matches(const SFreeTypeFace&) const
{
    return false;
}

void SFreeTypeFace::GetMetrics(int32_t& o_ascender, int32_t& o_descender, int32_t& o_lineHeight) const
{
    o_ascender = m_ascender;
    o_descender = m_descender;
    o_lineHeight = m_lineHeight;
}

FTC_FaceID SFreeTypeFace::FaceIDForIndex(int32_t i_fontIndex)
{
    return reinterpret_cast<FTC_FaceID>(intptr_t(i_fontIndex) + 1);
}

int32_t SFreeTypeFace::IndexForFaceID(FTC_FaceID i_faceID)
{
    return int32_t(reinterpret_cast<intptr_t>(i_faceID) - 1);
}

bool SFreeTypeFace::GetGlyph(SFreeTypeGlyph& o_glyph, uint32_t i_code)
{
    if (m_sbitCache == nullptr || m_cmapCache == nullptr)
        return false;

    const FTC_FaceID faceID = FaceIDForIndex(m_fontIndex);
    const FT_UInt glyphIndex = FTC_CMapCache_Lookup(m_cmapCache, faceID, -1, FT_UInt32(i_code));
    if (glyphIndex == 0)
        return false;

    // Each call starts from the face's own size; a smaller size is tried only
    // for this lookup, when the font's embedded strike gives 1-bit bitmaps.
    m_scaler.face_id = faceID;
    m_scaler.width = FT_UInt(m_pixelWidth);
    m_scaler.height = FT_UInt(m_pixelHeight);
    m_scaler.pixel = 1;
    m_scaler.x_res = 0;
    m_scaler.y_res = 0;

    for (;;) {
        if (m_scaler.width == 0)
            return false;
        FTC_SBit sbit = nullptr;
        if (FTC_SBitCache_LookupScaler(m_sbitCache, &m_scaler, 0, glyphIndex, &sbit, nullptr) != 0 ||
            sbit == nullptr)
            return false;
        // The cache marks a glyph it cannot hold (too large for its small
        // records) by a width without a buffer; smaller sizes would only be
        // rendered in vain.
        if (sbit->width > 0 && sbit->buffer == nullptr)
            return false;
        const bool coverage =
            sbit->width == 0 || (sbit->format == FT_PIXEL_MODE_GRAY && sbit->pitch >= sbit->width);
        if (coverage) {
            o_glyph.m_rows = int32_t(sbit->height);
            o_glyph.m_pitch = int32_t(sbit->pitch);
            o_glyph.m_width = int32_t(sbit->width);
            o_glyph.m_buffer = sbit->buffer;
            o_glyph.m_left = int32_t(sbit->left);
            o_glyph.m_top = int32_t(sbit->top);
            o_glyph.m_advanceX = int32_t(sbit->xadvance);
            o_glyph.m_advanceY = int32_t(sbit->yadvance);
            return true;
        }
        m_scaler.width -= 1;
    }
}
