// The Samples page's pictures: in the bundle at the sizes the page
// places them, drawn (some ink, transparent around it), and each pair of
// end marks tells its two ends apart.
#include "Common/QGfxViews/QGfxPng.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path c_resources = std::filesystem::path(ZOVUD_BUNDLE_DIR) / "Contents" / "Resources";

// Copies row by row through the stride, so padding at the end of a row never enters the comparison
// of two pictures.
std::vector<uint32_t> Pixels(QGfxImage& i_image)
{
    std::vector<uint32_t> words(size_t(i_image.GetWidth()) * i_image.GetHeight());
    for (uint32_t y = 0; y < i_image.GetHeight(); ++y)
        std::memcpy(&words[size_t(y) * i_image.GetWidth()], i_image.GetPixels() + y * i_image.GetStride(),
                    size_t(i_image.GetWidth()) * 4);
    return words;
}
} // namespace

TEST(DrumSamplesArt, EveryPictureOfThePageIsDrawnAtItsSize)
{
    const struct {
        const char* name;
        uint32_t width, height;
    } pictures[] = {{"right_arrows.png", 13, 10}, {"hpx.rarrow.green.png", 7, 9}, {"hpx.comphi.png", 12, 9},
                    {"hpx.complo.png", 12, 9},   {"loud.png", 13, 14},          {"quiet.png", 13, 14}};
    // Keeps each picture's pixels for the pair comparisons after the loop. Those look pictures up
    // by name, so both names of a pair must stay in the table above.
    std::map<std::string, std::vector<uint32_t>> drawn;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        QGfxImage image;
        std::string why;
        ASSERT_TRUE(QGfxPng::Decode((c_resources / picture.name).string(), image, why)) << why;
        EXPECT_EQ(image.GetWidth(), picture.width);
        EXPECT_EQ(image.GetHeight(), picture.height);
        size_t ink = 0;
        size_t clear = 0;
        for (uint32_t word : Pixels(image)) {
            // Ink is alpha above 128 and clear is alpha of exactly 0. The half transparent pixels
            // of a smoothed edge count as neither, so they cannot help a picture reach either
            // minimum.
            ink += (word >> 24) > 0x80 ? 1 : 0;
            clear += (word >> 24) == 0 ? 1 : 0;
        }
        EXPECT_GE(ink, 8u);
        EXPECT_GE(clear, 8u);
        drawn[picture.name] = Pixels(image);
    }
    // Both pictures of a pair have the same size, 13 by 14 here and 12 by 9 below, so a difference
    // can only come from the pixels.
    EXPECT_NE(drawn["loud.png"], drawn["quiet.png"]);
    EXPECT_NE(drawn["hpx.comphi.png"], drawn["hpx.complo.png"]);
}
