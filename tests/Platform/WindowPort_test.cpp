/*
 * Checks copying from a pixel map into a window's port: clipping, partial rectangles, and the
 * calls that must do nothing. The fixture fills an 8 x 4 world with known bytes and a 6 x 3 port
 * with 0xEE, so a port pixel shows whether it was written and from where.
 */
#include "Platform/WindowPort.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zovud;

namespace {

QDRect Rect(int16_t i_top, int16_t i_left, int16_t i_bottom, int16_t i_right)
{
    QDRect rect;
    rect.top = i_top;
    rect.left = i_left;
    rect.bottom = i_bottom;
    rect.right = i_right;
    return rect;
}

// A world of 8 x 4 pixels whose every byte names its pixel (x + 10 y + 1).
struct WindowPortTest : ::testing::Test {
    std::vector<uint8_t> world = std::vector<uint8_t>(8 * 4 * 4);
    PixMap map;
    std::vector<uint8_t> port = std::vector<uint8_t>(6 * 3 * 4, 0xEE);
    // Points into port's storage, so port has to be declared first and must not be resized. Its
    // rows are 24 bytes, against 32 in the world.
    ZvWindowPort window{port.data(), 6 * 4, 6, 3, 0, 0};

    WindowPortTest()
    {
        // The values run from 1 to 38 (7 + 30 + 1), so none can be mistaken for the port's 0xEE.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                for (int b = 0; b < 4; ++b)
                    world[size_t((y * 8 + x) * 4 + b)] = uint8_t(x + 10 * y + 1);
        map.baseAddr = world.data();
        map.rowBytes = 8 * 4;
        map.bounds = Rect(0, 0, 4, 8);
    }
    int PortPixel(int i_x, int i_y) const { return port[size_t((i_y * 6 + i_x) * 4)]; }
};

} // namespace

TEST_F(WindowPortTest, CopiesTheRectangleClippedToTheWorldAndThePort)
{
    // Asked for far more than either holds: the 6 x 3 the port can take.
    CopyBits(&map, &window, Rect(-5, -5, 50, 50), Rect(-5, -5, 50, 50), c_srcCopy);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PortPixel(x, y), x + 10 * y + 1) << x << "," << y;
}

TEST_F(WindowPortTest, APartialRectangleLeavesTheRestOfThePort)
{
    // The bottom and right edges are excluded: this is pixels 2 and 3 of row 1, holding 2 + 10 + 1
    // = 13 and 14.
    CopyBits(&map, &window, Rect(1, 2, 2, 4), Rect(1, 2, 2, 4), c_srcCopy);
    EXPECT_EQ(PortPixel(2, 1), 13);
    EXPECT_EQ(PortPixel(3, 1), 14);
    EXPECT_EQ(PortPixel(4, 1), 0xEE);
    EXPECT_EQ(PortPixel(2, 0), 0xEE);
    EXPECT_EQ(PortPixel(2, 2), 0xEE);
}

TEST_F(WindowPortTest, NothingHappensWithoutWorldPortOrArea)
{
    CopyBits(nullptr, &window, Rect(0, 0, 3, 6), Rect(0, 0, 3, 6), c_srcCopy);
    CopyBits(&map, nullptr, Rect(0, 0, 3, 6), Rect(0, 0, 3, 6), c_srcCopy);
    // Top equals bottom, so the area is empty; the call after it asks for a mode other than
    // c_srcCopy.
    CopyBits(&map, &window, Rect(2, 2, 2, 5), Rect(2, 2, 2, 5), c_srcCopy);
    CopyBits(&map, &window, Rect(0, 0, 3, 6), Rect(0, 0, 3, 6), int16_t(1));
    for (uint8_t byte : port)
        EXPECT_EQ(byte, 0xEE);
    ForeColor(&window, c_blackColor);
    BackColor(&window, c_whiteColor);
    ForeColor(nullptr, c_blackColor);
    EXPECT_EQ(window.foreColor, 33);
    EXPECT_EQ(window.backColor, 30);
}
