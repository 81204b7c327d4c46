// The generated art through the real canvas: a knob on the equaliser's
// background, dragged with canvas mouse events, repaints the frame for its
// new value; a PNG background and a lit button are painted in place.
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxZBitmap.h"
#include "Common/QGfxViews/QGfxZButton.h"
#include "Common/QGfxViews/QGfxZKnob.h"
#include "Common/QGfx/IQGfxCanvasResourceHandler.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Resources/Generator/ArtImages.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
const std::filesystem::path c_resources = std::filesystem::path(ZOVUD_BUNDLE_DIR) / "Contents" / "Resources";

// Serves the built bundle's resource folder, as the view adapter does.
class FolderResources : public IQGfxCanvasResourceHandler
{
public:
    // The bytes live in a heap vector that travels in owner, and data points into it, so they stay
    // valid until ReleaseResource deletes that vector. A file that can't be opened yields a
    // default resource and leaves held alone, while an empty file still gets an owner and is
    // counted.
    QGfxResource LoadResource(uint32_t, const std::string& i_name) override
    {
        QGfxResource resource;
        std::ifstream file(c_resources / i_name, std::ios::binary);
        if (!file)
            return resource;
        auto* bytes = new std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
        resource.owner = bytes;
        resource.data = bytes->data();
        resource.size = int32_t(bytes->size());
        resource.name = i_name;
        resource.fromFile = true;
        ++held;
        return resource;
    }
    void ReleaseResource(const QGfxResource& i_resource) override
    {
        // Skips resources from a failed load, which were never counted, so held stays equal to the
        // number of live vectors.
        if (i_resource.owner != nullptr) {
            delete static_cast<std::vector<uint8_t>*>(i_resource.owner);
            --held;
        }
    }
    std::string GetResourcePath(uint32_t, const std::string& i_name) override
    {
        return std::filesystem::exists(c_resources / i_name) ? (c_resources / i_name).string() : std::string();
    }
    int held = 0;
};

class FilmstripCanvas : public CanvasFixture
{
protected:
    FilmstripCanvas() { canvas.SetResourceHandler(&resources); }

    void RenderAll() { canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height)); }

    // The canvas pixels of a rectangle, as 0x00RRGGBB words.
    std::vector<uint32_t> Region(int i_left, int i_top, int i_width, int i_height)
    {
        std::vector<uint32_t> words;
        // Goes row by row, the same order as the words of a resgen::Frame, so the two vectors can
        // be compared directly.
        for (int y = 0; y < i_height; ++y)
            for (int x = 0; x < i_width; ++x)
                words.push_back(PixelAt(i_left + x, i_top + y) & 0x00FFFFFFu);
        return words;
    }

    // Clears the top byte just as Region does, so that comparisons cover colour only.
    static std::vector<uint32_t> Colours(const resgen::Frame& i_frame)
    {
        std::vector<uint32_t> words;
        for (uint32_t word : i_frame)
            words.push_back(word & 0x00FFFFFFu);
        return words;
    }

    FolderResources resources;
};
} // namespace

TEST_F(FilmstripCanvas, DraggedKnobRepaintsTheFrameForItsValue)
{
    const resgen::FilmstripArt* art = resgen::FindFilmstrip("nb7.bass.80x65");
    ASSERT_NE(art, nullptr);
    QGfxView* root = canvas.GetRoot();
    root->AddChild(QGfxPointF(0, 0), QGfxSizeF(200, 100), new QGfxZBitmap("nb7.background.440x136"));
    // Added after the background and over part of it; it covers x 43 to 122 and y 20 to 84, which
    // decides where the test may press and where it can sample bare background.
    auto* knob = new QGfxZKnob("nb7.bass.80x65", QAttributes());
    root->AddChild(QGfxPointF(43, 20), QGfxSizeF(80, 65), knob);
    std::vector<float> values;
    knob->SignalValue().connect([&values](float i_v) { values.push_back(i_v); });
    // Every resource loaded while the views were built and added must have been released by now.
    EXPECT_EQ(resources.held, 0);

    RenderAll();
    EXPECT_EQ(Region(43, 20, 80, 65), Colours(resgen::RenderFrame(*art, 0)));

    // Press in the knob, drag 32 pixels up, release: half way, frame 32.
    ASSERT_TRUE(Down(80, 60));
    // The drag goes through an intermediate point, 15 pixels up and then 17 more, so the result
    // must depend on the total travel of 60 - 28 = 32 pixels.
    Move(80, 45);
    Move(80, 28);
    Up(80, 28);
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.5f, 1e-6f);
    RenderAll();
    EXPECT_EQ(Region(43, 20, 80, 65), Colours(resgen::RenderFrame(*art, 32)));
    // Outside the knob the background's key frame is painted unchanged.
    EXPECT_EQ(PixelAt(10, 60) & 0x00FFFFFFu,
              resgen::RenderFrame(*resgen::FindFilmstrip("nb7.background.440x136"), 0)[60 * 440 + 10] & 0x00FFFFFFu);
}

TEST_F(FilmstripCanvas, PngBackgroundAndALitButtonArePaintedInPlace)
{
    QGfxView* root = canvas.GetRoot();
    root->AddChild(QGfxRectF(0, 0, 200, 100), new QGfxPng("pk4.png", QAttributes()));
    auto* button = new QGfxZButton("pk4.sc1.36x20", QAttributes(a_useKeyAsFirstFrame));
    // Covers x 74 to 109 and y 65 to 84, so the press at (90, 75) lands inside it and the sample
    // at (30, 80) falls on the picture to its left.
    root->AddChild(QGfxPointF(74, 65), QGfxSizeF(36, 20), button);
    int clicks = 0;
    button->SignalClick().connect([&clicks](const int64_t&) { ++clicks; });
    // Sent before the first render, so the first painted frame must already show step 1.
    button->SignalStep().emit(1);
    RenderAll();
    const resgen::FilmstripArt* art = resgen::FindFilmstrip("pk4.sc1.36x20");
    // Step 1 shows frame 2 when released and frame 3 when pressed below, which fits two frames per
    // step: 1 * 2 + 0 and 1 * 2 + 1.
    EXPECT_EQ(Region(74, 65, 36, 20), Colours(resgen::RenderFrame(*art, 2)));
    // The panel colour of the picture around it.
    EXPECT_EQ(PixelAt(30, 80) & 0x00FFFFFFu, resgen::PanelWord());

    ASSERT_TRUE(Down(90, 75));
    RenderAll();
    EXPECT_EQ(Region(74, 65, 36, 20), Colours(resgen::RenderFrame(*art, 3)));
    // Released at the point of the press, inside the button. The count is read only after this, so
    // the test requires exactly one click for the whole gesture without fixing which half emits
    // it.
    Up(90, 75);
    EXPECT_EQ(clicks, 1);
}
