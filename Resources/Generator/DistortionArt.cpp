// The distortion pedal's editor art (410 x 306 editor).
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

void AddDistortionArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyPanel("dp.background.410x306", 410, 306, false, "DISTORTION PEDAL",
                                                  {{"DRIVE", 97, 56}, {"FILTER", 204, 56}, {"LEVEL", 312, 56},
                                                   {"OUTPUT LEVEL", 205, 142, 8}}),
                                      600, false));
    // Drive, filter and level run from 1 to 11.
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.drive.58x53", 58, 53, 101), 601, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.filter.61x56", 61, 56, 101), 602, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.level.62x56", 62, 56, 101), 603, false));
    // The level display's ten frames, 0 below -40 dB to 9 at -1 dB and up.
    io_strips.push_back(NumberedStrip(LegacyLadder("dp.leveldisplay.194x39", 194, 39, 10), 610, true));
}

} // namespace resgen
