// The legacy probe's editor art (a test product): 320 x 180 panel, a
// 32-frame gain knob, a three-position mode switch (also resource 1001),
// three mode zones, a mode push button, an output needle meter's face, the
// gain display's digits and points and a tap button.
#include <cmath>

#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

namespace {

constexpr ArtBox c_resetStrip{21.5, 97.5, 61.0, 13.0};

void DrawProbePanel(cairo_t* cr)
{
    FillAll(cr, c_panel);
    // The reset strip under the knob.
    RoundedRect(cr, c_resetStrip.x, c_resetStrip.y, c_resetStrip.w, c_resetStrip.h, 3.0);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
    cairo_fill(cr);
    DrawLabels(cr, FindBackgroundLayout("lprobe.background.320x180"));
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

// The upper row: gain knob, mode switch, mode zones, mode push button, each
// named above; the reset strip under the knob carries its own caption. The
// lower row: output needle, gain display, tap button.
BackgroundLayout LegacyProbeLayout()
{
    BackgroundLayout layout;
    layout.name = "lprobe.background.320x180";
    layout.width = 320;
    layout.height = 180;
    layout.controls = {{"gain", {20, 28, 64, 64}},       {"switch", {104, 36, 40, 48}},
                       {"zones", {160, 40, 90, 30}},     {"push", {264, 40, 40, 30}},
                       {"needle", {20, 124, 100, 50}},   {"display", {140, 140, 79, 26}},
                       {"tap", {240, 140, 60, 26}}};
    layout.faces = {{"the reset strip", c_resetStrip}};
    layout.labels = {{"LEGACY PROBE", 160.0, 12.0, 10.0, c_label, ""},
                     {"GAIN", 52.0, 22.5, c_smallLabel, c_dimLabel, "gain"},
                     {"MODE", 124.0, 30.0, c_smallLabel, c_dimLabel, "switch"},
                     {"MODE", 205.0, 34.0, c_smallLabel, c_dimLabel, "zones"},
                     {"STEP", 284.0, 34.0, c_smallLabel, c_dimLabel, "push"},
                     {"RESET", 52.0, 104.0, c_smallLabel, c_dimLabel, ""},
                     {"GAIN", 179.5, 133.0, c_smallLabel, c_dimLabel, "display"},
                     {"TEMPO", 270.0, 133.0, c_smallLabel, c_dimLabel, "tap"}};
    return layout;
}

void AddLegacyProbeArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(LegacyPicture("lprobe.background.320x180", 320, 180, DrawProbePanel));
    io_strips.push_back(LegacyKnob("lprobe.knob.64x64", 64, 64, 32));
    FilmstripArt toggle = LegacyToggle("lprobe.toggle.40x48", 40, 48, {"PASS", "INV", "MUTE"});
    toggle.resourceID = 1001;
    io_strips.push_back(toggle);
    // The zones name each mode by the gain it applies: too narrow for words.
    io_strips.push_back(LegacyZones("lprobe.zones.90x30", 90, 30, 30, 30, {"x1", "x-1", "x0"}));
    io_strips.push_back(LegacyPushButton("lprobe.push.40x30", 40, 30, {"PASS", "INV", "MUTE"}));
    io_strips.push_back(LegacyPicture("lprobe.needle.100x50", 100, 50, [](cairo_t* cr) { DrawNeedleFace(cr, 100, 50); }));
    io_strips.push_back(LegacyDigit("lprobe.digit.16x26", 16, 26));
    io_strips.push_back(LegacyPoint("lprobe.point.5x26", 5, 26));
    io_strips.push_back(LegacyTapButton("lprobe.tap.60x26", 60, 26, 8, "TAP"));
}

} // namespace resgen
