/*
 * Drives picture views built from layout strings through a legacy view fixture, then checks the
 * class-wide picture cache and the pixels drawn. Views come from a resource bundle holding one
 * picture, 900, so 901 serves as the missing case. A separate test feeds the picture decoder whole
 * and damaged bytes directly, without a view.
 */
#include "Effects/SibilanceReducer/CBackgroundPictView.h"

#include <gtest/gtest.h>

#include "Platform/Pictures.h"
#include "Support/LegacyViewFixture.h"

namespace {

using legacytest::FrameColour;
using legacytest::MakeStrip;

class BackgroundPictViewTest : public legacytest::LegacyViewTest {
protected:
    BackgroundPictViewTest()
    {
        CBackgroundPictView::RegisterViewClass();
        // A picture is the key frame of a one-frame strip.
        m_bundle.AddResource(zovud::c_pictureResourceType, 900, MakeStrip(60, 40, 1, true));
    }
};

// Two views of one picture draw it from one shared offscreen; a missing
// picture leaves its rectangle in the foreground colour.
TEST_F(BackgroundPictViewTest, ViewsOfOnePictureShareItsOffscreen)
{
    auto* first = MakeAs<CBackgroundPictView>("!BackgroundPictView[('NoID')(`PictureID` 900)]", 0, 0, 60, 40);
    // The extra 'NoID' group ahead of the picture item is accepted, and the ID is still found.
    auto* second =
        MakeAs<CBackgroundPictView>("!BackgroundPictView[('NoID')('NoID')(`PictureID` 900)]", 80, 0, 60, 40);
    auto* missing = MakeAs<CBackgroundPictView>("!BackgroundPictView[('NoID')(`PictureID` 901)]", 0, 50, 30, 20);
    ASSERT_TRUE(first && second && missing);
    EXPECT_EQ(first->GetPictureID(), 900);
    EXPECT_EQ(second->GetPictureID(), 900);
    // The count covers the whole class and is still zero with three views built: pictures enter
    // the cache on drawing, not on construction.
    EXPECT_EQ(CBackgroundPictView::CachedPictures(), 0u);
    Attach(first, 0);
    DrawAll();
    EXPECT_EQ(CBackgroundPictView::CachedPictures(), 2u);  // 900 and the missing 901
    EXPECT_EQ(Pixel(10, 10), FrameColour(0));
    EXPECT_EQ(Pixel(59, 39), FrameColour(0));
    // x 90 lies in the second view, which starts at 80, so this is its local pixel (10, 20).
    EXPECT_EQ(Pixel(90, 20), FrameColour(0));
    EXPECT_EQ(Pixel(5, 55), 0x000000u);
}

TEST_F(BackgroundPictViewTest, LayoutsWithOtherItemsAreRefused)
{
    EXPECT_EQ(Make("!BackgroundPictView[('NoID')(`PictureID` 900 `extra`)]", 0, 0, 10, 10), nullptr);
    EXPECT_EQ(Make("!BackgroundPictView[('NoID')(`pictureid` 900)]", 0, 0, 10, 10), nullptr);
    EXPECT_EQ(Make("!BackgroundPictView[('NoID')]", 0, 0, 10, 10), nullptr);
    // An empty item list is valid and means no picture, whereas leaving the list out, as above,
    // refuses the layout.
    auto* none = MakeAs<CBackgroundPictView>("!BackgroundPictView[('NoID')()]", 0, 0, 10, 10);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetPictureID(), CBackgroundPictView::c_noPicture);
    // 66436 is 65536 + 900.
    auto* low = MakeAs<CBackgroundPictView>("!BackgroundPictView[('NoID')(`PictureID` 66436)]", 0, 0, 10, 10);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->GetPictureID(), 900);  // the low 16 bits
}

// A damaged picture draws as a missing one.
TEST(Pictures, ADamagedPictureIsRefused)
{
    std::vector<uint8_t> pixels(16 * 4 * 4, 0xAA);
    zovud::PixMap map;
    map.baseAddr = pixels.data();
    map.rowBytes = 16 * 4;
    // Order is top, left, bottom, right: 4 rows of 16 pixels, matching the 64-byte rows.
    map.bounds = {0, 0, 4, 16};
    const std::string strip = MakeStrip(16, 4, 1, true);
    std::vector<uint8_t> picture(strip.begin(), strip.end());
    EXPECT_TRUE(zovud::DrawPicture(picture, &map, map.bounds));
    picture.resize(40);
    EXPECT_FALSE(zovud::DrawPicture(picture, &map, map.bounds));
    // The data stays cut to 40 bytes, so this adds a bad first byte to the truncation.
    picture[0] = 0xFF;
    EXPECT_FALSE(zovud::DrawPicture(picture, &map, map.bounds));
}

} // namespace
