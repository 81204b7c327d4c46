// The legacy probe's editor art (a test product): 320 x 120 panel, a
// 32-frame gain knob, a three-position mode switch (also resource 1001),
// three mode zones and a mode push button.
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
}

} // namespace

void AddLegacyProbeArt(std::vector<FilmstripArt>& io_strips)
{
    io_strips.push_back(LegacyPicture("lprobe.background.320x120", 320, 120, DrawProbePanel));
    io_strips.push_back(LegacyKnob("lprobe.knob.64x64", 64, 64, 32));
    FilmstripArt toggle = LegacyToggle("lprobe.toggle.40x48", 40, 48, {"PASS", "INV", "MUTE"});
    toggle.resourceID = 1001;
    io_strips.push_back(toggle);
    io_strips.push_back(LegacyZones("lprobe.zones.90x30", 90, 30, 30, 30, {"PASS", "INV", "MUTE"}));
    io_strips.push_back(LegacyPushButton("lprobe.push.40x30", 40, 30, {"PASS", "INV", "MUTE"}));
}

} // namespace resgen
