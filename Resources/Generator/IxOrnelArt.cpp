// The sibilance reducer's editor art (451 x 313, or 394 tall, editor).
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

// The background lies 15 pixels right of the editor's left edge: every
// control's place here is the editor's less 15 across. The title band ends
// above the reduction fader, which reaches up to y 19.
BackgroundLayout IxOrnelLayout()
{
    BackgroundLayout layout;
    layout.name = "ix.background.421x400";
    layout.width = 421;
    layout.height = 400;
    layout.band = 18;
    layout.controls = {
        {"reduction", {33, 19, 51, 235}},      {"frequency", {147, 185, 43, 43}},
        {"dry/wet", {325, 185, 43, 43}},       {"band split", {226, 257, 69, 26}},
        {"listen", {234, 170, 52, 27}},        {"listen mode", {232, 197, 57, 25}},
        {"output strip", {125, 41, 252, 10}},  {"reduction strip", {125, 101, 252, 10}},
        {"expand bar", {0, 292, 421, 21}},     {"response", {40, 318, 60, 48}},
        {"speed", {134, 340, 72, 26}},         {"re-ess", {238, 318, 47, 48}},
        {"output", {312, 340, 73, 26}},
    };
    layout.labels = {
        {"SIBILANCE REDUCER", 210.5, 9.0, 11.0, c_label, ""},
        {"REDUCTION", 58, 262, 9.0, c_dimLabel, "reduction"},
        {"OUTPUT", 251, 34, c_smallLabel, c_dimLabel, "output strip"},
        {"REDUCTION", 251, 94, c_smallLabel, c_dimLabel, "reduction strip"},
        {"FREQUENCY", 168.5, 238, 9.0, c_dimLabel, "frequency"},
        {"DRY/WET", 346.5, 238, 9.0, c_dimLabel, "dry/wet"},
        {"RESPONSE", 70, 373, c_smallLabel, c_dimLabel, "response"},
        {"SPEED", 170, 373, c_smallLabel, c_dimLabel, "speed"},
        {"RE-ESS", 261.5, 373, c_smallLabel, c_dimLabel, "re-ess"},
        {"OUTPUT", 348.5, 373, c_smallLabel, c_dimLabel, "output"},
    };
    return layout;
}

void AddIxOrnelArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyLabelledPanel(IxOrnelLayout(), false), 900, false));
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
    // The speed fader shows its frames reversed (the most speed at the left):
    // its fill runs from the right, so that it grows with the speed.
    io_strips.push_back(NumberedStrip(LegacyFader("ix.speed.72x26", 72, 26, 72, true), 917, false));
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
