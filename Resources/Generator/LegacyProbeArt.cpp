// The legacy probe's editor art (a test product): 320 x 180 panel, a
// 32-frame gain knob, a three-position mode switch (also resource 1001),
// three mode zones, a mode push button, an output needle meter's face, the
// gain display's digits and points and a tap button.
#include <cmath>

#include "Resources/Generator/LegacyArt.h"

namespace resgen {

namespace {

void DrawProbePanel(cairo_t* cr)
{
    FillAll(cr, c_panel);
    CentredText(cr, "LEGACY PROBE", 160.0, 12.0, 10.0, c_label);
    CentredText(cr, "GAIN", 52.0, 24.0, 8.0, c_dimLabel);
    CentredText(cr, "MODE", 124.0, 30.0, 8.0, c_dimLabel);
    CentredText(cr, "MODE", 205.0, 34.0, 8.0, c_dimLabel);
    CentredText(cr, "STEP", 284.0, 34.0, 8.0, c_dimLabel);
    // The reset strip under the knob.
    RoundedRect(cr, 21.5, 97.5, 61.0, 13.0, 3.0);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    cairo_fill(cr);
    CentredText(cr, "RESET", 52.0, 104.0, 7.5, c_dimLabel);
    // The lower row: output meter, gain display, tap button.
    CentredText(cr, "GAIN", 179.5, 131.0, 8.0, c_dimLabel);
    CentredText(cr, "TEMPO", 270.0, 131.0, 8.0, c_dimLabel);
}

// The needle meter's face: a cream dial with a scale from 45 degrees left
// to 45 degrees right of upright around the pivot 22 pixels below the face.
void DrawNeedleFace(cairo_t* cr, int i_w, int i_h)
{
    constexpr double c_pi = 3.14159265358979323846;
    FillAll(cr, Rgb{0.93, 0.90, 0.80});
    const double px = i_w / 2;
    const double py = i_h + 22.0;
    cairo_set_line_width(cr, 1.0);
    for (int tick = 0; tick <= 10; ++tick) {
        const double a = (45.0 - 9.0 * tick) * c_pi / 180.0;
        const double inner = tick % 5 == 0 ? 56.0 : 59.0;
        SetColour(cr, tick >= 8 ? c_red : Rgb{0.15, 0.14, 0.12});
        cairo_move_to(cr, px - inner * std::sin(a), py - inner * std::cos(a));
        cairo_line_to(cr, px - 63.0 * std::sin(a), py - 63.0 * std::cos(a));
        cairo_stroke(cr);
    }
    CentredText(cr, "OUT", px, i_h - 8.0, 7.0, Rgb{0.35, 0.33, 0.30});
}

} // namespace

void AddLegacyProbeArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(LegacyPicture("lprobe.background.320x180", 320, 180, DrawProbePanel));
    io_strips.push_back(LegacyKnob("lprobe.knob.64x64", 64, 64, 32));
    FilmstripArt toggle = LegacyToggle("lprobe.toggle.40x48", 40, 48, {"PASS", "INV", "MUTE"});
    toggle.resourceID = 1001;
    io_strips.push_back(toggle);
    io_strips.push_back(LegacyZones("lprobe.zones.90x30", 90, 30, 30, 30, {"PASS", "INV", "MUTE"}));
    io_strips.push_back(LegacyPushButton("lprobe.push.40x30", 40, 30, {"PASS", "INV", "MUTE"}));
    io_strips.push_back(LegacyPicture("lprobe.needle.100x50", 100, 50, [](cairo_t* cr) { DrawNeedleFace(cr, 100, 50); }));
    io_strips.push_back(LegacyDigit("lprobe.digit.16x26", 16, 26));
    io_strips.push_back(LegacyPoint("lprobe.point.5x26", 5, 26));
    io_strips.push_back(LegacyTapButton("lprobe.tap.60x26", 60, 26, 8, "TAP"));
}

} // namespace resgen
