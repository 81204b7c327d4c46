// The distortion pedal's editor art (410 x 306 editor).
#include <cmath>

#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

namespace {

constexpr double c_pi = 3.14159265358979323846;

// The lower third carries no control (the feedback suppression has no
// view): a pedal's face there, a plate with the pedal's name and maker
// either side of a footswitch.
constexpr ArtBox c_plate{24, 200, 362, 94};
constexpr double c_switchX = 205, c_switchY = 247, c_switchRadius = 26;

void DrawPedalFace(cairo_t* cr)
{
    // The plate, sunk a little into the panel.
    RoundedRect(cr, c_plate.x, c_plate.y, c_plate.w, c_plate.h, 8.0);
    cairo_set_source_rgb(cr, 0.13, 0.14, 0.16);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, c_panelLight);
    cairo_stroke(cr);
    // The footswitch: a hex nut around a domed metal button.
    cairo_new_path(cr);
    for (int k = 0; k < 6; ++k) {
        const double a = c_pi / 6.0 + k * c_pi / 3.0;
        cairo_line_to(cr, c_switchX + c_switchRadius * std::cos(a), c_switchY + c_switchRadius * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.46, 0.47, 0.50);
    cairo_fill(cr);
    cairo_pattern_t* dome = cairo_pattern_create_radial(c_switchX - 5, c_switchY - 6, 2, c_switchX, c_switchY, 17);
    cairo_pattern_add_color_stop_rgb(dome, 0.0, 0.93, 0.93, 0.95);
    cairo_pattern_add_color_stop_rgb(dome, 1.0, 0.38, 0.39, 0.42);
    cairo_set_source(cr, dome);
    cairo_arc(cr, c_switchX, c_switchY, 17, 0, 2 * c_pi);
    cairo_fill(cr);
    cairo_pattern_destroy(dome);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
    cairo_arc(cr, c_switchX, c_switchY, 17, 0, 2 * c_pi);
    cairo_stroke(cr);
}

} // namespace

// The captions beside the views the editor places (its layout's points and
// sizes), with the title in the panel's bar and the pedal's name on its
// face below.
BackgroundLayout DistortionLayout()
{
    BackgroundLayout layout;
    layout.name = "dp.background.410x306";
    layout.width = 410;
    layout.height = 306;
    layout.band = 22;
    layout.controls = {{"drive", {68, 64, 58, 53}},
                       {"filter", {174, 64, 61, 56}},
                       {"level", {281, 64, 62, 56}},
                       {"level display", {108, 149, 194, 39}}};
    const ArtBox footswitch{c_switchX - c_switchRadius, c_switchY - c_switchRadius, 2 * c_switchRadius,
                            2 * c_switchRadius};
    layout.faces = {{"the pedal plate", c_plate}, {"the footswitch", footswitch}};
    layout.labels = {{"DISTORTION PEDAL", 205, 11, 11, c_label, ""},
                     {"DRIVE", 97, 56, 9, c_dimLabel, "drive"},
                     {"FILTER", 204, 56, 9, c_dimLabel, "filter"},
                     {"LEVEL", 312, 56, 9, c_dimLabel, "level"},
                     {"OUTPUT LEVEL", 205, 142, c_smallLabel, c_dimLabel, "level display"},
                     {"QHZ", 100, 240, 24, c_accent, ""},
                     {"DISTORTION", 100, 264, 9, c_dimLabel, ""},
                     {"KELVOY", 310, 247, 12, c_label, ""}};
    return layout;
}

void AddDistortionArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(NumberedStrip(LegacyLabelledPanel(DistortionLayout(), false, DrawPedalFace), 600, false));
    // Drive, filter and level run from 1 to 11.
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.drive.58x53", 58, 53, 101), 601, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.filter.61x56", 61, 56, 101), 602, false));
    io_strips.push_back(NumberedStrip(LegacyKnob("dp.level.62x56", 62, 56, 101), 603, false));
    // The level display's ten frames, 0 below -40 dB to 9 at -1 dB and up.
    io_strips.push_back(NumberedStrip(LegacyLadder("dp.leveldisplay.194x39", 194, 39, 10), 610, true));
}

} // namespace resgen
