// The tape delay's editor art (463 x 435 editor): every strip its layout
// names, stored as the numbered resources the layout gives.
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

void AddTapeDelayArt(std::vector<FilmstripArt>& io_strips)
{
    // The background lies 40 pixels right of the editor's left edge.
    io_strips.push_back(NumberedStrip(LegacyPanel("wq9.background.383x435", 383, 435, true, "TAPE DELAY",
                                             {{"TEMPO", 90, 30, 8},
                                              {"NOTE VALUE", 157, 84, 8},
                                              {"DELAY TIME", 192, 126, 8},
                                              {"INPUT", 80, 190, 8},
                                              {"BLEND", 194, 190, 8},
                                              {"OUTPUT", 309, 190, 8},
                                              {"TONE", 98, 305, 8},
                                              {"FEEDBACK", 194, 312, 8},
                                              {"MODE", 291, 305, 8},
                                              {"IN", 38, 408, 7},
                                              {"OUT", 345, 408, 7}}),
                                 545, true));
    io_strips.push_back(NumberedStrip(LegacyTapButton("wq9.tap.65x31", 65, 31, 8, "TAP"), 506, true));
    io_strips.push_back(NumberedStrip(LegacyIndicator("wq9.session.68x31", 68, 31, {"FREE", "SESSION"}), 507, true));
    io_strips.push_back(NumberedStrip(LegacyIndicator("wq9.locked.16x8", 16, 8, {"", "L"}), 530, true));
    io_strips.push_back(NumberedStrip(LegacyZones("wq9.notevalue.251x33", 251, 33, 39, 35,
                                             {"FREE", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1"}),
                                 512, false));
    // Step 0: neither; 1 dotted (left of 33 pixels); 2 triplet.
    io_strips.push_back(NumberedStrip(LegacyZones("wq9.dt.66x33", 66, 33, 33, 29, {"DOT", "TRI"}, true), 543, true));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.input.100x81", 100, 81, 81), 501, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.blend.101x81", 101, 81, 81), 502, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.output.101x81", 101, 81, 81), 505, false));
    io_strips.push_back(NumberedStrip(LegacyFader("wq9.delaytime_locked.325x24", 325, 24, 256), 542, false));
    io_strips.push_back(NumberedStrip(LegacyFader("wq9.delaytime.325x24", 325, 24, 256), 504, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("wq9.feedback.99x83", 99, 83, 81), 503, false));
    io_strips.push_back(NumberedStrip(LegacyToggle("wq9.tone.72x89", 72, 89, {"NORMAL", "DARK", "BRIGHT"}), 508, false));
    io_strips.push_back(NumberedStrip(LegacyToggle("wq9.mode.73x89", 73, 89, {"VINTAGE", "RETRO", "MODERN"}), 509, false));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led1.21x33", 21, 33), 514, true));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led2.20x33", 20, 33), 515, true));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led3.21x33", 21, 33), 516, true));
    io_strips.push_back(NumberedStrip(LegacyDigit("wq9.led4.21x33", 21, 33), 517, true));
    io_strips.push_back(NumberedStrip(LegacyPoint("wq9.decimal1.5x5", 5, 5), 518, true));
    io_strips.push_back(NumberedStrip(LegacyPoint("wq9.decimal2.5x5", 5, 5), 519, true));
    io_strips.push_back(NumberedStrip(LegacyPoint("wq9.decimal3.5x5", 5, 5), 520, true));
    io_strips.push_back(NumberedStrip(LegacyIndicator("wq9.ms_bpm.20x20", 20, 20, {"BPM", "ms", "s"}), 513, false));
    io_strips.push_back(NumberedStrip(LegacyLadder("wq9.led_in.21x110", 21, 110, 9), 510, true));
    io_strips.push_back(NumberedStrip(LegacyLadder("wq9.led_out.21x110", 21, 110, 9), 511, true));
}

} // namespace resgen
