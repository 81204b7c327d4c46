// The distortion pedal's editor art (410 x 306 editor).
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

// The captions beside the views the editor places (its layout's points and
// sizes), with the title in the panel's bar.
BackgroundLayout DistortionLayout()
{
    BackgroundLayout layout;
    layout.name = "dp.background.410x306";
    layout.width = 410;
    layout.height = 306;
    layout.controls = {{"drive", {68, 64, 58, 53}},
                       {"filter", {174, 64, 61, 56}},
                       {"level", {281, 64, 62, 56}},
                       {"level display", {108, 149, 194, 39}}};
    layout.labels = {{"DISTORTION PEDAL", 205, 11, 11, c_label, ""},
                     {"DRIVE", 97, 56, 9, c_dimLabel, "drive"},
                     {"FILTER", 204, 56, 9, c_dimLabel, "filter"},
                     {"LEVEL", 312, 56, 9, c_dimLabel, "level"},
                     {"OUTPUT LEVEL", 205, 142, 8, c_dimLabel, "level display"}};
    return layout;
}

void AddDistortionArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyLabelledPanel(DistortionLayout(), false), 600, false));
    // Drive, filter and level run from 1 to 11.
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.drive.58x53", 58, 53, 101), 601, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.filter.61x56", 61, 56, 101), 602, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.level.62x56", 62, 56, 101), 603, false));
    // The level display's ten frames, 0 below -40 dB to 9 at -1 dB and up.
    io_strips.push_back(NumberedStrip(LegacyLadder("dp.leveldisplay.194x39", 194, 39, 10), 610, true));
}

} // namespace resgen
