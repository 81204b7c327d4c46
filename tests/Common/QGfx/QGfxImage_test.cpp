// The in-memory picture: growing buffer, pixel writes and row layouts.
#include "Common/QGfx/QGfxImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint32_t WordAt(QGfxImage& i_image, uint32_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_image.GetPixels() + i_offset, 4);
    return word;
}
} // namespace

TEST(QGfxImage, StartsEmptyWithoutBuffer)
{
    QGfxImage image;
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetHeight(), 0u);
    EXPECT_EQ(image.GetStride(), 0u);
    EXPECT_EQ(image.GetBufferSize(), 0u);
    EXPECT_EQ(image.GetPixels(), nullptr);
}

TEST(QGfxImage, BufferOnlyGrowsAndKeepsItsBytes)
{
    QGfxImage image;
    ASSERT_TRUE(image.SetSize(4, 4));
    EXPECT_EQ(image.GetBufferSize(), 64u);
    const uint32_t marker = 0x11223344u;
    image.SetPixel(1, 0, &marker);

    ASSERT_TRUE(image.SetSize(2, 2));
    EXPECT_EQ(image.GetBufferSize(), 64u);
    EXPECT_EQ(image.GetStride(), 8u);
    EXPECT_EQ(WordAt(image, 4), marker);

    // Growing copies the old bytes to the start and zeroes the rest; pixels
    // are not moved to the wider rows.
    ASSERT_TRUE(image.SetSize(5, 4));
    EXPECT_EQ(image.GetBufferSize(), 80u);
    EXPECT_EQ(image.GetStride(), 20u);
    EXPECT_EQ(WordAt(image, 4), marker);
    EXPECT_EQ(WordAt(image, 76), 0u);
}

TEST(QGfxImage, PixelsOutsideAreNotWritten)
{
    QGfxImage image;
    image.SetSize(3, 2);
    const uint32_t word = 0xFF0000FFu;
    image.SetPixel(3, 0, &word);
    image.SetPixel(0, 2, &word);
    image.SetPixel(0xFFFFFFFFu, 0, &word);
    for (uint32_t at = 0; at < 24; at += 4)
        EXPECT_EQ(WordAt(image, at), 0u) << at;
    image.SetPixel(2, 1, &word);
    EXPECT_EQ(WordAt(image, 1 * 12 + 2 * 4), word);
}

TEST(QGfxImage, StrideChangeMovesEachRow)
{
    QGfxImage image;
    image.SetSize(2, 3);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x) {
            const uint32_t word = 0x01000000u * (y + 1) + x;
            image.SetPixel(x, y, &word);
        }
    image.SetStride(16);
    EXPECT_EQ(image.GetStride(), 16u);
    EXPECT_GE(image.GetBufferSize(), 48u);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(WordAt(image, y * 16 + x * 4), 0x01000000u * (y + 1) + x);

    // A stride too small for a row is ignored; the painter's own stride
    // (width x 4) after a SetSize changes nothing.
    image.SetStride(4);
    EXPECT_EQ(image.GetStride(), 16u);
}

TEST(QGfxImage, SidesBeyondThePaintersLimitAreRefused)
{
    QGfxImage image;
    image.SetSize(2, 2);
    EXPECT_FALSE(image.SetSize(QGfxImage::c_maxSide + 1, 1));
    // 65536 x 65536 x 4 wraps to 0 in 32 bits: refused, nothing allocated.
    EXPECT_FALSE(image.SetSize(65536, 65536));
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetBufferSize(), 16u);
}
