/*
 * Tests loading and drawing of zlib-compressed filmstrips: a header, one raw key frame, and
 * records holding differences from it. LoadImage checks the bytes and caches them under a name,
 * SetFrame picks a frame and decodes it into the surface, and GetPixels exposes the result for
 * comparison. Images come from small builders whose records can be told apart in the output, from
 * the real encoder, or from good images damaged on purpose. The cache is shared by living helpers,
 * so the scope of each helper decides which bytes a later load sees.
 */
#include "Common/QGfxViews/CZLibViewHelper.h"
#include "Common/QGfxViews/QGfxZLibViewHelper.h"

#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/QGfxViews/FilmstripBytes.h"
#include "Resources/Generator/FilmstripEncoder.h"

using filmstrip_test::BuildImage;
using filmstrip_test::BuildImageFromDifferences;
using filmstrip_test::Deflate;

namespace {

// 2 x 2 pixels: wide enough to be drawn (W x 3 > 4).
constexpr uint32_t c_w = 2;
constexpr uint32_t c_h = 2;
// Three bytes a pixel in the order red, green, blue, without row padding: 12 bytes a frame.
constexpr size_t c_frameBytes = c_w * c_h * 3;

// A key frame whose channels all differ, so a swapped channel shows.
std::vector<uint8_t> Key()
{
    // The smallest byte is 90 and records 0 to 5 together subtract 63, so these tests do not wrap
    // below zero; wrapping has its own test.
    return {250, 180, 120, 240, 170, 110, 230, 160, 100, 220, 150, 90};
}

// Record i subtracts 1 << i from every byte, so the set of records a frame
// was built from can be read back from any byte.
std::vector<uint8_t> Difference(int i_record)
{
    // i_record must stay below 8, since 1 << 8 would be cut to 0 in a byte.
    return std::vector<uint8_t>(c_frameBytes, uint8_t(1u << i_record));
}

// The frame the stored form defines: the key minus the named records.
std::vector<uint8_t> Expected(const std::vector<int>& i_records)
{
    // Subtraction gives the same result in either order, so {1, 0} and {0, 1} name the same frame;
    // the first byte becomes 250 - 2 - 1 = 247.
    std::vector<uint8_t> frame = Key();
    for (int r : i_records)
        for (auto& byte : frame)
            byte = uint8_t(byte - (1u << r));
    return frame;
}

// Bytes red, green, blue of every pixel of a cairo-layout buffer.
std::vector<uint8_t> ReadCairo(const CZLibViewHelper& i_helper, int32_t i_width, int32_t i_height)
{
    // The helper must have a surface of at least i_width x i_height pixels, because the loops do
    // not check the size.
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    EXPECT_TRUE(i_helper.GetPixels(base, rowBytes));
    std::vector<uint8_t> rgb;
    for (int32_t y = 0; y < i_height; ++y)
        for (int32_t x = 0; x < i_width; ++x) {
            uint32_t word;
            // Copied into a word first, so the shifts below find the channels whatever the byte
            // order of the machine. The top byte is left out of the comparison.
            std::memcpy(&word, base + y * rowBytes + x * 4, 4);
            rgb.push_back(uint8_t(word >> 16));
            rgb.push_back(uint8_t(word >> 8));
            rgb.push_back(uint8_t(word));
        }
    return rgb;
}

std::vector<uint8_t> MakeDeltaImage(int i_records)
{
    std::vector<std::vector<uint8_t>> d;
    for (int i = 0; i < i_records; ++i)
        d.push_back(Difference(i));
    return BuildImageFromDifferences(c_w, c_h, CZLibViewHelper::c_flagDeltaGroups, Key(), d);
}

// Every test starts and ends with no helper alive, so the cache is empty.
class FilmstripLoader : public ::testing::Test {};

// Without the use-key flag, frame i is the key minus record i and the count equals the records.
// With it, the key itself is frame 0 and frame i uses record i - 1, so two records give three
// frames. The fourth LoadImage argument is that flag; the fifth asks for a surface of the image's
// size.
TEST_F(FilmstripLoader, KeyFrameRuleOnPlainImage)
{
    const auto image = BuildImageFromDifferences(c_w, c_h, 0, Key(), {Difference(0), Difference(1)});
    {
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("plain", image.data(), image.size(), false, true));
        EXPECT_EQ(helper.GetFrameCount(), 2);
        EXPECT_TRUE(helper.SetFrame(0));
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({0}));
        EXPECT_TRUE(helper.SetFrame(1));
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({1}));
    }
    {
        // The name can be used again because the first helper is gone at the end of its block, and
        // the cached copy with it.
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("plain", image.data(), image.size(), true, true));
        EXPECT_EQ(helper.GetFrameCount(), 3);
        int32_t w = 0, h = 0;
        helper.GetImageSize(w, h);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        helper.SetFrame(0);
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({}));
        helper.SetFrame(1);
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({0}));
        helper.SetFrame(2);
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({1}));
    }
}

// Frames form groups of three and the middle frame, 3g + 1, is the reference: its record is
// subtracted from the key alone, while its neighbours subtract the reference and their own record.
TEST_F(FilmstripLoader, DeltaGroupsDecodeAgainstTheirReference)
{
    struct Case {
        bool useKey;
        int32_t frame;
        std::vector<int> records;
    };
    // Without the flag, frame 3 is in group 1, whose middle frame 4 has record 4, so it uses {4,
    // 3}. With the flag, record numbers are one lower than frame numbers: frame 3 uses record 2,
    // and frame 4 supplies the reference, record 3. Frame 0 is then the bare key.
    const Case cases[] = {
        {false, 0, {1, 0}}, {false, 1, {1}}, {false, 2, {1, 2}}, {false, 3, {4, 3}}, {false, 4, {4}},
        {false, 5, {4, 5}}, {true, 0, {}},   {true, 1, {0}},     {true, 2, {0, 1}},  {true, 3, {3, 2}},
        {true, 4, {3}},     {true, 5, {3, 4}},
    };
    const auto image = MakeDeltaImage(6);
    for (const Case& c : cases) {
        SCOPED_TRACE("use key " + std::to_string(c.useKey) + ", frame " + std::to_string(c.frame));
        // A new helper for each case, so that the result cannot depend on a frame drawn earlier.
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("delta", image.data(), image.size(), c.useKey, true));
        EXPECT_TRUE(helper.SetFrame(c.frame));
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected(c.records));
    }
}

TEST_F(FilmstripLoader, DeltaFrameWithoutGroupReferenceFallsBack)
{
    // Without the use-key flag the last of four frames (3, m = 0) needs
    // record 4, which does not exist: nothing is drawn.
    {
        const auto image = MakeDeltaImage(4);
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("delta4", image.data(), image.size(), false, true));
        ASSERT_EQ(helper.GetFrameCount(), 4);
        // Draws a known frame first, so that a selection that draws nothing can be recognised by
        // the unchanged pixels.
        helper.SetFrame(2);
        const auto before = ReadCairo(helper, 2, 2);
        EXPECT_EQ(before, Expected({1, 2}));
        // The return value tells that the selected frame changed, not that something was drawn.
        EXPECT_TRUE(helper.SetFrame(3));
        EXPECT_EQ(ReadCairo(helper, 2, 2), before);
    }
    // With it, the same gap shows the key frame.
    {
        const auto image = MakeDeltaImage(3);
        QGfxZLibViewHelper helper;
        // Three records and the key give frames 0 to 3. Frame 3 needs record 3 as its reference,
        // one past the last record 2, though its own record 2 is there.
        ASSERT_TRUE(helper.LoadImage("delta3", image.data(), image.size(), true, true));
        ASSERT_EQ(helper.GetFrameCount(), 4);
        helper.SetFrame(2);
        EXPECT_TRUE(helper.SetFrame(3));
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({}));
    }
}

TEST_F(FilmstripLoader, ImageWithoutRecordsShowsOnlyTheKeyFrame)
{
    // With zero records the key is shown as the one frame even though the use-key flag is off, so
    // the count is 1 and not 0.
    const auto image = BuildImage(c_w, c_h, 0, 0, Key(), {});
    QGfxZLibViewHelper helper;
    ASSERT_TRUE(helper.LoadImage("still", image.data(), image.size(), false, true));
    EXPECT_EQ(helper.GetFrameCount(), 1);
    EXPECT_TRUE(helper.SetFrame(7));
    EXPECT_EQ(helper.GetCurrentFrame(), 0);
    EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({}));
    // A later call cannot take its only frame away.
    EXPECT_TRUE(helper.LoadImage("still", image.data(), image.size(), false, true));
    EXPECT_EQ(helper.GetFrameCount(), 1);

    // A negative record count is treated like zero records and does not make the load fail.
    const auto negative = BuildImage(c_w, c_h, -4, 0, Key(), {});
    QGfxZLibViewHelper other;
    ASSERT_TRUE(other.LoadImage("negative", negative.data(), negative.size(), false, true));
    EXPECT_EQ(other.GetFrameCount(), 1);
}

TEST_F(FilmstripLoader, SetFrameClampsAndSkipsTheCurrentFrame)
{
    const auto image = BuildImageFromDifferences(c_w, c_h, 0, Key(), {Difference(0), Difference(1), Difference(2)});
    QGfxZLibViewHelper helper;
    ASSERT_TRUE(helper.LoadImage("clamp", image.data(), image.size(), true, true));
    ASSERT_EQ(helper.GetFrameCount(), 4);
    // Four frames have the indices 0 to 3, so 9 is lowered to 3, whose record is 2.
    EXPECT_TRUE(helper.SetFrame(4 + 5));
    EXPECT_EQ(helper.GetCurrentFrame(), 3);
    EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({2}));
    EXPECT_FALSE(helper.SetFrame(3));
    EXPECT_FALSE(helper.SetFrame(100)); // clamps to the frame already shown

    // Selecting the shown frame again draws nothing: marks survive.
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    ASSERT_TRUE(helper.GetPixels(base, rowBytes));
    std::memset(base, 0xEE, 4);
    EXPECT_FALSE(helper.SetFrame(3));
    EXPECT_EQ(base[0], 0xEE);

    // Negative numbers are raised to 0, which the use-key flag makes the bare key frame.
    EXPECT_TRUE(helper.SetFrame(-3));
    EXPECT_EQ(helper.GetCurrentFrame(), 0);
    EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({}));
}

TEST_F(FilmstripLoader, WithoutImageOnlyTheTargetIsRecorded)
{
    QGfxZLibViewHelper helper;
    EXPECT_EQ(helper.GetCurrentFrame(), -1);
    EXPECT_EQ(helper.GetFrameCount(), 0);
    int32_t w = 1, h = 1;
    helper.GetImageSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(helper.HasPressedFrames());
    // With no frames the upper limit is 0 - 1 = -1, so 5 is lowered to -1 and nothing changes. A
    // negative request is raised to 0 and is not lowered again, which is why -2 ends at 0 and 3
    // goes back to -1.
    EXPECT_FALSE(helper.SetFrame(5)); // target -1 is already current
    EXPECT_TRUE(helper.SetFrame(-2));
    EXPECT_EQ(helper.GetCurrentFrame(), 0);
    EXPECT_TRUE(helper.SetFrame(3));
    EXPECT_EQ(helper.GetCurrentFrame(), -1);
}

TEST_F(FilmstripLoader, FrameWithoutSurfaceIsSelectedButNotDrawn)
{
    const auto image = BuildImageFromDifferences(c_w, c_h, 0, Key(), {Difference(0)});
    QGfxZLibViewHelper helper;
    // The last argument is false, so loading creates no surface; a caller can supply one later
    // through SetPixelBuffer or EnsureSize.
    ASSERT_TRUE(helper.LoadImage("nosurface", image.data(), image.size(), true, false));
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    EXPECT_FALSE(helper.GetPixels(base, rowBytes));
    EXPECT_TRUE(helper.SetFrame(1));
    EXPECT_EQ(helper.GetCurrentFrame(), 1);
}

TEST_F(FilmstripLoader, PixelLayoutsOfTheTwoHelpers)
{
    const std::vector<uint8_t> key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    // One row of two pixels with six different bytes: a swapped channel or a swapped pixel changes
    // the words below.
    const auto image = BuildImage(2, 1, 0, 0, key, {});
    {
        QGfxZLibViewHelper cairoHelper;
        ASSERT_TRUE(cairoHelper.LoadImage("layout", image.data(), image.size(), true, true));
        cairoHelper.SetFrame(0);
        uint8_t* base = nullptr;
        int32_t rowBytes = 0;
        ASSERT_TRUE(cairoHelper.GetPixels(base, rowBytes));
        EXPECT_EQ(rowBytes, 8);
        uint32_t words[2];
        std::memcpy(words, base, 8);
        // Red lands in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is written
        // as 0.
        EXPECT_EQ(words[0], 0x00123456u);
        EXPECT_EQ(words[1], 0x00789ABCu);
    }
    {
        // The offscreen world's layout: bytes 0, red, green, blue in memory.
        CZLibViewHelper legacy;
        ASSERT_TRUE(legacy.LoadImage("layout", image.data(), image.size(), true, true));
        legacy.SetFrame(0);
        uint8_t* base = nullptr;
        int32_t rowBytes = 0;
        ASSERT_TRUE(legacy.GetPixels(base, rowBytes));
        uint32_t word;
        std::memcpy(&word, base, 4);
        // Red 0x12 is shifted by 8, green 0x34 by 16 and blue 0x56 by 24. This word value holds on
        // machines of either byte order, while the byte comparison below applies to little-endian
        // ones.
        EXPECT_EQ(word, 0x56341200u);
        if (std::endian::native == std::endian::little) {
            const uint8_t bytes[8] = {0x00, 0x12, 0x34, 0x56, 0x00, 0x78, 0x9A, 0xBC};
            EXPECT_EQ(std::memcmp(base, bytes, 8), 0);
        }
    }
}

TEST_F(FilmstripLoader, DifferencesWrapModulo256)
{
    const std::vector<uint8_t> key = {5, 0, 255, 1, 2, 3};
    const std::vector<uint8_t> d = {10, 1, 255, 1, 3, 250};
    const auto image = BuildImageFromDifferences(2, 1, 0, key, {d});
    QGfxZLibViewHelper helper;
    ASSERT_TRUE(helper.LoadImage("wrap", image.data(), image.size(), false, true));
    helper.SetFrame(0);
    // 5 - 10 = -5 wraps to 251, 0 - 1 to 255 and 3 - 250 = -247 to 9; clamping to 0 would fail
    // here.
    EXPECT_EQ(ReadCairo(helper, 2, 1), (std::vector<uint8_t>{251, 255, 0, 0, 255, 9}));
}

TEST_F(FilmstripLoader, LegacyHelperDrawsIntoTheOffscreenWorld)
{
    const auto image = BuildImageFromDifferences(c_w, c_h, 0, Key(), {Difference(3)});
    CZLibViewHelper legacy;
    // Loaded without a surface of its own, so that the world made by EnsureSize is what SetFrame
    // draws into. EnsureSize therefore has to come before SetFrame.
    ASSERT_TRUE(legacy.LoadImageById(-12, image.data(), image.size(), true, false));
    // Top 30, left 40, bottom 32, right 42: a 2 x 2 area, the size of the image.
    zovud::QDRect rect{30, 40, 32, 42};
    legacy.EnsureSize(rect);
    ASSERT_TRUE(legacy.SetFrame(1));
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    ASSERT_TRUE(legacy.GetPixels(base, rowBytes));
    ASSERT_EQ(base, zovud::GetPixBaseAddr(zovud::GetGWorldPixMap(legacy.GetOffscreen())));
    const auto expected = Expected({3});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint32_t word;
            std::memcpy(&word, base + y * rowBytes + x * 4, 4);
            const size_t at = size_t(y * 2 + x) * 3;
            EXPECT_EQ(word, (uint32_t(expected[at]) << 8) | (uint32_t(expected[at + 1]) << 16) |
                                (uint32_t(expected[at + 2]) << 24));
        }
}

// A surface of the caller's with a border of marked pixels around it and
// padded rows, to see that only the copy region is written.
struct MarkedSurface {
    static constexpr uint32_t c_mark = 0xA5A5A5A5u;
    // The border consists of three whole rows above and below; at the sides there are just the 5
    // padding words at the end of a row. The default value of border is set before words, which is
    // sized with it.
    int32_t width, height, rowWords, border = 3;
    std::vector<uint32_t> words;
    MarkedSurface(int32_t i_width, int32_t i_height)
        : width(i_width), height(i_height), rowWords(i_width + 5),
          words(size_t(rowWords) * size_t(i_height + 2 * border), c_mark)
    {
    }
    // Column 0 of the first picture row, so a write one word to the left would hit the padding of
    // the row above and still be counted.
    uint8_t* Origin() { return reinterpret_cast<uint8_t*>(&words[size_t(border) * size_t(rowWords)]); }
    uint32_t At(int32_t x, int32_t y) const { return words[size_t(y + border) * size_t(rowWords) + size_t(x)]; }
    // The total minus this count is the number of words written, provided no written pixel equals
    // c_mark. Drawn pixels have a top byte of 0 and so cannot.
    size_t MarksLeft() const
    {
        size_t n = 0;
        for (uint32_t w : words)
            n += w == c_mark;
        return n;
    }
};

std::vector<uint32_t> PatternFrame(uint32_t i_width, uint32_t i_height)
{
    // Red holds x, green y and blue x + y, so a pixel copied to the wrong place differs from the
    // expected one.
    std::vector<uint32_t> frame;
    for (uint32_t y = 0; y < i_height; ++y)
        for (uint32_t x = 0; x < i_width; ++x)
            frame.push_back(0xFF000000u | (x << 16) | (y << 8) | ((x + y) & 0xFF));
    return frame;
}

TEST_F(FilmstripLoader, CopyRegionIsTheOverlapOfImageAndSurface)
{
    zovud::FilmstripOptions options;
    const auto big = zovud::EncodeFilmstrip(80, 65, {PatternFrame(80, 65)}, options);
    const auto small = zovud::EncodeFilmstrip(40, 40, {PatternFrame(40, 40)}, options);
    ASSERT_TRUE(big.ok() && small.ok());
    {
        MarkedSurface surface(40, 40);
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("big", big.bytes.data(), big.bytes.size(), true, false));
        // The image is 80 x 65 but the surface 40 x 40, so the copy has to stop at the surface's
        // edges and step by the padded row length, 45 words.
        helper.SetPixelBuffer(surface.Origin(), surface.rowWords * 4, 40, 40);
        helper.SetFrame(0);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                ASSERT_EQ(surface.At(x, y), (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t(x + y));
        // Exactly 1600 marks may be gone: no write reached the padding or the border rows.
        EXPECT_EQ(surface.MarksLeft(), surface.words.size() - 40 * 40);
    }
    {
        MarkedSurface surface(80, 65);
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("small", small.bytes.data(), small.bytes.size(), true, false));
        helper.SetPixelBuffer(surface.Origin(), surface.rowWords * 4, 80, 65);
        helper.SetFrame(0);
        // The last pixel the 40 x 40 image covers; the two checks after it look one column right
        // and one row down.
        EXPECT_EQ(surface.At(39, 39), (39u << 16) | (39u << 8) | 78u);
        EXPECT_EQ(surface.At(40, 0), MarkedSurface::c_mark);
        EXPECT_EQ(surface.At(0, 40), MarkedSurface::c_mark);
        EXPECT_EQ(surface.MarksLeft(), surface.words.size() - 40 * 40);
    }
}

TEST_F(FilmstripLoader, ImagesNarrowerThanTwoPixelsAreNotDrawn)
{
    // One pixel of width is 3 bytes a row, which fails the W x 3 > 4 condition for drawing.
    // Loading and selecting still succeed.
    const auto image = BuildImage(1, 3, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {});
    MarkedSurface surface(1, 3);
    QGfxZLibViewHelper helper;
    ASSERT_TRUE(helper.LoadImage("narrow", image.data(), image.size(), true, false));
    helper.SetPixelBuffer(surface.Origin(), surface.rowWords * 4, 1, 3);
    EXPECT_TRUE(helper.SetFrame(0));
    EXPECT_EQ(surface.MarksLeft(), surface.words.size());
}

TEST_F(FilmstripLoader, CacheSharesOneCopyPerKeyWhileHelpersLive)
{
    const auto first = BuildImage(c_w, c_h, 0, 0, Key(), {});
    std::vector<uint8_t> otherKey(c_frameBytes, 7);
    const auto second = BuildImage(c_w, c_h, 0, 0, otherKey, {});
    {
        auto a = std::make_unique<QGfxZLibViewHelper>();
        auto b = std::make_unique<QGfxZLibViewHelper>();
        ASSERT_TRUE(a->LoadImage("shared", first.data(), first.size(), true, true));
        // The second caller's bytes are ignored, even without any.
        ASSERT_TRUE(b->LoadImage("shared", second.data(), second.size(), true, true));
        QGfxZLibViewHelper c;
        // Null data with size 0 is enough here, because the name is found in the cache before the
        // bytes are needed.
        ASSERT_TRUE(c.LoadImage("shared", nullptr, 0, true, true));
        b->SetFrame(0);
        EXPECT_EQ(ReadCairo(*b, 2, 2), Expected({}));
        // One helper going keeps the cache for the others.
        a.reset();
        // Created after the first loader has been destroyed: b and c still hold the cache, so
        // Key() is found and not the sevens of second.
        QGfxZLibViewHelper d;
        ASSERT_TRUE(d.LoadImage("shared", second.data(), second.size(), true, true));
        d.SetFrame(0);
        EXPECT_EQ(ReadCairo(d, 2, 2), Expected({}));
    }
    // With every helper gone the cache is empty: the next one copies its own.
    QGfxZLibViewHelper third;
    ASSERT_TRUE(third.LoadImage("shared", second.data(), second.size(), true, true));
    third.SetFrame(0);
    // Seeing the sevens proves that the old copy was dropped, as the name is the same as before.
    EXPECT_EQ(ReadCairo(third, 2, 2), otherKey);
}

TEST_F(FilmstripLoader, IdsAreKeyedByTheirDecimalText)
{
    const auto byName = BuildImage(c_w, c_h, 0, 0, Key(), {});
    const auto byId = BuildImage(c_w, c_h, 0, 0, std::vector<uint8_t>(c_frameBytes, 9), {});
    QGfxZLibViewHelper named;
    ASSERT_TRUE(named.LoadImage("545", byName.data(), byName.size(), true, true));
    QGfxZLibViewHelper numbered;
    // The number becomes the text "545", which named has already cached, so the nines passed here
    // are ignored.
    ASSERT_TRUE(numbered.LoadImageById(545, byId.data(), byId.size(), true, true));
    numbered.SetFrame(0);
    EXPECT_EQ(ReadCairo(numbered, 2, 2), Expected({})); // shared with "545"

    QGfxZLibViewHelper negative;
    ASSERT_TRUE(negative.LoadImageById(-545, byId.data(), byId.size(), true, true));
    negative.SetFrame(0);
    EXPECT_EQ(ReadCairo(negative, 2, 2), std::vector<uint8_t>(c_frameBytes, 9));
    QGfxZLibViewHelper sameNegative;
    // The minus sign is part of the key: this finds the copy that negative, still alive, loaded by
    // number.
    EXPECT_TRUE(sameNegative.LoadImage("-545", nullptr, 0, true, true));
}

TEST_F(FilmstripLoader, FetchRunsOnlyOnACacheMiss)
{
    const auto image = BuildImage(c_w, c_h, 0, 0, Key(), {});
    int fetches = 0;
    // Counts its calls, so the check below can tell a cache hit from a second fetch that returned
    // the same bytes.
    const CZLibViewHelper::ImageFetch fetch = [&] {
        ++fetches;
        return image;
    };
    // Both live in the same scope, so a keeps the entry cached while b loads.
    QGfxZLibViewHelper a, b;
    ASSERT_TRUE(a.LoadImageFrom("fetched.z", fetch, true, true));
    ASSERT_TRUE(b.LoadImageFrom("fetched.z", fetch, true, true));
    EXPECT_EQ(fetches, 1);

    QGfxZLibViewHelper missing;
    EXPECT_FALSE(missing.LoadImageFrom("missing.z", [] { return std::vector<uint8_t>(); }, true, true));
    EXPECT_EQ(missing.GetLoadError(), CZLibViewHelper::e_noData);
    // A fetch object holding no function must be refused as well, without being called.
    EXPECT_FALSE(missing.LoadImageFrom("missing.z", CZLibViewHelper::ImageFetch(), true, true));
}

TEST_F(FilmstripLoader, PressedFramesFromFlagOrEvenCount)
{
    struct Case {
        int32_t frames;
        uint32_t flags;
        bool pressed;
    };
    // Flag 16 is enough at any count. Without it the count must be even and at least 4, so 2
    // frames do not qualify while 4 and 6 do.
    const Case cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 0, true},
                          {5, 0, false}, {6, 0, true},  {3, 16, true}, {1, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, flags " + std::to_string(c.flags));
        // The differences are zero because the pixels do not matter here. With the use-key flag
        // off the frame count equals the number of records.
        std::vector<std::vector<uint8_t>> d(size_t(c.frames), std::vector<uint8_t>(c_frameBytes, 0));
        const auto image = BuildImageFromDifferences(c_w, c_h, c.flags, Key(), d);
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("pressed", image.data(), image.size(), false, true));
        ASSERT_EQ(helper.GetFrameCount(), c.frames);
        EXPECT_EQ(helper.HasPressedFrames(), c.pressed);
    }
}

// An image with five records, for damaging in the refusal tests.
std::vector<uint8_t> GoodImage()
{
    return MakeDeltaImage(5);
}

// Offset of record i's length word in an image of MakeDeltaImage's form.
size_t RecordOffset(const std::vector<uint8_t>& i_image, int i_record)
{
    // Records start after the 16-byte header and the 12-byte key frame, at 28. A record is a
    // big-endian 4-byte length followed by that many bytes, so the lengths before i_record must
    // still be undamaged.
    size_t at = 16 + c_frameBytes;
    for (int i = 0; i < i_record; ++i) {
        const uint32_t length = (uint32_t(i_image[at]) << 24) | (uint32_t(i_image[at + 1]) << 16) |
                                (uint32_t(i_image[at + 2]) << 8) | uint32_t(i_image[at + 3]);
        at += 4 + length;
    }
    return at;
}

void SetBigEndian32(std::vector<uint8_t>& io_bytes, size_t i_at, uint32_t i_value)
{
    // The most significant byte goes first, as in the image's header and length words. The tests
    // below overwrite the width at offset 0, the height at 4 and the record count at 8.
    io_bytes[i_at] = uint8_t(i_value >> 24);
    io_bytes[i_at + 1] = uint8_t(i_value >> 16);
    io_bytes[i_at + 2] = uint8_t(i_value >> 8);
    io_bytes[i_at + 3] = uint8_t(i_value);
}

TEST_F(FilmstripLoader, DamagedImagesAreRefusedAndLeaveTheHelperUsable)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        CZLibViewHelper::ELoadError error;
    };
    std::vector<Case> cases;
    const auto good = GoodImage();

    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 10),
                     CZLibViewHelper::e_headerTruncated});
    cases.push_back({"key frame cut", std::vector<uint8_t>(good.begin(), good.begin() + 16 + 5),
                     CZLibViewHelper::e_keyFrameTruncated});
    {
        auto b = good;
        SetBigEndian32(b, 0, 0xFFFFFFFFu);
        SetBigEndian32(b, 4, 0xFFFFFFFFu);
        cases.push_back({"size overflowing 32 bits", b, CZLibViewHelper::e_sizeTooLarge});
    }
    {
        auto b = good;
        SetBigEndian32(b, 0, 0x10000u);
        SetBigEndian32(b, 4, 0x10000u); // 3 x 2^32 bytes: wraps to 0 in 32 bits
        cases.push_back({"size wrapping to zero in 32 bits", b, CZLibViewHelper::e_sizeTooLarge});
    }
    {
        auto b = good;
        // 1000 x 2 pixels need 6000 key frame bytes, far more than the image holds.
        SetBigEndian32(b, 0, 1000);
        cases.push_back({"width larger than the data", b, CZLibViewHelper::e_keyFrameTruncated});
    }
    {
        auto b = good;
        SetBigEndian32(b, 8, 0x7FFFFFF0u);
        cases.push_back({"count larger than the data", b, CZLibViewHelper::e_recordsTruncated});
    }
    {
        auto b = good;
        // This many records plus the key would be 2^31 frames, one more than an int32_t can hold,
        // so the size error is expected. The slightly smaller count above gets as far as running
        // out of data.
        SetBigEndian32(b, 8, 0x7FFFFFFFu);
        cases.push_back({"largest count", b, CZLibViewHelper::e_sizeTooLarge});
    }
    {
        auto b = good;
        // Five records are stored, so the reader finds no length word where the sixth should
        // begin.
        SetBigEndian32(b, 8, 6);
        cases.push_back({"one record missing", b, CZLibViewHelper::e_recordsTruncated});
    }
    {
        auto b = good;
        // Added to an offset in 32 bits this length would wrap to a small number and seem to fit;
        // the check must compare without overflow.
        SetBigEndian32(b, RecordOffset(b, 2), 0xFFFFFFF0u);
        cases.push_back({"record length past the end", b, CZLibViewHelper::e_recordsTruncated});
    }
    {
        auto b = good;
        // The last length word is intact but promises three bytes more than are left.
        b.resize(b.size() - 3);
        cases.push_back({"last record cut", b, CZLibViewHelper::e_recordsTruncated});
    }
    cases.push_back({"nothing", {}, CZLibViewHelper::e_noData});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QGfxZLibViewHelper helper;
        // Asks for a surface as well, so the GetPixels check below shows that a refused load does
        // not create one.
        EXPECT_FALSE(helper.LoadImage("damaged.z", c.bytes.data(), c.bytes.size(), true, true));
        EXPECT_EQ(helper.GetLoadError(), c.error);
        EXPECT_NE(helper.GetLoadErrorText().find("\"damaged.z\""), std::string::npos) << helper.GetLoadErrorText();
        EXPECT_FALSE(helper.HasImage());
        EXPECT_EQ(helper.GetFrameCount(), 0);
        uint8_t* base = nullptr;
        int32_t rowBytes = 0;
        EXPECT_FALSE(helper.GetPixels(base, rowBytes));
        // Selecting a frame after a refused load must do no harm and must not spoil the load that
        // follows.
        helper.SetFrame(2);
        // The refused bytes were not cached: good bytes load under the key,
        // in the same helper.
        EXPECT_TRUE(helper.LoadImage("damaged.z", good.data(), good.size(), true, true));
        EXPECT_EQ(helper.GetLoadError(), CZLibViewHelper::e_loaded);
        EXPECT_TRUE(helper.GetLoadErrorText().empty());
        // Five records and the key frame.
        EXPECT_EQ(helper.GetFrameCount(), 6);
        EXPECT_TRUE(helper.SetFrame(0));
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({}));
    }
}

// Ways a record's stream can be damaged while its length still fits the data.
enum class EDamage {
    e_checksum,
    e_corruptBody,
    e_cutShort,
    e_oneByteShort,
    e_pastOneFrame,
    e_pastTheBuffer,
    e_notZlib
};

// Record i's stream as MakeDeltaImage would store it, damaged.
std::vector<uint8_t> DamagedStream(int i_record, EDamage i_damage)
{
    // Starts from the right difference bytes, so that the chosen damage is the one thing wrong
    // with the stream.
    std::vector<uint8_t> plain = Difference(i_record);
    switch (i_damage) {
    case EDamage::e_oneByteShort: plain.pop_back(); break;
    case EDamage::e_pastOneFrame: plain.resize(c_frameBytes + 100, 1); break; // inside the buffer's slack
    case EDamage::e_pastTheBuffer: plain.resize(c_frameBytes + 1000, 1); break;
    // Raw bytes with no zlib wrapper. Record 1 begins with 0x02, which cannot be a zlib header,
    // where the low four bits must be 8 for deflate.
    case EDamage::e_notZlib: return plain;
    default: break;
    }
    std::vector<uint8_t> stream = Deflate(plain);
    // A zlib stream has a 2-byte header and ends in a 4-byte Adler-32 checksum. Changing the last
    // byte spoils the checksum alone, byte 3 lies in the compressed body, and dropping three bytes
    // leaves the checksum incomplete.
    if (i_damage == EDamage::e_checksum)
        stream.back() ^= 0x01;
    else if (i_damage == EDamage::e_corruptBody)
        stream[3] ^= 0x5A;
    else if (i_damage == EDamage::e_cutShort)
        stream.resize(stream.size() - 3);
    return stream;
}

// Records 0 .. i_records - 1 of MakeDeltaImage's form, record i_damaged
// damaged.
std::vector<uint8_t> ImageWithDamagedRecord(int i_records, uint32_t i_flags, int i_damaged, EDamage i_damage)
{
    std::vector<std::vector<uint8_t>> streams;
    for (int i = 0; i < i_records; ++i)
        streams.push_back(i == i_damaged ? DamagedStream(i, i_damage) : Deflate(Difference(i)));
    // The lengths are written for the damaged streams, so the image passes the checks in LoadImage
    // and the fault appears when SetFrame decodes the record.
    return BuildImage(c_w, c_h, i_records, i_flags, Key(), streams);
}

TEST_F(FilmstripLoader, EveryKindOfDamagedRecordFailsOnlyItsFrame)
{
    const EDamage damages[] = {EDamage::e_checksum,     EDamage::e_corruptBody,  EDamage::e_cutShort,
                               EDamage::e_oneByteShort, EDamage::e_pastOneFrame, EDamage::e_pastTheBuffer,
                               EDamage::e_notZlib};
    for (const EDamage damage : damages) {
        SCOPED_TRACE("damage " + std::to_string(int(damage)));
        // Plain image of three records, record 1 damaged, use-key flag off:
        // frame 1 draws nothing, frames 0 and 2 decode.
        const auto image = ImageWithDamagedRecord(3, 0, 1, damage);
        // Loading must succeed whatever the damage, since one bad record may not take the other
        // frames away.
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("damaged", image.data(), image.size(), false, true))
            << helper.GetLoadErrorText();
        ASSERT_EQ(helper.GetFrameCount(), 3);
        EXPECT_TRUE(helper.SetFrame(0));
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({0}));
        EXPECT_TRUE(helper.SetFrame(1));
        // Still the pixels of frame 0, although frame 1 is now the selected one: a failed decode
        // must not leave a half-written frame.
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({0}));
        EXPECT_TRUE(helper.SetFrame(2));
        // The next record decodes normally after the failure, so no decoder state may carry over.
        EXPECT_EQ(ReadCairo(helper, 2, 2), Expected({2}));
    }
}

TEST_F(FilmstripLoader, DamagedRecordShowsWhatTheStripStillHolds)
{
    // The frame drawn when frame `frame` is selected over a surface of marked
    // pixels: K minus the listed records, or nothing (the marks stay).
    struct Case {
        const char* what;
        bool delta;
        bool useKey;
        int damaged;
        int32_t frame;
        // An empty record list with drawn set means the bare key frame; with drawn false it means
        // that the marks stay.
        bool drawn;
        std::vector<int> records;
    };
    // If a frame's own record fails, its group's reference is shown in its place. If the reference
    // fails, the key is shown with the flag on, and nothing is drawn with it off. With the flag
    // and record 0 damaged, frame 2 shows the key although its own record 1 is intact.
    const Case cases[] = {
        {"plain, own record, no key flag", false, false, 1, 1, false, {}},
        {"plain, own record, key flag", false, true, 1, 2, true, {}},
        {"plain, key frame itself", false, true, 1, 0, true, {}},
        {"plain, other record", false, true, 1, 3, true, {2}},
        // Delta groups of six records; without the flag frames 0, 1, 2 use
        // records 0, 1, 2 with reference record 1.
        {"delta, own record of a neighbour, no key flag", true, false, 0, 0, true, {1}},
        {"delta, own record of the other neighbour", true, false, 2, 2, true, {1}},
        {"delta, the group's reference as own record", true, false, 1, 1, false, {}},
        {"delta, the group's reference of a neighbour", true, false, 1, 0, false, {}},
        {"delta, the group's reference of the other", true, false, 1, 2, false, {}},
        {"delta, next group untouched", true, false, 1, 3, true, {4, 3}},
        // With the flag frames 1, 2, 3 use records 0, 1, 2; the reference of
        // frames 1 and 2 is record 0, that of frame 3 record 3.
        {"delta, own record of a neighbour, key flag", true, true, 1, 2, true, {0}},
        {"delta, the reference as own record, key flag", true, true, 0, 1, true, {}},
        {"delta, the reference of a neighbour, key flag", true, true, 0, 2, true, {}},
        {"delta, reference of the next group, key flag", true, true, 3, 3, true, {}},
        {"delta, own record in the next group, key flag", true, true, 2, 3, true, {3}},
    };
    constexpr uint8_t c_mark = 0xEE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t flags = c.delta ? CZLibViewHelper::c_flagDeltaGroups : 0;
        // A bad checksum can be noticed as late as after the last pixel byte has come out, so this
        // damage also shows that complete but unverified output is not drawn.
        const auto image = ImageWithDamagedRecord(c.delta ? 6 : 3, flags, c.damaged, EDamage::e_checksum);
        QGfxZLibViewHelper helper;
        ASSERT_TRUE(helper.LoadImage("one damaged", image.data(), image.size(), c.useKey, true));
        uint8_t* base = nullptr;
        int32_t rowBytes = 0;
        ASSERT_TRUE(helper.GetPixels(base, rowBytes));
        // Covers both rows with marks before the selection, so a frame that is not drawn reads
        // back as 0xEE in all channels.
        std::memset(base, c_mark, size_t(rowBytes) * c_h);
        // True for the undrawn cases too, as the selected frame changes from none to c.frame.
        EXPECT_TRUE(helper.SetFrame(c.frame));
        const std::vector<uint8_t> kept(c_frameBytes, c_mark);
        EXPECT_EQ(ReadCairo(helper, 2, 2), c.drawn ? Expected(c.records) : kept);
    }
}

TEST_F(FilmstripLoader, EveryTruncationIsRefusedWithoutReadingPastTheData)
{
    const auto good = GoodImage();
    // Starts at length 0 and stops one short of the full size, which would load. Each shorter
    // prefix cuts the header, the key frame or one of the five records.
    for (size_t length = 0; length < good.size(); ++length) {
        // An exact-size copy, so the sanitizer sees any read beyond it.
        std::unique_ptr<uint8_t[]> cut(new uint8_t[length ? length : 1]);
        std::memcpy(cut.get(), good.data(), length);
        QGfxZLibViewHelper helper;
        EXPECT_FALSE(helper.LoadImage("cut", cut.get(), length, false, true)) << length;
    }
}

// Frames of seeded noise on a gradient, so records differ everywhere.
std::vector<std::vector<uint32_t>> RandomFrames(size_t i_count, uint32_t i_width, uint32_t i_height, uint32_t i_seed)
{
    // The standard fixes the output of mt19937 for a given seed, so a failing case can be repeated
    // exactly.
    std::mt19937 random(i_seed);
    std::vector<std::vector<uint32_t>> frames;
    for (size_t f = 0; f < i_count; ++f) {
        std::vector<uint32_t> frame;
        for (uint32_t i = 0; i < i_width * i_height; ++i)
            frame.push_back(random() | 0xFF000000u);
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<uint8_t> RgbOf(const std::vector<uint32_t>& i_frame)
{
    // Drops the top byte and uses the channel order of ReadCairo, so the two results compare
    // directly.
    std::vector<uint8_t> rgb;
    for (uint32_t p : i_frame) {
        rgb.push_back(uint8_t(p >> 16));
        rgb.push_back(uint8_t(p >> 8));
        rgb.push_back(uint8_t(p));
    }
    return rgb;
}

TEST_F(FilmstripLoader, EncodedStripsDecodeToTheirFrames)
{
    struct Case {
        size_t frames;
        bool useKey;
        bool delta;
    };
    // With delta groups the last group has two or three frames, so its middle reference exists: 5
    // is 3 + 2 and 65 is 63 + 2. The single delta frame needs no reference, being the key itself.
    const Case cases[] = {{1, true, false},  {1, false, false}, {1, true, true},  {2, true, true},
                          {3, true, true},   {3, false, true},  {5, false, true}, {6, false, true},
                          {8, true, true},   {9, true, true},   {7, true, false}, {65, true, true},
                          {64, false, false}};
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, use key " + std::to_string(c.useKey) + ", delta " +
                     std::to_string(c.delta));
        // The seed grows with each case, which gives new pixels here and a separate image name
        // below.
        const auto frames = RandomFrames(c.frames, 5, 3, seed++);
        zovud::FilmstripOptions options;
        options.useKeyAsFirstFrame = c.useKey;
        options.deltaGroups = c.delta;
        const auto strip = zovud::EncodeFilmstrip(5, 3, frames, options);
        ASSERT_TRUE(strip.ok()) << strip.error;
        QGfxZLibViewHelper helper;
        // The loader gets the same use-key flag as the encoder, because the flag decides whether
        // the key counts as frame 0 and which record belongs to a frame.
        ASSERT_TRUE(helper.LoadImage("strip" + std::to_string(seed), strip.bytes.data(), strip.bytes.size(), c.useKey,
                                     true))
            << helper.GetLoadErrorText();
        ASSERT_EQ(helper.GetFrameCount(), int32_t(c.frames));
        // Forward, backward, then in a scattered order: each frame decodes
        // on its own, whatever was shown before.
        std::vector<int32_t> order;
        for (int32_t f = 0; f < int32_t(c.frames); ++f)
            order.push_back(f);
        for (int32_t f = int32_t(c.frames) - 1; f >= 0; --f)
            order.push_back(f);
        // Steps of 7 visit each frame once unless the count is a multiple of 7; with 7 frames the
        // formula gives frame 3 each time.
        for (int32_t f = 0; f < int32_t(c.frames); ++f)
            order.push_back((f * 7 + 3) % int32_t(c.frames));
        for (int32_t f : order) {
            // The result is not checked, since the order repeats frames, for example the last one
            // where forward turns to backward, and SetFrame then returns false.
            helper.SetFrame(f);
            ASSERT_EQ(ReadCairo(helper, 5, 3), RgbOf(frames[size_t(f)])) << "frame " << f;
        }
    }
}

} // namespace
