// The tape delay's editor art (463 x 435 editor): every strip its layout
// names, stored as the numbered resources the layout gives.
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

// The background lies 40 pixels right of the editor's left edge: every
// control's place here is the editor's less 40 across. Each label sits
// below (or, for the display of the tempo or the delay time and the note
// values, above) what it
// names.
BackgroundLayout TapeDelayBackgroundLayout()
{
    BackgroundLayout layout;
    // AddTapeDelayArt looks the layout up by this name and gives the strip the same name and size,
    // so they must change together.
    layout.name = "wq9.background.383x435";
    layout.width = 383;
    layout.height = 435;
    layout.band = 24;
    // Boxes are x, y, width, height. Where a control has a strip of its own, the box's size is the
    // strip's: "note" is 251 x 33, as is wq9.notevalue.
    layout.controls = {
        {"display", {49, 36, 117, 33}},     {"unit", {173, 47, 20, 20}},       {"locked", {177, 36, 16, 8}},
        {"tap", {218, 53, 65, 31}},         {"session", {288, 54, 68, 31}},   {"note", {32, 88, 251, 33}},
        {"dot", {288, 88, 66, 33}},         {"delay", {30, 130, 325, 24}},    {"input", {30, 196, 100, 81}},
        {"blend", {144, 196, 101, 81}},     {"output", {259, 196, 101, 81}},  {"tone", {62, 311, 72, 89}},
        {"feedback", {145, 318, 99, 83}},   {"mode", {255, 311, 73, 89}},     {"in meter", {28, 287, 21, 110}},
        {"out meter", {335, 287, 21, 110}},
    };
    // A label's x is the middle of its control: DELAY TIME is at 30 + 325 / 2 = 192.5, INPUT at 30
    // + 100 / 2 = 80. NOTE VALUE is the exception, at 80 while its row's middle is 157.5. Moving a
    // control means moving its label by hand.
    layout.labels = {
        {"KELVOY  WQ9  TAPE DELAY", 191.5, 13.0, 11.0, c_label, ""},
        {"TEMPO / TIME", 107.5, 30.0, c_smallLabel, c_dimLabel, "display"},
        {"NOTE VALUE", 80.0, 80.0, c_smallLabel, c_dimLabel, "note"},
        {"DELAY TIME", 192.5, 162.0, c_smallLabel, c_label, "delay"},
        {"INPUT", 80.0, 285.0, c_smallLabel, c_label, "input"},
        {"BLEND", 194.5, 285.0, c_smallLabel, c_label, "blend"},
        {"OUTPUT", 309.5, 285.0, c_smallLabel, c_label, "output"},
        {"TONE", 98.0, 410.0, c_smallLabel, c_label, "tone"},
        {"FEEDBACK", 194.5, 411.0, c_smallLabel, c_label, "feedback"},
        {"MODE", 291.5, 410.0, c_smallLabel, c_label, "mode"},
        {"IN", 38.5, 406.0, c_smallLabel, c_dimLabel, "in meter"},
        {"OUT", 345.5, 406.0, c_smallLabel, c_dimLabel, "out meter"},
    };
    return layout;
}

// In each call the name's size repeats the width and height passed after it, and the last two
// arguments of NumberedStrip are the layout's resource number and key flag. A changed number or
// flag no longer agrees with what the layout reads.
void AddTapeDelayArt(std::vector<FilmstripArt>& io_strips)
{
    FilmstripArt background = LegacyPicture("wq9.background.383x435", 383, 435, [](cairo_t* cr) {
        const BackgroundLayout& layout = FindBackgroundLayout("wq9.background.383x435");
        // Painted from back to front: the panel covers everything, the band lies on it and the
        // labels come last, or the fills would hide them.
        FillAll(cr, c_panel);
        cairo_rectangle(cr, 0, 0, layout.width, layout.band);
        SetColour(cr, c_panelLight);
        cairo_fill(cr);
        DrawLabels(cr, layout);
    });
    background.useKeyAsFirstFrame = true;
    io_strips.push_back(NumberedStrip(background, 545, true));
    io_strips.push_back(NumberedStrip(LegacyTapButton("wq9.tap.65x31", 65, 31, 8, "TAP"), 506, true));
    io_strips.push_back(NumberedStrip(LegacyIndicator("wq9.session.68x31", 68, 31, {"FREE", "SESSION"}), 507, true));
    io_strips.push_back(NumberedStrip(LegacyIndicator("wq9.locked.16x8", 16, 8, {"", "L"}), 530, true));
    // Zone 0 is the first 39 pixels, the other six are 35 each: x = 100 lies in zone 2 (74 to
    // 108), "1/16". The last zone ends at 39 + 6 * 35 = 249, inside the strip's 251.
    io_strips.push_back(NumberedStrip(LegacyZones("wq9.notevalue.251x33", 251, 33, 39, 35,
                                             {"FREE", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1"}),
                                 512, false));
    // Step 0: neither; 1 dotted (left of 33 pixels); 2 triplet.
    io_strips.push_back(NumberedStrip(LegacyZones("wq9.dt.66x33", 66, 33, 33, 29, {"DOT", "TRI"}, true), 543, true));
    // 81 frames make 80 intervals from minimum to maximum, so frame 40 is the exact middle.
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.input.100x81", 100, 81, 81), 501, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.blend.101x81", 101, 81, 81), 502, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.output.101x81", 101, 81, 81), 505, false));
    // The locked and the plain fader have the same size and frame count, and are told apart by
    // name and resource number. Both light the slot from its left end to the cap, as i_fillFromEnd
    // is left false.
    io_strips.push_back(NumberedStrip(LegacyFader("wq9.delaytime_locked.325x24", 325, 24, 256), 542, false));
    io_strips.push_back(NumberedStrip(LegacyFader("wq9.delaytime.325x24", 325, 24, 256), 504, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.feedback.99x83", 99, 83, 81), 503, false));
    // Caption order is frame order: frame 0 shows NORMAL, frame 2 BRIGHT. Reordering the captions
    // would make the switch show the wrong name for a step.
    io_strips.push_back(NumberedStrip(LegacyToggle("wq9.tone.72x89", 72, 89, {"NORMAL", "DARK", "BRIGHT"}), 508, false));
    io_strips.push_back(NumberedStrip(LegacyToggle("wq9.mode.73x89", 73, 89, {"VINTAGE", "RETRO", "MODERN"}), 509, false));
    // Each digit place has its own resource, and the second is 20 pixels wide where the others are
    // 21. Digit 7 is frame 8, since frame 0 is dark.
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led1.21x33", 21, 33), 514, true));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led2.20x33", 20, 33), 515, true));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led3.21x33", 21, 33), 516, true));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led4.21x33", 21, 33), 517, true));
    io_strips.push_back(NumberedStrip(LegacyPoint("wq9.decimal1.5x5", 5, 5), 518, true));
    io_strips.push_back(NumberedStrip(LegacyPoint("wq9.decimal2.5x5", 5, 5), 519, true));
    io_strips.push_back(NumberedStrip(LegacyPoint("wq9.decimal3.5x5", 5, 5), 520, true));
    io_strips.push_back(NumberedStrip(LegacyIndicator("wq9.ms_bpm.20x20", 20, 20, {"BPM", "ms", "s"}), 513, false));
    // Nine frames give eight lamps, as frame 0 lights none.
    io_strips.push_back(NumberedStrip(LegacyLadder("wq9.led_in.21x110", 21, 110, 9), 510, true));
    io_strips.push_back(NumberedStrip(LegacyLadder("wq9.led_out.21x110", 21, 110, 9), 511, true));
}

} // namespace resgen
