// Where the generated art prints its text: each label is drawn where its
// layout says, no two labels touch, none lies under a control's picture,
// each sits nearer its own control than any other, none crosses a band's or
// a button's edge, and every one reads at 1:1 (cap height of 6 px or more).
// The same holds for every frame of every strip that prints text.
#include "Resources/Generator/ArtImages.h"
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace resgen;

std::string Join(const std::vector<std::string>& i_lines)
{
    std::string text;
    for (const std::string& line : i_lines)
        text += line + "\n";
    return text;
}

// Pixels of the label's box that are not the panel colour, in a picture
// drawn of the background.
int InkInside(const Frame& i_picture, int i_width, const ArtBox& i_box)
{
    int ink = 0;
    const uint32_t panel = PanelWord();
    for (int y = int(std::floor(i_box.y)); y < int(std::ceil(i_box.Bottom())); ++y)
        for (int x = int(std::floor(i_box.x)); x < int(std::ceil(i_box.Right())); ++x)
            if ((i_picture[size_t(y) * size_t(i_width) + size_t(x)] & 0xFFFFFFu) != panel)
                ++ink;
    return ink;
}

TEST(LabelLayout, EveryBackgroundPlacesItsLabelsApartAndByTheirControls)
{
    ASSERT_FALSE(BackgroundLayouts().empty());
    for (const BackgroundLayout& layout : BackgroundLayouts())
        EXPECT_EQ(Join(CheckLabels(layout)), "") << layout.name;
}

TEST(LabelLayout, EveryFrameOfEveryCaptionedStripPlacesItsTextOnItsFace)
{
    int captioned = 0;
    for (const FilmstripArt& art : FilmstripCatalogue()) {
        if (!art.captions)
            continue;
        ++captioned;
        for (int f = 0; f < art.frames; ++f)
            EXPECT_EQ(Join(CheckLabels(art.captions(f))), "") << art.name << " frame " << f;
    }
    // Switches, zones, push, tap and hover buttons of every older effect.
    EXPECT_GE(captioned, 15);
}

// Every background the editors show is in the catalogue the checks cover,
// the pictures stored as 'PICT' resources too.
TEST(LabelLayout, EveryBackgroundIsInTheCatalogue)
{
    int backgrounds = 0;
    for (const FilmstripArt& art : FilmstripCatalogue())
        if (art.name.find(".background.") != std::string::npos) {
            ++backgrounds;
            EXPECT_NO_THROW(FindBackgroundLayout(art.name)) << art.name;
        }
    EXPECT_GE(backgrounds, 6);
    for (const SPictureResource& picture : PictureResources())
        EXPECT_NO_THROW(FindBackgroundLayout(picture.strip)) << picture.strip;
}

// The drawn captions of every frame lie in the boxes their layouts give.
TEST(LabelLayout, TheDrawnStripShowsEachCaptionInItsBox)
{
    for (const FilmstripArt& art : FilmstripCatalogue()) {
        if (!art.captions)
            continue;
        for (int f = 0; f < art.frames; ++f) {
            const BackgroundLayout layout = art.captions(f);
            const Frame picture = RenderFrame(art, f);
            for (const ArtLabel& label : layout.labels) {
                const ArtBox box = LabelBox(label);
                // Ink differs from what lies behind the text (the pixel
                // before the box's corner), over the box within the frame.
                const int left = std::max(0, int(std::floor(box.x)));
                const int top = std::max(0, int(std::floor(box.y)));
                const int right = std::min(art.width, int(std::ceil(box.Right())));
                const int bottom = std::min(art.height, int(std::ceil(box.Bottom())));
                const uint32_t behind =
                    picture[size_t(std::max(0, top - 1)) * size_t(art.width) + size_t(std::max(0, left - 1))];
                int ink = 0;
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x)
                        ink += picture[size_t(y) * size_t(art.width) + size_t(x)] != behind;
                EXPECT_GT(ink, int(box.w * box.h * 0.15)) << art.name << " frame " << f << " \"" << label.text << "\"";
            }
        }
    }
}

// Faults the checker finds in a small layout: one case each.
TEST(LabelLayout, SmallBandAndFaceFaultsAreFound)
{
    struct SCase {
        const char* what;
        ArtLabel label;
        ArtBox control;
        const char* fault;  // empty: none
    };
    const SCase cases[] = {
        {"a label well below the band", {"NAME", 100, 40, 9, c_label, ""}, {10, 80, 20, 20}, ""},
        {"a label under the cap height", {"NAME", 100, 40, 7.5, c_label, ""}, {10, 80, 20, 20},
         "\"NAME\" is under 6 px cap height"},
        {"a label across the band's edge", {"NAME", 100, 21, 9, c_label, ""}, {10, 80, 20, 20},
         "\"NAME\" crosses the edge of the title band"},
        {"a label just below the band", {"NAME", 100, 24.5, 9, c_label, ""}, {10, 80, 20, 20},
         "\"NAME\" touches the edge of the title band"},
        {"a control cutting into the band", {"NAME", 100, 40, 9, c_label, ""}, {48, 19, 51, 60},
         "fader cuts into the title band"},
        {"a label across the plate's edge", {"NAME", 100, 60, 9, c_label, ""}, {10, 80, 20, 20},
         "\"NAME\" crosses the edge of the plate"},
        {"a label inside the plate without a margin", {"NAME", 100, 63.5, 9, c_label, ""}, {10, 80, 20, 20},
         "\"NAME\" crosses the edge of the plate"},
        {"a label inside the plate", {"NAME", 100, 75, 9, c_label, ""}, {10, 80, 20, 20}, ""},
    };
    for (const SCase& c : cases) {
        BackgroundLayout layout;
        layout.name = "case";
        layout.width = 200;
        layout.height = 120;
        layout.band = 20;
        layout.controls = {{"fader", c.control}};
        layout.faces = {{"the plate", {40, 60, 120, 40}}};
        layout.labels = {c.label};
        const std::string faults = Join(CheckLabels(layout));
        if (*c.fault == 0)
            EXPECT_EQ(faults, "") << c.what;
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
    }
}

TEST(LabelLayout, TheDrawnBackgroundShowsEachLabelInItsBox)
{
    const std::pair<const char*, void (*)(cairo_t*)> drawings[] = {
        {"nb7.background.440x136", DrawNb7Background}, {"pk4.png", DrawPk4Panel}};
    for (const auto& [name, draw] : drawings) {
        const BackgroundLayout& layout = FindBackgroundLayout(name);
        const Frame picture = Paint(layout.width, layout.height, draw);
        for (const ArtLabel& label : layout.labels) {
            const ArtBox box = LabelBox(label);
            // Ink fills a good share of a bold label's box.
            EXPECT_GT(InkInside(picture, layout.width, box), int(box.w * box.h * 0.15))
                << name << " \"" << label.text << "\"";
        }
    }
}

// The layouts as they were before the labels were placed: the checker must
// find what a user saw.
TEST(LabelLayout, OverlappingAndMisplacedLabelsAreFound)
{
    BackgroundLayout pk4 = FindBackgroundLayout("pk4.png");
    for (ArtLabel& label : pk4.labels) {
        if (label.text == "OUTPUT") {
            label.x = 347.0;
            label.y = 146.0;
        }
        if (label.text == "BLEND") {
            label.x = 344.0;
            label.y = 129.0;
        }
    }
    const std::string pk4Faults = Join(CheckLabels(pk4));
    // OUTPUT was printed half under the blend knob and nearer it than its
    // own knob: read as the blend knob's name.
    EXPECT_NE(pk4Faults.find("\"OUTPUT\" lies under blend"), std::string::npos) << pk4Faults;
    EXPECT_NE(pk4Faults.find("\"OUTPUT\" sits nearer blend than output"), std::string::npos) << pk4Faults;

    BackgroundLayout nb7 = FindBackgroundLayout("nb7.background.440x136");
    const ArtControl* meter = nullptr;
    for (const ArtControl& control : nb7.controls)
        if (control.name == "OUT")
            meter = &control;
    ASSERT_NE(meter, nullptr);
    for (ArtLabel& label : nb7.labels)
        if (label.names == "OUT" && label.text != "OUT")
            label.x = meter->box.x - 8.0;  // the scale on the meter's left
    const std::string nb7Faults = Join(CheckLabels(nb7));
    EXPECT_NE(nb7Faults.find("\"+20\" runs into \"30\""), std::string::npos) << nb7Faults;

    BackgroundLayout strays = pk4;
    strays.labels = {{"FAR", 470.0, 290.0, 8.0, c_label, "compress"}, {"GONE", 10.0, 10.0, 8.0, c_label, "nothing"},
                     {"EDGE", 2.0, 150.0, 8.0, c_label, ""}};
    const std::string strayFaults = Join(CheckLabels(strays));
    EXPECT_NE(strayFaults.find("\"FAR\" sits nearer"), std::string::npos) << strayFaults;
    EXPECT_NE(strayFaults.find("\"GONE\" names nothing"), std::string::npos) << strayFaults;
    EXPECT_NE(strayFaults.find("\"EDGE\" leaves the picture"), std::string::npos) << strayFaults;
}

} // namespace
