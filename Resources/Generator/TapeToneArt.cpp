// The tape saturation's editor art (410 x 132 editor).
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

// The captions beside the views the editor places (its layout's points and
// sizes), with the title in the panel's bar.
BackgroundLayout TapeToneLayout()
{
    BackgroundLayout layout;
    layout.name = "satr.background.410x132";
    layout.width = 410;
    layout.height = 132;
    // A narrow title band, so that the colour switch's name fits between it
    // and the switch.
    layout.band = 16;
    layout.controls = {{"drive", {48, 38, 80, 65}},
                       {"colour", {160, 28, 94, 30}},
                       {"trim", {285, 38, 81, 65}},
                       {"level display", {160, 59, 90, 14}}};
    layout.labels = {{"TAPE SATURATION", 205, 8, 10, c_label, ""},
                     {"DRIVE", 88, 32, 9, c_dimLabel, "drive"},
                     {"COLOUR", 207, 22, c_smallLabel, c_dimLabel, "colour"},
                     {"TRIM", 325, 32, 9, c_dimLabel, "trim"},
                     {"LEVEL", 205, 81, c_smallLabel, c_dimLabel, "level display"}};
    return layout;
}

void AddTapeToneArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyLabelledPanel(TapeToneLayout(), false), 800, false));
    // Drive 1 to 10 in steps of 0.2, trim -21 to 0 dB in steps of 0.5.
    io_strips.push_back(NumberedStrip(LegacyKnob("satr.drive.80x65", 80, 65, 46), 801, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("satr.trim.81x65", 81, 65, 43), 802, false));
    // The colour zones are 31 pixels wide: their names in three letters, to
    // read at the small labels' size with a margin inside each zone.
    io_strips.push_back(NumberedStrip(LegacyZones("satr.colour.94x30", 94, 30, 31, 31, {"NRM", "MED", "BRT"}),
                                      838, true));
    // The level display's eight frames, 0 below -30 dB to 7 at -1 dB and up.
    io_strips.push_back(NumberedStrip(LegacyLadder("satr.leveldisplay.90x14", 90, 14, 8), 830, true));
}

} // namespace resgen
