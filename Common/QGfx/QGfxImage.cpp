/*
 * Sizes, writes and re-lays an image's pixel buffer. SetSize must come first, as it sets the
 * bounds and the stride that SetPixel and SetStride work from.
 */
#include "Common/QGfx/QGfxImage.h"

#include <cstring>
#include <vector>

bool QGfxImage::SetSize(uint32_t i_width, uint32_t i_height)
{
    // Sizes are computed in 64 bits, so a large header cannot wrap them.
    if (i_width > c_maxSide || i_height > c_maxSide)
        return false;
    m_pixels.Grow(uint64_t(i_width) * uint64_t(i_height) * 4);
    m_width = i_width;
    m_height = i_height;
    m_stride = i_width * 4;
    return true;
}

void QGfxImage::SetPixel(uint32_t i_x, uint32_t i_y, const uint32_t* i_pixel)
{
    if (i_pixel == nullptr || i_x >= m_width || i_y >= m_height)
        return;
    const uint64_t at = uint64_t(i_y) * m_stride + uint64_t(i_x) * 4;
    if (at + 4 > m_pixels.Size())
        return;
    std::memcpy(m_pixels.Data() + at, i_pixel, 4);
}

void QGfxImage::SetStride(uint32_t i_stride)
{
    if (i_stride == m_stride || uint64_t(i_stride) < uint64_t(m_width) * 4)
        return;
    // Rows move from a copy, because a longer stride would overwrite rows not yet read: at width
    // 3, going from 12 to 16 bytes puts row 1 at 16..27, over the old row 2 at 24.
    const std::vector<unsigned char> copy(m_pixels.Data(), m_pixels.Data() + m_pixels.Size());
    m_pixels.Grow(uint64_t(i_stride) * m_height);
    const uint64_t rowBytes = uint64_t(m_width) * 4;
    for (uint32_t y = 0; y < m_height; ++y) {
        const uint64_t from = uint64_t(y) * m_stride;
        const uint64_t to = uint64_t(y) * i_stride;
        // Rows that were never inside the old buffer have nothing to carry.
        if (from + rowBytes > copy.size())
            break;
        std::memcpy(m_pixels.Data() + to, copy.data() + from, rowBytes);
    }
    // Set last, since the loop still finds the old rows by it.
    m_stride = i_stride;
}
