#include "Resources/Generator/EditorBackgrounds.h"

#include <iterator>
#include <stdexcept>

namespace resgen {

namespace {

void DrawPanelFrame(cairo_t* cr, int w, int h)
{
    FillAll(cr, c_panel);
    cairo_set_line_width(cr, 2.0);
    SetColour(cr, c_panelLight);
    cairo_rectangle(cr, 2, 2, w - 4, h - 4);
    cairo_stroke(cr);
}

ArtLabel Title(const std::string& i_text, double i_x)
{
    return ArtLabel{i_text, i_x, 16.0, 11.0, c_label, ""};
}

// The equaliser: three knobs, each with its name below, its ends and its
// centre; the output meter with its scale to the right of it, clear of the
// treble knob's "+20".
BackgroundLayout Nb7Layout()
{
    BackgroundLayout layout;
    layout.name = "nb7.background.440x136";
    layout.width = 440;
    layout.height = 136;
    layout.labels.push_back(Title("KELVOY  nb7  EQ", 202.0));
    const char* const names[3] = {"BASS", "MID", "TREBLE"};
    const ArtBox knobs[3] = {{43, 40, 80, 65}, {163, 40, 79, 65}, {282, 40, 81, 65}};
    for (int i = 0; i < 3; ++i) {
        const ArtBox& k = knobs[i];
        const std::string name = names[i];
        layout.controls.push_back(ArtControl{name, k});
        const double centre = k.x + k.w / 2;
        layout.labels.push_back(ArtLabel{name, centre, 121.0, 10.0, c_label, name});
        layout.labels.push_back(ArtLabel{"-20", k.x + 8.0, k.Bottom() + 5.0, c_smallLabel, c_dimLabel, name});
        layout.labels.push_back(ArtLabel{"+20", k.Right() - 8.0, k.Bottom() + 5.0, c_smallLabel, c_dimLabel, name});
        layout.labels.push_back(ArtLabel{"0", centre, k.y - 5.0, c_smallLabel, c_dimLabel, name});
    }
    // One scale label per segment of the meter strip, level with it.
    const ArtBox meter{375, 17, 24, 98};
    layout.controls.push_back(ArtControl{"OUT", meter});
    const double ticks[] = {-30, -20, -10, -7, -5, -3, -1};
    const int count = int(std::size(ticks));
    const double pitch = (meter.h - 6.0 + 2.0) / double(count);
    for (int i = 0; i < count; ++i) {
        const double centre = meter.Bottom() - 3.0 - i * pitch - (pitch - 2.0) / 2.0;
        layout.labels.push_back(
            ArtLabel{std::to_string(int(-ticks[i])), meter.Right() + 9.0, centre, c_smallLabel, c_dimLabel, "OUT"});
    }
    layout.labels.push_back(ArtLabel{"OUT", meter.x + meter.w / 2, 124.0, c_smallLabel, c_label, "OUT"});
    return layout;
}

// The compressor: the controls' pictures where the editor puts them; the
// attack and release selectors and the limit switch carry their own
// captions. BLEND sits to the right of its small knob, OUTPUT over the
// left of its large one, so neither reads as the other's.
BackgroundLayout Pk4Layout()
{
    BackgroundLayout layout;
    layout.name = "pk4.png";
    layout.width = 481;
    layout.height = 300;
    layout.controls = {
        {"compress", {80, 156, 117, 106}}, {"side chain", {74, 265, 36, 20}}, {"output", {288, 154, 118, 106}},
        {"listen", {373, 265, 36, 19}},    {"attack", {75, 35, 92, 82}},      {"release", {315, 35, 97, 77}},
        {"limit", {69, 108, 48, 43}},      {"blend", {366, 114, 48, 36}},     {"needle", {191, 50, 102, 41}},
        {"left meter", {212, 134, 29, 149}}, {"right meter", {241, 134, 29, 150}},
    };
    layout.labels = {
        Title("KELVOY  PK4  COMPRESSOR", 240.0),
        {"COMPRESS", 160.0, 147.0, 9.0, c_label, "compress"},
        {"OUTPUT", 322.0, 147.0, 9.0, c_label, "output"},
        {"BLEND", 441.0, 132.0, c_smallLabel, c_label, "blend"},
        {"SIDECHAIN", 142.0, 275.0, c_smallLabel, c_dimLabel, "side chain"},
        {"LISTEN", 347.0, 275.0, c_smallLabel, c_dimLabel, "listen"},
        {"GAIN REDUCTION", 242.0, 99.0, c_smallLabel, c_dimLabel, "needle"},
        {"L", 226.5, 291.0, c_smallLabel, c_dimLabel, "left meter"},
        {"R", 255.5, 291.0, c_smallLabel, c_dimLabel, "right meter"},
    };
    return layout;
}

} // namespace

const std::vector<BackgroundLayout>& BackgroundLayouts()
{
    static const std::vector<BackgroundLayout> layouts = {Nb7Layout(),      Pk4Layout(),
                                                          MaximizerLayout(), TapeDelayBackgroundLayout(),
                                                          DistortionLayout(), TapeToneLayout(),
                                                          IxOrnelLayout(),    LegacyProbeLayout()};
    return layouts;
}

const BackgroundLayout& FindBackgroundLayout(const std::string& i_name)
{
    for (const BackgroundLayout& layout : BackgroundLayouts())
        if (layout.name == i_name)
            return layout;
    throw std::runtime_error("no label layout for " + i_name);
}

void DrawNb7Background(cairo_t* cr)
{
    const BackgroundLayout& layout = FindBackgroundLayout("nb7.background.440x136");
    DrawPanelFrame(cr, layout.width, layout.height);
    DrawLabels(cr, layout);
}

void DrawPk4Panel(cairo_t* cr)
{
    const BackgroundLayout& layout = FindBackgroundLayout("pk4.png");
    DrawPanelFrame(cr, layout.width, layout.height);
    DrawLabels(cr, layout);
    // A bezel around the needle's face.
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.07);
    cairo_rectangle(cr, 189, 48, 106, 45);
    cairo_fill(cr);
}

} // namespace resgen
