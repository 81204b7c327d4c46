// The sibilance reducer's editor art (451 x 313, or 394 tall, editor).
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

void AddIxOrnelArt(std::vector<FilmstripArt>& io_strips)
{
    // The background lies 15 pixels right of the editor's left edge.
    io_strips.push_back(NumberedStrip(LegacyPanel("ix.background.421x400", 421, 400, false, "SIBILANCE REDUCER",
                                                  {{"REDUCTION", 58, 262, 8},
                                                   {"OUTPUT", 250, 34, 7},
                                                   {"REDUCTION", 250, 94, 7},
                                                   {"FREQUENCY", 168, 238, 8},
                                                   {"DRY/WET", 346, 238, 8},
                                                   {"RESPONSE", 70, 372, 7},
                                                   {"SPEED", 170, 372, 7},
                                                   {"RE-ESS", 261, 372, 7},
                                                   {"OUTPUT", 349, 372, 7}}),
                                      900, false));
    io_strips.push_back(NumberedStrip(LegacyFader("ix.reduction.51x235", 51, 235, 39), 929, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("ix.frequency.43x43", 43, 43, 100), 930, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("ix.drywet.43x43", 43, 43, 101), 931, false));
    io_strips.push_back(NumberedStrip(LegacyPushButton("ix.bandsplit.69x26", 69, 26, {"SPLIT", "SPLIT"}), 912, true));
    io_strips.push_back(
        NumberedStrip(LegacyPushButton("ix.listen.52x27", 52, 27, {"LISTEN", "AUTO", "LISTEN"}), 913, true));
    io_strips.push_back(NumberedStrip(LegacyZones("ix.listenmode.57x25", 57, 25, 26, 100, {"INV", "FLT"}), 914, false));
    // Level strips: output 0 below -40 dB, 1..6 in 3 dB steps, 7..18 in 2 dB
    // steps; reduction 0 (none) to 19 (about 21 dB).
    io_strips.push_back(NumberedStrip(LegacyLadder("ix.outputmeter.252x10", 252, 10, 19), 949, true));
    io_strips.push_back(NumberedStrip(LegacyLadder("ix.reductionmeter.252x10", 252, 10, 20), 950, true));
    io_strips.push_back(NumberedStrip(LegacyHoverBar("ix.expand.421x21", 421, 21, {"MORE", "LESS"}), 901, true));
    io_strips.push_back(NumberedStrip(LegacyZones("ix.response.60x48", 60, 48, 23, 15, {"X", "V", "D"}), 918, false));
    io_strips.push_back(NumberedStrip(LegacyFader("ix.speed.72x26", 72, 26, 72), 917, false));
    io_strips.push_back(NumberedStrip(LegacyToggle("ix.reess.47x48", 47, 48, {"OFF", "ON"}), 915, true));
    io_strips.push_back(NumberedStrip(LegacyFader("ix.trim.73x26", 73, 26, 73), 916, false));
}

const std::vector<SPictureResource>& PictureResources()
{
    // The sibilance reducer's background as a picture for the background
    // picture view.
    static const std::vector<SPictureResource> pictures = {{"ix.background.421x400", 900}};
    return pictures;
}

} // namespace resgen
