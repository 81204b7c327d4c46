/*
 * Builds a face record without caches that serves only for comparison: its GetGlyph returns false,
 * and Matches compares font index and size.
 */
#include "Common/QGfx/SFreeTypeFaceCompare.h"

SFreeTypeFaceCompare::SFreeTypeFaceCompare(int32_t i_fontIndex, double i_size)
    : SFreeTypeFace(i_size, i_fontIndex, nullptr, nullptr)
{
}

SFreeTypeFaceCompare::~SFreeTypeFaceCompare() = default;

bool SFreeTypeFaceCompare::Matches(const SFreeTypeFace& i_other) const
{
    return i_other.m_fontIndex == m_fontIndex && i_other.m_size == m_size;
}
