// Where the generated backgrounds print their labels: each label is drawn
// where its layout says, no two labels touch, none lies under a control's
// picture, and each sits nearer its own control than any other.
#include "Resources/Generator/EditorBackgrounds.h"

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
