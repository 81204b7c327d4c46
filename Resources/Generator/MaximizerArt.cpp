// The mastering limiter's editor art (538 x 166 editor): its background with
// the captions laid out beside the views the editor places on it, its two
// knobs and its two switches. The meters and the readout draw themselves.
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

namespace {

constexpr int c_width = 538;
constexpr int c_height = 166;

// A level meter's scale caption, level with its line (-40 dB at the bottom).
double MeterLine(double i_db)
{
    return 43.0 + 105.0 * i_db / -40.0;
}

} // namespace

BackgroundLayout MaximizerLayout()
{
    BackgroundLayout layout;
    layout.name = "jq.background.538x166";
    layout.width = c_width;
    layout.height = c_height;
    layout.band = 22;
    layout.controls = {
        {"threshold", {42, 59, 69, 63}}, {"max output", {440, 62, 68, 59}}, {"mode", {365, 37, 45, 43}},
        {"release", {365, 98, 52, 47}},  {"in left", {164, 43, 7, 105}},    {"in right", {189, 43, 7, 105}},
        {"out left", {257, 43, 7, 105}}, {"out right", {282, 43, 7, 105}},  {"gr", {216, 45, 7, 86}},
        {"readout", {207, 137, 40, 16}},
    };
    layout.labels = {
        {"MASTERING LIMITER", c_width / 2.0, 11.0, 11.0, c_label, ""},
        {"THRESHOLD", 76.5, 50.0, 9.0, c_dimLabel, "threshold"},
        {"MAX OUTPUT", 474.0, 53.0, 9.0, c_dimLabel, "max output"},
        {"MODE", 387.5, 30.0, c_smallLabel, c_dimLabel, "mode"},
        {"RELEASE", 391.0, 91.0, c_smallLabel, c_dimLabel, "release"},
        {"IN", 180.0, 158.0, c_smallLabel, c_dimLabel, ""},
        {"OUT", 273.0, 158.0, c_smallLabel, c_dimLabel, ""},
        {"GR", 219.5, 38.0, c_smallLabel, c_dimLabel, "gr"},
    };
    // dB scales outside the level meters: left of the inputs, right of the
    // outputs.
    for (const int db : {0, -10, -20, -30}) {
        const std::string text = std::to_string(db);
        layout.labels.push_back({text, 154.0, MeterLine(db), c_smallLabel, c_dimLabel, "in left"});
        layout.labels.push_back({text, 298.0, MeterLine(db), c_smallLabel, c_dimLabel, "out right"});
    }
    return layout;
}

void AddMaximizerArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyLabelledPanel(MaximizerLayout(), false), 700, false));
    // Threshold and maximum output: logarithmic controls of 242 steps.
    io_strips.push_back(NumberedStrip(LegacyKnob("jq.threshold.69x63", 69, 63, 121), 701, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("jq.ceiling.68x59", 68, 59, 121), 702, false));
    io_strips.push_back(
        NumberedStrip(LegacyToggle("jq.mode.45x43", 45, 43, {"LOUD", "MELLOW", "SMOOTH", "VIBRANT"}), 731, true));
    io_strips.push_back(
        NumberedStrip(LegacyToggle("jq.release.52x47", 52, 47, {"NORMAL", "FAST", "MEDIUM", "SLOW"}), 736, true));
}

} // namespace resgen
