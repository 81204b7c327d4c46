// PNG pictures: decoding into premultiplied ARGB, checked against libpng's
// and cairo's own readings of the same files; refusal of damaged files; the
// view's plain and tiled drawing, checked on the pixels.
#include "Common/QGfxViews/QGfxPng.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/ResourceCanvas.h"
#include "Support/DesktopHost.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace
{
// Writes 8-bit pixels of the given libpng format with libpng itself.
void WritePng(const std::string& i_path, uint32_t i_width, uint32_t i_height, uint32_t i_format,
              const std::vector<uint8_t>& i_bytes)
{
    // libpng's simplified interface needs the structure cleared and its version set before any
    // other call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = i_width;
    image.height = i_height;
    image.format = i_format;
    // A row stride of 0 means tightly packed rows. The assertion leaves only this helper when it
    // fails; the calling test runs on.
    ASSERT_NE(png_image_write_to_file(&image, i_path.c_str(), 0, i_bytes.data(), 0, nullptr), 0) << image.message;
}

// libpng's reading of a file as 8-bit RGBA.
std::vector<uint8_t> ReadRgbaWithLibpng(const std::string& i_path, uint32_t& o_width, uint32_t& o_height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_file(&image, i_path.c_str()), 0);
    // Set after the header is read, this makes libpng convert any file to RGBA. It must come
    // before PNG_IMAGE_SIZE, which depends on the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // Google Test's ASSERT macros need a void function, so this helper, which returns the bytes,
    // can only use EXPECT.
    EXPECT_NE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr), 0);
    o_width = image.width;
    o_height = image.height;
    return bytes;
}

uint32_t ImageWord(QGfxImage& i_image, uint32_t i_x, uint32_t i_y)
{
    uint32_t word = 0;
    // The stride counts bytes and may exceed four times the width, so the row offset must use it.
    // Copying the bytes avoids a misaligned read and gives the word in the machine's own byte
    // order.
    std::memcpy(&word, i_image.GetPixels() + i_y * i_image.GetStride() + i_x * 4, 4);
    return word;
}

// A picture with every alpha from transparent to opaque and varied colours.
std::vector<uint8_t> RampRgba(uint32_t i_width, uint32_t i_height)
{
    // Alpha equals the pixel's index, so 256 pixels are needed to meet every alpha; an 8 x 8
    // picture stops at 63. The colour sums wrap at 256, for example 40 x 7 = 280 becomes 24.
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < i_height; ++y)
        for (uint32_t x = 0; x < i_width; ++x) {
            const uint32_t i = y * i_width + x;
            bytes.push_back(uint8_t(i * 7));
            bytes.push_back(uint8_t(255 - i * 3));
            bytes.push_back(uint8_t(i * 13 + 40));
            bytes.push_back(uint8_t(i));
        }
    return bytes;
}

void WriteBytes(const std::string& i_path, const std::vector<uint8_t>& i_bytes)
{
    std::ofstream file(i_path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(i_bytes.data()), std::streamsize(i_bytes.size()));
}

// Appends one PNG chunk: the length of the data alone, the four type letters, the data, and a CRC
// over type and data together. A correct CRC matters, because a reader must get past it before the
// chunk's contents can be what it refuses.
void PutChunk(std::vector<uint8_t>& io_bytes, const char* i_type, const std::vector<uint8_t>& i_data)
{
    // PNG numbers are big-endian, so the highest byte goes first: 13 is written as 00 00 00 0D.
    const auto put32 = [&io_bytes](uint32_t i_value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            io_bytes.push_back(uint8_t(i_value >> shift));
    };
    put32(uint32_t(i_data.size()));
    std::vector<uint8_t> typed(i_type, i_type + 4);
    typed.insert(typed.end(), i_data.begin(), i_data.end());
    io_bytes.insert(io_bytes.end(), typed.begin(), typed.end());
    put32(uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// The files a test writes go into the fixture's folder under short names, and the same folder is
// handed to the canvas in the view tests.
class PngFiles : public ::testing::Test
{
protected:
    std::string Path(const std::string& i_name) const { return folder.File(i_name); }
    zovud::test::TempFolder folder;
};
} // namespace

TEST(QGfxPngPixels, PremultipliesWithTheRoundingOfTheFormat)
{
    // Each component is (c * a + 255) >> 8. For 200 at alpha 128 that is 25855 >> 8 = 100, or
    // 0x64; 100 gives 50 (0x32) and 50 gives 25 (0x19).
    EXPECT_EQ(QGfxPng::PremultipliedWord(200, 100, 50, 128), 0x80643219u);
    // At alpha 255 the formula is (c + 1) * 255 - c * 0 shifted only in effect, and every
    // component comes back unchanged: 12 gives 3315 >> 8 = 12.
    EXPECT_EQ(QGfxPng::PremultipliedWord(12, 250, 255, 255), 0xFF0CFAFFu);
    EXPECT_EQ(QGfxPng::PremultipliedWord(255, 255, 255, 0), 0x00000000u);
}

TEST_F(PngFiles, RgbaDecodesToLibpngsPixelsPremultiplied)
{
    // At 16 x 16 the ramp holds each alpha from 0 to 255 exactly once.
    WritePng(Path("ramp.png"), 16, 16, PNG_FORMAT_RGBA, RampRgba(16, 16));
    QGfxImage image;
    std::string why;
    ASSERT_TRUE(QGfxPng::Decode(Path("ramp.png"), image, why)) << why;
    uint32_t width = 0;
    uint32_t height = 0;
    const std::vector<uint8_t> reference = ReadRgbaWithLibpng(Path("ramp.png"), width, height);
    ASSERT_EQ(image.GetWidth(), width);
    ASSERT_EQ(image.GetHeight(), height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &reference[(y * width + x) * 4];
            const uint32_t a = p[3];
            // The expected word is worked out here and not with PremultipliedWord, so a mistake in
            // that function cannot hide itself.
            const uint32_t expected = (a << 24) | (((p[0] * a + 255) >> 8) << 16) | (((p[1] * a + 255) >> 8) << 8) |
                                      ((p[2] * a + 255) >> 8);
            ASSERT_EQ(ImageWord(image, x, y), expected) << x << "," << y;
        }
}

// cairo premultiplies with a rounded division by 255, the format with a
// shift: the two agree within one step in every component.
TEST_F(PngFiles, EveryColourTypeAgreesWithCairosReading)
{
    struct Case {
        const char* name;
        uint32_t format;
        uint32_t channels;
    };
    const Case cases[] = {{"rgba.png", PNG_FORMAT_RGBA, 4}, {"rgb.png", PNG_FORMAT_RGB, 3},
                          {"ga.png", PNG_FORMAT_GA, 2}, {"grey.png", PNG_FORMAT_GRAY, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        // 37 is odd, so the byte values run through all 256 before repeating. The smallest case,
        // grey, has only 120 bytes and sees part of them.
        for (uint32_t i = 0; i < 12 * 10 * c.channels; ++i)
            bytes.push_back(uint8_t(i * 37 + 11));
        WritePng(Path(c.name), 12, 10, c.format, bytes);

        QGfxImage image;
        std::string why;
        ASSERT_TRUE(QGfxPng::Decode(Path(c.name), image, why)) << why;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(Path(c.name).c_str());
        ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(int(image.GetWidth()), cairo_image_surface_get_width(surface));
        ASSERT_EQ(int(image.GetHeight()), cairo_image_surface_get_height(surface));
        // cairo keeps its pixels as premultiplied 32-bit words in the machine's byte order, so
        // they can be read the same way as the image's. Its stride may differ from the image's.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (uint32_t y = 0; y < image.GetHeight(); ++y)
            for (uint32_t x = 0; x < image.GetWidth(); ++x) {
                uint32_t theirs = 0;
                std::memcpy(&theirs, data + y * uint32_t(stride) + x * 4, 4);
                const uint32_t ours = ImageWord(image, x, y);
                // Files without alpha are opaque.
                if (c.format == PNG_FORMAT_RGB || c.format == PNG_FORMAT_GRAY) {
                    ASSERT_EQ(ours >> 24, 0xFFu);
                }
                // The words are compared byte by byte, since a step of one in a single component
                // would otherwise look like a large difference.
                for (int shift = 0; shift < 32; shift += 8) {
                    const int a = int((ours >> shift) & 0xFF);
                    const int b = int((theirs >> shift) & 0xFF);
                    ASSERT_LE(std::abs(a - b), 1) << x << "," << y << " shift " << shift;
                }
            }
        cairo_surface_destroy(surface);
    }
}

TEST_F(PngFiles, DamagedOrHostileFilesAreRefusedNotThrown)
{
    WritePng(Path("good.png"), 8, 8, PNG_FORMAT_RGBA, RampRgba(8, 8));
    std::ifstream in(Path("good.png"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), {});

    // Half of the file keeps the signature and header, so the failure comes only once the data
    // runs out.
    WriteBytes(Path("truncated.png"), std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)));
    WriteBytes(Path("garbage.png"), std::vector<uint8_t>(300, 0x5A));
    std::vector<uint8_t> flipped = good;
    // The closing IEND chunk takes the last 12 bytes and the CRC of the chunk before it the 4
    // before those. The byte 20 from the end is therefore in that chunk's data, which no longer
    // matches its CRC.
    flipped[flipped.size() - 20] ^= 0xFF;
    WriteBytes(Path("flipped.png"), flipped);

    // A well-formed header claiming 100000 x 100000 pixels: refused before
    // any pixel memory is asked for.
    std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 0x000186A0 is 100000. Bit depth 8 and colour type 6 mean 4 bytes a pixel, so the picture
    // would need 40,000,000,000 bytes.
    PutChunk(huge, "IHDR", {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0, 8, 6, 0, 0, 0});
    PutChunk(huge, "IEND", {});
    WriteBytes(Path("huge.png"), huge);

    // The last name is never written, so a file that cannot be opened has to fail in the same way
    // as a damaged one.
    for (const char* name : {"truncated.png", "garbage.png", "flipped.png", "huge.png", "missing.png"}) {
        SCOPED_TRACE(name);
        QGfxImage image;
        std::string why;
        EXPECT_FALSE(QGfxPng::Decode(Path(name), image, why));
        EXPECT_FALSE(why.empty());
        // A failed decode must leave the image empty, with no half-read picture behind.
        EXPECT_EQ(image.GetWidth(), 0u);
        EXPECT_EQ(image.GetHeight(), 0u);
    }
}

TEST_F(PngFiles, ViewLoadsAtAttachAndDrawsPlainOrTiled)
{
    // A 10 x 10 opaque red picture.
    std::vector<uint8_t> red;
    for (int i = 0; i < 100; ++i)
        red.insert(red.end(), {0xFF, 0x00, 0x00, 0xFF});
    WritePng(Path("red.png"), 10, 10, PNG_FORMAT_RGBA, red);

    for (bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiled" : "plain");
        ResourceCanvas canvas;
        // The picture is loaded when the view is attached, so the folder has to be set before
        // AddChild. The widths of 0 before and 10 after show when the loading happens.
        canvas.folder = folder.Path();
        auto* view = new QGfxPng("red.png", tiled ? QAttributes(a_tileImage) : QAttributes());
        EXPECT_EQ(view->GetImage().GetWidth(), 0u);
        canvas.Root().AddChild(QGfxRectF(0, 0, 25, 10), view);
        EXPECT_EQ(view->IsTiled(), tiled);
        ASSERT_EQ(view->GetImage().GetWidth(), 10u);

        // The surface is larger than the 25 x 10 view and starts at 0, so drawing past the view's
        // edges can be seen.
        DrawnPixels pixels(30, 12, 0x00000000u);
        pixels.Draw(*view);
        EXPECT_EQ(pixels.At(0, 0), 0x00FF0000u);
        EXPECT_EQ(pixels.At(9, 9), 0x00FF0000u);
        // Tiles at x 10 and 20; the last one runs past the view's 25 units
        // (the canvas's clip keeps it inside).
        EXPECT_EQ(pixels.At(15, 5), tiled ? 0x00FF0000u : 0u);
        // The tile starting at 20 is drawn whole and reaches x 29, although the view ends at 25.
        EXPECT_EQ(pixels.At(29, 5), tiled ? 0x00FF0000u : 0u);
        // One row only: the view is 10 high.
        EXPECT_EQ(pixels.At(5, 11), 0u);
    }
}

TEST_F(PngFiles, ViewWithoutAFileOrWithADamagedOneDrawsNothing)
{
    WriteBytes(Path("bad.png"), std::vector<uint8_t>(64, 1));
    for (const char* name : {"absent.png", "bad.png"}) {
        SCOPED_TRACE(name);
        ResourceCanvas canvas;
        canvas.folder = folder.Path();
        auto* view = new QGfxPng(name, QAttributes(a_tileImage));
        canvas.Root().AddChild(QGfxRectF(0, 0, 20, 20), view);
        EXPECT_EQ(view->GetImage().GetWidth(), 0u);
        // An absent file leaves the error text empty, while a damaged one sets it, so the two
        // cases can be told apart although neither draws.
        EXPECT_EQ(view->GetLoadError().empty(), std::string(name) == "absent.png");
        // A background other than 0 shows that the pixels were left alone and not painted black or
        // cleared.
        DrawnPixels pixels(20, 20, 0x00123456u);
        pixels.Draw(*view);
        EXPECT_EQ(pixels.At(10, 10), 0x00123456u);
    }
}
