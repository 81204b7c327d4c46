/*
 * Checks that an offscreen world is made with the depth, bounds and zeroed pixel rows asked for,
 * that bad requests leave a null pointer, and that rectangles shift as a whole. A world comes from
 * NewGWorld, is reached through its pixel map and goes back with DisposeGWorld. The rectangles are
 * filled in the order top, left, bottom, right.
 */
#include "Platform/GWorld.h"

#include <gtest/gtest.h>

using namespace zovud;

TEST(GWorld, NewWorldHasZeroedPaddedRowsOfItsSize)
{
    const QDRect bounds{0, 0, 7, 13};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), kQDNoErr);
    ASSERT_NE(world, nullptr);
    PixMapHandle map = GetGWorldPixMap(world);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pixelSize, 32);
    EXPECT_EQ(map->bounds.right, 13);
    EXPECT_EQ(map->bounds.bottom, 7);
    const int32_t rowBytes = GetPixRowBytes(map);
    // 13 pixels of 4 bytes need 52 bytes, and the next multiple of 16 is 64, so a row carries
    // padding, which the loop below expects to be zero too.
    EXPECT_GE(rowBytes, 13 * 4);
    EXPECT_EQ(rowBytes % 16, 0);
    uint8_t* base = GetPixBaseAddr(map);
    ASSERT_NE(base, nullptr);
    for (int32_t i = 0; i < rowBytes * 7; ++i)
        ASSERT_EQ(base[i], 0);
    base[rowBytes * 7 - 1] = 1; // the last byte is ours
    EXPECT_TRUE(map->purgeable);
    NoPurgePixels(map);
    EXPECT_FALSE(map->purgeable);
    EXPECT_EQ(GetPixBaseAddr(map), base);
    AllowPurgePixels(map);
    EXPECT_TRUE(map->purgeable);
    DisposeGWorld(world);
}

TEST(GWorld, ScreenDepthIsThirtyTwoBits)
{
    const QDRect bounds{-5, 10, 5, 30}; // need not start at the origin
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0), kQDNoErr);
    EXPECT_EQ(GetGWorldPixMap(world)->pixelSize, 32);
    // 30 - 10 = 20 pixels across, at 4 bytes each.
    EXPECT_GE(GetPixRowBytes(GetGWorldPixMap(world)), 80);
    DisposeGWorld(world);
}

TEST(GWorld, BadRequestsFailWithoutAWorld)
{
    const QDRect good{0, 0, 4, 4};
    const QDRect empty{0, 0, 0, 4};
    const QDRect inverted{10, 10, 5, 20};
    struct Case {
        int16_t depth;
        const QDRect* bounds;
    } cases[] = {{16, &good}, {32, nullptr}, {32, &empty}, {32, &inverted}};
    for (const Case& c : cases) {
        // Holds a non-null value first, so the null seen afterwards must have been stored by the
        // failing call.
        GWorldPtr world = reinterpret_cast<GWorldPtr>(&world);
        EXPECT_EQ(NewGWorld(&world, c.depth, c.bounds, nullptr, nullptr, 0), kQDParamErr);
        EXPECT_EQ(world, nullptr);
    }
    EXPECT_EQ(NewGWorld(nullptr, 32, &good, nullptr, nullptr, 0), kQDParamErr);
    EXPECT_EQ(GetGWorldPixMap(nullptr), nullptr);
    EXPECT_EQ(GetPixBaseAddr(nullptr), nullptr);
    EXPECT_EQ(GetPixRowBytes(nullptr), 0);
    DisposeGWorld(nullptr);
    NoPurgePixels(nullptr);
    AllowPurgePixels(nullptr);
}

TEST(GWorld, OffsetRectMovesAllFourSides)
{
    QDRect r{10, 20, 60, 120};
    // The horizontal shift comes first: left is 20 - 20 = 0, top is 10 - 10 = 0.
    OffsetRect(&r, -20, -10);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_EQ(r.right, 100);
    OffsetRect(&r, 3, -4);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.bottom, 46);
    EXPECT_EQ(r.right, 103);
    OffsetRect(nullptr, 1, 1);
}
