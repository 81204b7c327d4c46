// The mastering limiter's editor art (538 x 166 editor). Its meters are
// drawn by the meter views themselves.
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

void AddMaximizerArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyPanel("jq.background.538x166", 538, 166, false, "MASTERING LIMITER",
                                                  {{"THRESHOLD", 76, 50}, {"MAX OUTPUT", 474, 52},
                                                   {"IN", 180, 158, 7}, {"GR", 226, 30, 7}, {"OUT", 273, 158, 7},
                                                   {"MODE", 387, 31, 7}, {"RELEASE", 391, 93, 7}}),
                                      700, false));
    // Threshold and maximum output: logarithmic controls of 242 steps.
    io_strips.push_back(NumberedStrip(LegacyKnob("jq.threshold.69x63", 69, 63, 121), 701, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("jq.ceiling.68x59", 68, 59, 121), 702, false));
    io_strips.push_back(
        NumberedStrip(LegacyToggle("jq.mode.45x43", 45, 43, {"LOUD", "MELLOW", "SMOOTH", "VIBRANT"}), 731, true));
    io_strips.push_back(
        NumberedStrip(LegacyToggle("jq.release.52x47", 52, 47, {"NORMAL", "FAST", "MEDIUM", "SLOW"}), 736, true));
}

} // namespace resgen
