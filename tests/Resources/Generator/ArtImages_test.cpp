// The bundle's generated art: every picture the editors name is in the built
// bundle at the size its name gives, decodes through the views' loader to
// exactly the frames the generator draws, and looks like what it is (frames
// differ, knobs turn, buttons light, meters fill).
#include "Resources/Generator/ArtImages.h"

#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxZKnob.h"
#include "Common/QGfxViews/QGfxZLibViewHelper.h"
#include "Common/QGfxViews/ResourceCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace
{
// The tests read the files as the build left them, so the bundle has to be built before they run.
const std::filesystem::path c_resources = std::filesystem::path(ZOVUD_BUNDLE_DIR) / "Contents" / "Resources";

// A file that cannot be opened gives an empty vector and no error. Callers therefore assert a
// minimum size before they index into the bytes or cut them.
std::vector<uint8_t> ReadFile(const std::filesystem::path& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The helper's surface as 0x00RRGGBB words.
std::vector<uint32_t> Surface(QGfxZLibViewHelper& i_helper)
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    EXPECT_TRUE(i_helper.GetPixels(pixels, rowBytes));
    std::vector<uint32_t> words(size_t(i_helper.GetWidth()) * size_t(i_helper.GetHeight()));
    // Rows are copied one by one because rowBytes may be larger than four bytes per pixel. The
    // result is tightly packed and can be compared word for word with a generator frame.
    for (int32_t y = 0; y < i_helper.GetHeight(); ++y)
        std::memcpy(&words[size_t(y) * size_t(i_helper.GetWidth())], pixels + size_t(y) * size_t(rowBytes),
                    size_t(i_helper.GetWidth()) * 4);
    return words;
}

// Drops the top byte of each word. A strip stores three colour bytes per pixel, so whatever the
// generator has in the alpha byte cannot come back from decoding and must not count as a
// difference.
std::vector<uint32_t> Colours(const resgen::Frame& i_frame)
{
    std::vector<uint32_t> words;
    for (uint32_t word : i_frame)
        words.push_back(word & 0x00FFFFFFu);
    return words;
}

// Width and height from a name ending in "<w>x<h>".
bool SizeFromName(const std::string& i_name, int& o_width, int& o_height)
{
    std::smatch match;
    // The size must stand at the very end, after a dot: "nb7.bass.80x65" gives 80 and 65, while
    // "pk4.png" does not match and leaves both outputs untouched.
    static const std::regex pattern(R"(\.(\d+)x(\d+)$)");
    if (!std::regex_search(i_name, match, pattern))
        return false;
    o_width = std::stoi(match[1]);
    o_height = std::stoi(match[2]);
    return true;
}
} // namespace

TEST(GeneratedArt, EveryEditorImageIsInTheBundle)
{
    const char* const named[] = {
        "nb7.background.440x136", "nb7.bass.80x65",   "nb7.mid.79x65",     "nb7.treble.81x65",
        "nb7.meter.24x98",        "pk4.compress.117x106", "pk4.sc1.36x20", "pk4.makeup.118x106",
        "pk4.sc2.36x19",          "pk4.attack.92x82", "pk4.release.97x77", "pk4.limit.48x43",
        "pk4.blend.48x36",        "pk4.needle.102x41", "pk4.lmeter.29x149", "pk4.rmeter.29x150"};
    for (const char* name : named) {
        EXPECT_NE(resgen::FindFilmstrip(name), nullptr) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(c_resources / (std::string(name) + ".z"))) << name;
    }
    // Checked apart from the list because it is a plain PNG and not a ".z" strip.
    EXPECT_TRUE(std::filesystem::is_regular_file(c_resources / "pk4.png"));
}

TEST(GeneratedArt, StripsDecodeToTheGeneratorsFrames)
{
    // At least one strip must use delta groups. Without this, a catalogue of plain strips would
    // pass the flag comparison and the grouped decoding would go untested.
    bool sawDeltaGroups = false;
    for (const resgen::FilmstripArt& art : resgen::FilmstripCatalogue()) {
        SCOPED_TRACE(art.name);
        int width = 0;
        int height = 0;
        ASSERT_TRUE(SizeFromName(art.name, width, height));
        EXPECT_EQ(art.width, width);
        EXPECT_EQ(art.height, height);

        const std::vector<uint8_t> bytes = ReadFile(c_resources / (art.name + ".z"));
        ASSERT_GE(bytes.size(), 16u);
        // Byte 15 is the low byte of the big-endian flags word at offset 12. Bit 2 marks delta
        // groups and bit 16 paired pressed frames, so a strip with both holds 18 here.
        const uint8_t flags = bytes[15];
        EXPECT_EQ((flags & 2) != 0, art.deltaGroups);
        EXPECT_EQ((flags & 16) != 0, art.pairedPressedFrames);
        sawDeltaGroups = sawDeltaGroups || (flags & 2) != 0;

        QGfxZLibViewHelper helper;
        // Whether the key frame counts as frame 0 is not recorded in the flags word, so the loader
        // must be given the same setting that the strip was encoded with. A wrong value would
        // shift the frame numbering by one.
        ASSERT_TRUE(helper.LoadImage(art.name + ".z", bytes.data(), bytes.size(), art.useKeyAsFirstFrame, true))
            << helper.GetLoadErrorText();
        int32_t w = 0;
        int32_t h = 0;
        helper.GetImageSize(w, h);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        ASSERT_EQ(helper.GetFrameCount(), art.frames);

        // Equal frames collapse into one entry: if two of 64 frames were the same, the set would
        // hold 63 and the count after the loop would fail.
        std::set<std::vector<uint32_t>> distinct;
        for (int f = 0; f < art.frames; ++f) {
            helper.SetFrame(f);
            const std::vector<uint32_t> decoded = Surface(helper);
            ASSERT_EQ(decoded, Colours(resgen::RenderFrame(art, f))) << "frame " << f;
            distinct.insert(decoded);
        }
        // Every position looks different: nothing is a placeholder.
        EXPECT_EQ(int(distinct.size()), art.frames);
    }
    EXPECT_TRUE(sawDeltaGroups);
}

TEST(GeneratedArt, CompressorBackgroundIsAnOpaquePng)
{
    QGfxImage image;
    std::string why;
    ASSERT_TRUE(QGfxPng::Decode((c_resources / "pk4.png").string(), image, why)) << why;
    EXPECT_EQ(image.GetWidth(), 481u);
    EXPECT_EQ(image.GetHeight(), 300u);
    // The panel colour where no label is, as the strips draw around themselves.
    uint32_t word = 0;
    // Reads the pixel at x 30, y 200 through the stride, at four bytes a pixel. The expected word
    // has 0xFF on top, so the alpha is checked along with the colour.
    std::memcpy(&word, image.GetPixels() + 200 * image.GetStride() + 30 * 4, 4);
    EXPECT_EQ(word, 0xFF000000u | resgen::PanelWord());
    // Legible labels: the label colour appears.
    size_t bright = 0;
    for (uint32_t y = 0; y < image.GetHeight(); ++y)
        for (uint32_t x = 0; x < image.GetWidth(); ++x) {
            std::memcpy(&word, image.GetPixels() + y * image.GetStride() + x * 4, 4);
            // Only the red byte is looked at, and it must be above 192 to count.
            bright += ((word >> 16) & 0xFF) > 0xC0 ? 1 : 0;
        }
    EXPECT_GT(bright, 200u);
}

TEST(GeneratedArt, KnobShowsTheFrameForItsValueAndTurnsWhenDragged)
{
    const resgen::FilmstripArt* art = resgen::FindFilmstrip("nb7.bass.80x65");
    ASSERT_NE(art, nullptr);
    // The frame numbers 32 and 47 used below are worked out for a last frame of 63, so another
    // frame count has to stop the test here.
    ASSERT_EQ(art->frames, 64);
    ResourceCanvas canvas;
    // Set before the knob joins the canvas, since the knob itself is given only the strip's name
    // and has to find "nb7.bass.80x65.z" through the canvas.
    canvas.folder = c_resources;
    auto* knob = new QGfxZKnob("nb7.bass.80x65", QAttributes());
    canvas.Root().AddChild(QGfxPointF(43, 40), QGfxSizeF(80, 65), knob);
    ASSERT_TRUE(knob->GetHelper().HasImage());

    // Each call draws the knob in its present state on a new surface of the strip's own size, so
    // no scaling comes in. The knob sits at (43, 40) in the canvas, yet its top left pixel is read
    // at (0, 0).
    const auto drawn = [&knob]() {
        DrawnPixels pixels(80, 65);
        pixels.Draw(*knob);
        std::vector<uint32_t> words;
        for (int y = 0; y < 65; ++y)
            for (int x = 0; x < 80; ++x)
                words.push_back(pixels.At(x, y));
        return words;
    };
    // A value arriving as the control binding delivers it.
    knob->SignalValue().emit(0.5f);
    // Value 0.5 gives frame trunc(63 x 0.5 + 0.5) = 32.
    EXPECT_EQ(drawn(), Colours(resgen::RenderFrame(*art, 32)));

    // Dragging 16 pixels up from the middle turns it by a quarter of its
    // range: value 0.75, frame trunc(63 x 0.75 + 0.5) = 47 is drawn.
    knob->OnMouseDown(QGfxCanvasEvent(40, 30));
    // The drag starts from the 0.5 emitted above, so the order of these steps matters. Going from
    // y 30 to y 14 is 16 pixels up, which adds 0.25; upward movement raises the value although y
    // falls.
    knob->OnMouseDrag(QGfxCanvasEvent(40, 14));
    EXPECT_NEAR(knob->GetValue(), 0.75f, 1e-6f);
    EXPECT_EQ(knob->GetHelper().GetCurrentFrame(), 47);
    EXPECT_EQ(drawn(), Colours(resgen::RenderFrame(*art, 47)));
    // The pointer really moved: the drawn picture differs from the middle one.
    EXPECT_NE(drawn(), Colours(resgen::RenderFrame(*art, 32)));
}

TEST(GeneratedArt, TruncatedStripsAreRefusedByTheViews)
{
    const std::vector<uint8_t> good = ReadFile(c_resources / "pk4.compress.117x106.z");
    ASSERT_GT(good.size(), 1000u);
    std::vector<std::vector<uint8_t>> bad;
    // The cuts fall inside the 16 byte header, one byte before the end of the raw key frame (16 +
    // 37206 - 1 = 37221), halfway through the file, and one byte before the end of the last
    // record.
    for (size_t cut : {size_t(10), size_t(16 + 117 * 106 * 3 - 1), good.size() / 2, good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
    std::vector<uint8_t> huge = good;
    // This is the top byte of the big-endian width, which becomes 0x7F000075. That is still
    // positive as a signed 32 bit number, so a check for negative sizes alone would let it
    // through. The rest of the file is complete.
    huge[0] = 0x7F; // width 2^30 and more
    bad.push_back(huge);

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        ResourceCanvas canvas;
        // The bytes are served from memory under the name with ".z", while the knob is given the
        // name without it.
        canvas.resources["broken.z"] = bad[i];
        auto* knob = new QGfxZKnob("broken", QAttributes());
        canvas.Root().AddChild(QGfxRectF(0, 0, 117, 106), knob);
        EXPECT_FALSE(knob->GetHelper().HasImage());
        EXPECT_FALSE(knob->GetHelper().GetLoadErrorText().empty());
        // A knob without an image must still take a value and be drawn. The centre pixel keeps the
        // fill colour given to the surface, which shows that nothing was painted there.
        knob->SetValue(0.5f);
        DrawnPixels pixels(117, 106, 0x00010203u);
        pixels.Draw(*knob);
        EXPECT_EQ(pixels.At(58, 53), 0x00010203u);
    }
}

// A flipped byte inside one record's stream costs at most the frames of that
// record's group; the strip still loads and every other frame is intact.
TEST(GeneratedArt, StripWithOneDamagedRecordKeepsItsOtherFrames)
{
    const resgen::FilmstripArt* art = resgen::FindFilmstrip("pk4.compress.117x106");
    ASSERT_NE(art, nullptr);
    const std::vector<uint8_t> good = ReadFile(c_resources / "pk4.compress.117x106.z");
    ASSERT_GT(good.size(), 1000u);
    std::vector<uint8_t> flipped = good;
    // One bit changes and the length stays the same, so the file is damaged in content but not cut
    // short.
    flipped[good.size() - 300] ^= 0x40;

    QGfxZLibViewHelper helper;
    ASSERT_TRUE(helper.LoadImage("flipped.z", flipped.data(), flipped.size(), art->useKeyAsFirstFrame, true))
        << helper.GetLoadErrorText();
    ASSERT_EQ(helper.GetFrameCount(), art->frames);
    int damaged = 0;
    for (int f = 0; f < art->frames; ++f) {
        helper.SetFrame(f);
        // The comparison adds 1 for each frame that differs from the generator's.
        damaged += Surface(helper) != Colours(resgen::RenderFrame(*art, f));
    }
    // At least one frame must differ, or the flipped bit proved nothing. The upper limit is the
    // size of a delta group: the middle frame is taken from the key frame and its two neighbours
    // from the middle one, so a damaged middle record can spoil three.
    EXPECT_GE(damaged, 1);
    EXPECT_LE(damaged, 3);

    ResourceCanvas canvas;
    canvas.resources["flipped.z"] = flipped;
    auto* knob = new QGfxZKnob("flipped", QAttributes());
    canvas.Root().AddChild(QGfxRectF(0, 0, 117, 106), knob);
    // The same bytes through a knob: damage limited to one record is not reported as a load error,
    // unlike the truncated strips above.
    EXPECT_TRUE(knob->GetHelper().HasImage());
    EXPECT_TRUE(knob->GetHelper().GetLoadErrorText().empty());
}

namespace
{
// Words with any coverage (premultiplied ARGB: alpha in the top byte).
size_t InkedPixels(QGfxImage& i_image)
{
    size_t inked = 0;
    for (uint32_t y = 0; y < i_image.GetHeight(); ++y)
        for (uint32_t x = 0; x < i_image.GetWidth(); ++x) {
            uint32_t word = 0;
            std::memcpy(&word, i_image.GetPixels() + y * i_image.GetStride() + x * 4, 4);
            // Any alpha above zero counts, so the faint pixels of a smoothed edge are ink too.
            inked += (word >> 24) != 0 ? 1 : 0;
        }
    return inked;
}
} // namespace

TEST(GeneratedArt, DrumWindowPicturesLieInTheBundleAtTheirViewsSizesWithInk)
{
    const struct {
        const char* name;
        uint32_t width, height;
    } pictures[] = {
        {"hpx.kelvoy.png", 67, 30},  {"hpx.logo.png", 42, 15},   {"hpx.handle.png", 22, 9},
        {"hpx.larrow.png", 7, 9},    {"hpx.rarrow.png", 7, 9},   {"hpx.midi.png", 18, 19},
        {"left_arrows.png", 13, 10}, {"right_arrows.png", 13, 10}, {"loud.png", 13, 14},
        {"quiet.png", 13, 14},       {"hpx.comphi.png", 12, 9},  {"hpx.complo.png", 12, 9},
        {"magnifier.png", 17, 19},   {"hpx.rarrow.green.png", 7, 9},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        QGfxImage image;
        std::string why;
        ASSERT_TRUE(QGfxPng::Decode((c_resources / picture.name).string(), image, why)) << why;
        EXPECT_EQ(image.GetWidth(), picture.width);
        EXPECT_EQ(image.GetHeight(), picture.height);
        // For a 7 by 9 arrow of 63 pixels, the two limits allow 6 to 62 inked ones: neither an
        // empty picture nor a filled rectangle passes.
        EXPECT_GT(InkedPixels(image), 5u);
        EXPECT_LT(InkedPixels(image), size_t(picture.width * picture.height)) << "a mark, not a filled box";
    }
    // The background pattern is opaque: the tiled window has no holes.
    QGfxImage pattern;
    std::string why;
    ASSERT_TRUE(QGfxPng::Decode((c_resources / "hpx.bgpattern.png").string(), pattern, why)) << why;
    // The pattern's size is not fixed here; the expected count comes from the decoded picture
    // itself.
    EXPECT_EQ(InkedPixels(pattern), size_t(pattern.GetWidth()) * pattern.GetHeight());
}
