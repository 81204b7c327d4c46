// The older effects' art read back by its pixels: unlit LED segments and
// points far darker than lit ones, faders lit on the value's side, title
// bands with a straight lower edge that no label crosses, and the
// distortion pedal's face below its controls.
#include "Resources/Generator/ArtImages.h"
#include "Resources/Generator/EditorBackgrounds.h"
#include "Support/Luminance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace resgen;
using testsupport::Luminance;

const FilmstripArt& Strip(const char* i_name)
{
    const FilmstripArt* art = FindFilmstrip(i_name);
    if (!art)
        throw std::runtime_error(std::string("no strip ") + i_name);
    return *art;
}

uint32_t At(const FilmstripArt& i_art, const Frame& i_frame, int i_x, int i_y)
{
    return i_frame[size_t(i_y) * size_t(i_art.width) + size_t(i_x)] & 0xFFFFFFu;
}

uint32_t Word(const Rgb& i_colour)
{
    const auto byte = [](double c) { return uint32_t(std::lround(c * 255.0)); };
    return byte(i_colour.r) << 16 | byte(i_colour.g) << 8 | byte(i_colour.b);
}

TEST(LegacyArt, UnlitLedSegmentsAndPointsAreFarDarkerThanLitOnes)
{
    struct SCase {
        const char* strip;
        int unlit, lit;  // frames
        int x, y;        // a pixel of the segment or point
    };
    // A point dark and lit; the middle segment of "0" (unlit) and of "8".
    const SCase cases[] = {{"wq9.decimal1.5x5", 0, 1, 2, 2},
                           {"wq9.decimal3.5x5", 0, 1, 2, 2},
                           {"wq9.led1.21x33", 1, 9, 10, 16},
                           {"wq9.led2.20x33", 1, 9, 10, 16},
                           {"lprobe.point.5x26", 0, 1, 2, 13}};
    for (const SCase& c : cases) {
        const FilmstripArt& art = Strip(c.strip);
        const double unlit = Luminance(At(art, RenderFrame(art, c.unlit), c.x, c.y));
        const double lit = Luminance(At(art, RenderFrame(art, c.lit), c.x, c.y));
        // An unlit point at a fifth of the lit one's light read as lit at 1:1.
        EXPECT_LT(unlit, 0.1 * lit) << c.strip;
        // And a dark frame is darker still than the panel around the display.
        EXPECT_LT(unlit, Luminance(PanelWord())) << c.strip;
    }
}

// Lit pixels of the slot left and right of the fader's cap, along its
// middle row.
struct SFill {
    int left = 0, right = 0;
};
SFill FillAround(const FilmstripArt& i_art, int i_frame)
{
    const Frame frame = RenderFrame(i_art, i_frame);
    const int y = i_art.height / 2;
    int capFrom = -1, capTo = -1;
    for (int x = 0; x < i_art.width; ++x)
        if (At(i_art, frame, x, 3) != PanelWord()) {  // the cap alone reaches the top rows
            capFrom = capFrom < 0 ? x : capFrom;
            capTo = x;
        }
    SFill fill;
    for (int x = 0; x < i_art.width; ++x) {
        const uint32_t word = At(i_art, frame, x, y);
        const bool accent = std::abs(int(word >> 16) - int(Word(c_accent) >> 16)) < 8 &&
                            std::abs(int(word >> 8 & 0xFF) - int(Word(c_accent) >> 8 & 0xFF)) < 8;
        if (accent && x < capFrom)
            ++fill.left;
        if (accent && x > capTo)
            ++fill.right;
    }
    return fill;
}

TEST(LegacyArt, AFadersFillGrowsWithItsValue)
{
    // The speed fader's view shows its frames reversed: frame 0 is the
    // highest speed, with the cap at the left; the trim fader's are not.
    const FilmstripArt& speed = Strip("ix.speed.72x26");
    const FilmstripArt& trim = Strip("ix.trim.73x26");
    const int speedLast = speed.frames - 1;
    const int trimLast = trim.frames - 1;
    const SFill speedMost = FillAround(speed, 0);
    const SFill speedHalf = FillAround(speed, speedLast / 2);
    const SFill speedLeast = FillAround(speed, speedLast);
    EXPECT_EQ(speedMost.left + speedHalf.left + speedLeast.left, 0);
    EXPECT_GT(speedMost.right, 40);
    EXPECT_NEAR(speedHalf.right, speedMost.right / 2, 4);
    EXPECT_LE(speedLeast.right, 2);

    const SFill trimMost = FillAround(trim, trimLast);
    const SFill trimLeast = FillAround(trim, 0);
    EXPECT_EQ(trimMost.right + trimLeast.right, 0);
    EXPECT_GT(trimMost.left, 40);
    EXPECT_LE(trimLeast.left, 2);
}

// The band's last row and the first row below it hold their plain colours
// across the whole picture: no label crosses the edge, the edge is straight.
TEST(LegacyArt, TitleBandsEndInAStraightEdgeNoTextCrosses)
{
    int banded = 0;
    for (const BackgroundLayout& layout : BackgroundLayouts()) {
        const FilmstripArt* art = FindFilmstrip(layout.name);
        if (layout.band <= 0 || !art)
            continue;
        ++banded;
        const Frame frame = RenderFrame(*art, 0);
        const int last = int(std::ceil(layout.band)) - 1;
        for (int x = 0; x < art->width; ++x) {
            ASSERT_EQ(At(*art, frame, x, last), Word(c_panelLight)) << layout.name << " x " << x;
            ASSERT_EQ(At(*art, frame, x, last + 1), PanelWord()) << layout.name << " x " << x;
        }
    }
    EXPECT_GE(banded, 5);
}

TEST(LegacyArt, TheDistortionPedalsLowerThirdIsAPedalFaceWithoutControls)
{
    const BackgroundLayout& layout = FindBackgroundLayout("dp.background.410x306");
    for (const ArtControl& control : layout.controls)
        EXPECT_LT(control.box.Bottom(), layout.height * 2.0 / 3.0) << control.name;
    const FilmstripArt& art = Strip("dp.background.410x306");
    const Frame frame = RenderFrame(art, 0);
    // Most of the lower third is drawn on (the plate), the footswitch's dome
    // is bright metal and the pedal's name is printed in the accent colour.
    int drawn = 0, accent = 0, area = 0;
    for (int y = 2 * layout.height / 3; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            ++area;
            const uint32_t word = At(art, frame, x, y);
            drawn += word != PanelWord();
            accent += word == Word(c_accent);
        }
    EXPECT_GT(drawn, area / 2);
    EXPECT_GT(accent, 100);
    EXPECT_GT(Luminance(At(art, frame, 203, 244)), 0.5);
}

} // namespace
