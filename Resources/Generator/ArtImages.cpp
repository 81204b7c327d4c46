/*
 * Draws the editor artwork with cairo and writes it out as encoded filmstrips, PNG files and
 * resource files. MakeFilmstrips describes each strip by size, frame count, encoder options and a
 * draw callback; WriteArt runs that callback for the frames and passes the results to the encoder.
 * The catalogues are built on first use and then shared, so the lookup by name and the writer see
 * the same entries. Caption positions come from separate layout functions, used both for drawing
 * and for the captions callbacks, so that the two agree.
 */
#include "Resources/Generator/ArtImages.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "Platform/BundleResourceNames.h"
#include "Resources/Generator/EditorBackgrounds.h"
#include "Resources/Generator/FilmstripEncoder.h"
#include "Resources/Generator/LegacyArt.h"

namespace resgen {

namespace {

constexpr double c_pi = 3.14159265358979323846;

// Knob sweep: from the lower left, over the top, to the lower right.
constexpr double c_knobStart = 0.75 * c_pi;
// Cairo's angles grow clockwise on a canvas whose y axis points down. The sweep therefore starts
// at 135 degrees, passes the top at 270 and ends at 405, which is 45 degrees past a full turn.
constexpr double c_knobSpan = 1.5 * c_pi;

// Maps the first frame to 0 and the last to 1, hence the division by one less than the count: of
// 101 frames, frame 50 gives 0.5. A single frame gives 0 instead of dividing by zero.
double Fraction(int i_frame, int i_frames)
{
    return i_frames > 1 ? double(i_frame) / double(i_frames - 1) : 0.0;
}

} // namespace

// Draws one knob position for t in 0..1. The rings are nested by fixed distances: the track lies 6
// pixels inside the scale and the body 4 inside the track, so the body radius is min(w, h) / 2 -
// 13. A 48x36 knob gets a body of 5 pixels; a side of 26 or less would leave none.
void DrawKnob(cairo_t* cr, int w, int h, double t, bool bipolar)
{
    FillAll(cr, c_panel);
    const double cx = w / 2.0;
    const double cy = h / 2.0 + 1.0;
    const double radius = std::min(w, h) / 2.0 - 3.0;
    const double angle = c_knobStart + c_knobSpan * t;

    // Ticks around the scale.
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, c_dimLabel);
    for (int i = 0; i <= 10; ++i) {
        const double a = c_knobStart + c_knobSpan * i / 10.0;
        // Ticks 0, 5 and 10, at the ends and the top, are 4 pixels long and the others 2.5.
        const double inner = radius - (i % 5 == 0 ? 4.0 : 2.5);
        cairo_move_to(cr, cx + std::cos(a) * inner, cy + std::sin(a) * inner);
        cairo_line_to(cr, cx + std::cos(a) * radius, cy + std::sin(a) * radius);
    }
    cairo_stroke(cr);

    // The track and the lit part of it.
    const double track = radius - 6.0;
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    SetColour(cr, Mix(c_panel, c_dimLabel, 0.35));
    cairo_arc(cr, cx, cy, track, c_knobStart, c_knobStart + c_knobSpan);
    cairo_stroke(cr);
    // A bipolar knob is lit from the top, so its middle position has no lit part; the other kind
    // is lit from the start of the sweep.
    const double from = bipolar ? 1.5 * c_pi : c_knobStart;
    // Skips the arc when both ends coincide, as at t = 0 on a knob that is not bipolar.
    if (std::fabs(angle - from) > 1e-9) {
        SetColour(cr, c_accent);
        // The direction matters because cairo_arc raises an end angle that is below the start by
        // full turns. For a bipolar knob at t = 0.25 the angle is 202.5 degrees, below 270, and a
        // plain arc would light the long way round instead of the short stretch left of the top.
        if (angle > from)
            cairo_arc(cr, cx, cy, track, from, angle);
        else
            cairo_arc_negative(cr, cx, cy, track, from, angle);
        cairo_stroke(cr);
    }

    // Body with a soft top light.
    const double body = track - 4.0;
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - body * 0.3, cy - body * 0.4, body * 0.1, cx, cy, body);
    cairo_pattern_add_color_stop_rgb(shade, 0.0, 0.42, 0.44, 0.48);
    cairo_pattern_add_color_stop_rgb(shade, 1.0, 0.13, 0.14, 0.16);
    cairo_set_source(cr, shade);
    cairo_arc(cr, cx, cy, body, 0, 2 * c_pi);
    // Preserving the path lets the stroke below outline the same circle. The pattern can be
    // destroyed before that, since the context holds its own reference while it is the source.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    cairo_stroke(cr);

    // Pointer.
    cairo_set_line_width(cr, std::max(2.0, body / 8.0));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, c_label);
    // The pointer uses the same angle as the end of the lit arc. Its width is an eighth of the
    // body radius but at least 2 pixels, which is what the 48x36 knob gets.
    cairo_move_to(cr, cx + std::cos(angle) * body * 0.3, cy + std::sin(angle) * body * 0.3);
    cairo_line_to(cr, cx + std::cos(angle) * body * 0.9, cy + std::sin(angle) * body * 0.9);
    cairo_stroke(cr);
}

namespace {

// A segment colour by its level in dB.
Rgb LevelColour(double i_db)
{
    // The limits are inclusive and tested from the loudest down: -3 is red, -10 is yellow and
    // -10.5 is green.
    if (i_db >= -3.0)
        return c_red;
    if (i_db >= -10.0)
        return c_yellow;
    return c_green;
}

// A vertical bar of one segment per threshold, the lowest `lit` lit.
void DrawBarMeter(cairo_t* cr, int w, int h, const std::vector<double>& i_thresholds, int i_lit)
{
    FillAll(cr, c_panel);
    cairo_set_source_rgb(cr, 0.06, 0.06, 0.07);
    RoundedRect(cr, 0.5, 0.5, w - 1.0, h - 1.0, 3.0);
    cairo_fill(cr);
    const int n = int(i_thresholds.size());
    const double margin = 3.0;
    const double gap = n > 12 ? 1.0 : 2.0;
    // There is one gap fewer than there are segments, so one gap is added before dividing. For 7
    // segments in a height of 98 the pitch is 94 / 7, about 13.4, and the segments with their gaps
    // fill exactly the 92 pixels between the margins.
    const double pitch = (h - 2 * margin + gap) / n;
    for (int i = 0; i < n; ++i) {
        // Segment 0 sits at the bottom and the index grows upward, so the thresholds must be in
        // ascending order for the loudest to be on top.
        const double bottom = h - margin - i * pitch;
        const double top = bottom - (pitch - gap);
        const Rgb on = LevelColour(i_thresholds[size_t(i)]);
        // Unlit segments keep a faint tint of their own level colour, so the scale can be read on
        // a dark meter.
        SetColour(cr, i < i_lit ? on : Mix(c_panel, on, 0.18));
        cairo_rectangle(cr, margin, top, w - 2 * margin, pitch - gap);
        cairo_fill(cr);
    }
}

} // namespace


// A push button with a caption that lights when on; pressed sinks it.
void DrawLampButton(cairo_t* cr, int w, int h, const std::string& i_caption, bool i_on, bool i_pressed)
{
    FillAll(cr, c_panel);
    const double sink = i_pressed ? 1.0 : 0.0;
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, h);
    const double top = i_pressed ? 0.20 : 0.36;
    const double bottom = i_pressed ? 0.14 : 0.20;
    cairo_pattern_add_color_stop_rgb(face, 0.0, top, top + 0.01, top + 0.03);
    cairo_pattern_add_color_stop_rgb(face, 1.0, bottom, bottom + 0.01, bottom + 0.03);
    // When pressed, the top edge moves down by 1 and the height shrinks by 1, so the bottom edge
    // stays at h - 1.5.
    RoundedRect(cr, 1.5, 1.5 + sink, w - 3.0, h - 3.0 - sink, 3.0);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    cairo_stroke(cr);
    DrawLabels(cr, LampButtonCaption(w, h, i_caption, i_on, i_pressed));
}

// Describes the caption without drawing it. The face box must match the rectangle in
// DrawLampButton, including the shift when pressed. The size limit is the smaller of 9 and 0.45 of
// the height: 9 for a button 20 high, 8.55 for one 19 high. A 36 pixel wide button leaves 27
// pixels for the text.
BackgroundLayout LampButtonCaption(int w, int h, const std::string& i_caption, bool i_on, bool i_pressed)
{
    const double sink = i_pressed ? 1.0 : 0.0;
    const ArtBox face{1.5, 1.5 + sink, w - 3.0, h - 3.0 - sink};
    BackgroundLayout layout;
    layout.name = "button " + i_caption;
    layout.width = w;
    layout.height = h;
    layout.faces = {{"its button", face}};
    // A margin of 3 pixels inside the face on either side.
    const double size = FittingSize(i_caption, std::min(9.0, h * 0.45), face.w - 6.0);
    layout.labels = {{i_caption, w / 2.0, h / 2.0 + sink, size, i_on ? c_accent : c_dimLabel, ""}};
    return layout;
}

namespace {

// A round lamp over a caption: the limiter switch.
BackgroundLayout LampSwitchCaption(int w, int h, const std::string& i_caption, bool i_on, bool i_pressed)
{
    const double cx = w / 2.0;
    const double cy = h * 0.38 + (i_pressed ? 1.0 : 0.0);
    // The radius includes the dark ring that DrawLampSwitch paints 2 pixels beyond the lamp.
    // Centre and radius are computed in both functions, so a change to one has to be made in the
    // other. For 48x43 the box reaches about 13.2 pixels from the centre.
    const double r = std::min(w, h) * 0.26 + 2.0;
    BackgroundLayout layout;
    layout.name = "lamp switch " + i_caption;
    layout.width = w;
    layout.height = h;
    layout.controls = {{"lamp", {cx - r, cy - r, 2 * r, 2 * r}}};
    layout.labels = {{i_caption, cx, h - 7.0, 9.0, i_on ? c_label : c_dimLabel, "lamp"}};
    return layout;
}

void DrawLampSwitch(cairo_t* cr, int w, int h, const std::string& i_caption, bool i_on, bool i_pressed)
{
    FillAll(cr, c_panel);
    const double cx = w / 2.0;
    const double cy = h * 0.38 + (i_pressed ? 1.0 : 0.0);
    const double r = std::min(w, h) * 0.26;
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
    cairo_arc(cr, cx, cy, r + 2.0, 0, 2 * c_pi);
    cairo_fill(cr);
    const Rgb lamp = i_on ? c_red : Mix(c_panel, c_red, 0.2);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    const Rgb hot = Mix(lamp, Rgb{1, 1, 1}, i_on ? 0.45 : 0.1);
    cairo_pattern_add_color_stop_rgb(glow, 0.0, hot.r, hot.g, hot.b);
    // The rim is darkened to 70 percent when pressed, while the highlight in the middle keeps its
    // colour.
    cairo_pattern_add_color_stop_rgb(glow, 1.0, lamp.r * (i_pressed ? 0.7 : 1.0), lamp.g * (i_pressed ? 0.7 : 1.0),
                                     lamp.b * (i_pressed ? 0.7 : 1.0));
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, r, 0, 2 * c_pi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    DrawLabels(cr, LampSwitchCaption(w, h, i_caption, i_on, i_pressed));
}

// A three-position rotary selector: the switch sits in its click area, the
// three choices beside it (the chosen one lit) and the name below.
constexpr double c_selectorY = 23.0;
constexpr double c_selectorRadius = 16.0;

double SelectorX(int w, bool i_labelsRight)
{
    // The switch stands on the side away from the choices: at x = 30.5 for a width of 92 with
    // labels on the right, and at 61.5 for a width of 97 with labels on the left.
    return i_labelsRight ? 30.5 : w - 36.0 + 0.5;
}

BackgroundLayout SelectorCaptions(int w, int h, bool i_labelsRight, const std::string& i_name, int i_state)
{
    static const char* const choices[3] = {"FAST", "MED", "SLOW"};
    BackgroundLayout layout;
    layout.name = "selector " + i_name;
    layout.width = w;
    layout.height = h;
    // The switch with the marks around it.
    const double reach = c_selectorRadius + 5.0;
    layout.controls = {{"switch", {SelectorX(w, i_labelsRight) - reach, c_selectorY - reach, 2 * reach, 2 * reach}}};
    const double labelX = i_labelsRight ? (59.0 + w) / 2.0 + 1.0 : 17.0;
    // The rows lie at 9, 23 and 37, so the middle choice is level with the switch centre at
    // c_selectorY.
    for (int s = 0; s < 3; ++s)
        layout.labels.push_back(
            {choices[s], labelX, 9.0 + 14.0 * s, c_smallLabel, s == i_state ? c_accent : c_dimLabel, "switch"});
    layout.labels.push_back({i_name, w / 2.0, 58.0, 10.0, c_label, "switch"});
    return layout;
}

void DrawSelector(cairo_t* cr, int w, int h, bool i_labelsRight, const std::string& i_name, int i_state,
                  bool i_pressed)
{
    FillAll(cr, c_panel);
    const double cx = SelectorX(w, i_labelsRight);
    const double cy = c_selectorY;
    const double r = c_selectorRadius;
    // Marks are 30 degrees apart around the horizontal. With labels on the right, state 0 is at
    // -30 degrees, which is up and to the right. On the left the base is 180 degrees and the step
    // is reversed, giving 210, so that state 0 still points up toward the first choice.
    for (int s = 0; s < 3; ++s) {
        // A mark from the switch toward its choice.
        const double a = (i_labelsRight ? 0.0 : c_pi) + (i_labelsRight ? 1 : -1) * (s - 1) * (c_pi / 6.0);
        SetColour(cr, s == i_state ? c_accent : c_dimLabel);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, cx + std::cos(a) * (r + 2.0), cy + std::sin(a) * (r + 2.0));
        cairo_line_to(cr, cx + std::cos(a) * (r + 5.0), cy + std::sin(a) * (r + 5.0));
        cairo_stroke(cr);
    }
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
    const double light = i_pressed ? 0.28 : 0.42;
    cairo_pattern_add_color_stop_rgb(shade, 0.0, light, light + 0.02, light + 0.05);
    cairo_pattern_add_color_stop_rgb(shade, 1.0, 0.12, 0.13, 0.15);
    cairo_set_source(cr, shade);
    cairo_arc(cr, cx, cy, r, 0, 2 * c_pi);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // This must stay the same formula as for the marks above, or the pointer would miss the lit
    // one.
    const double a = (i_labelsRight ? 0.0 : c_pi) + (i_labelsRight ? 1 : -1) * (i_state - 1) * (c_pi / 6.0);
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, c_label);
    cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.85, cy + std::sin(a) * r * 0.85);
    cairo_stroke(cr);
    DrawLabels(cr, SelectorCaptions(w, h, i_labelsRight, i_name, i_state));
}

// Maps 0..1 to an 80 degree swing around straight up: 0 gives -50 degrees, on the right, 0.5 gives
// -90 and 1 gives -130, on the left.
double NeedleAngle(double i_t)
{
    return -c_pi / 2 + (40.0 - 80.0 * i_t) * c_pi / 180.0;
}

// The needle face's scale numbers, inside the ticks.
BackgroundLayout NeedleScale(int w, int h)
{
    BackgroundLayout layout;
    layout.name = "needle scale";
    layout.width = w;
    layout.height = h;
    const double px = w / 2.0;
    // The pivot lies 34 pixels below the image, as in DrawNeedle, and both must use the same one.
    // The numbers sit 15 pixels inside the scale arc, which leaves 6 pixels to the inner end of
    // the long ticks.
    const double py = h + 34.0;
    const double at = h + 28.0 - 15.0;
    static const Rgb ink{0.15, 0.13, 0.1};
    for (int db = 0; db <= 30; db += 10) {
        const double a = NeedleAngle(db / 30.0);
        layout.labels.push_back({std::to_string(db), px + std::cos(a) * at, py + std::sin(a) * at, c_smallLabel, ink, ""});
    }
    return layout;
}

// The gain-reduction needle on a lit face: frame 0 rests at 0 dB on the
// right, the last frame points at 30 dB of reduction on the left.
void DrawNeedle(cairo_t* cr, int w, int h, double t)
{
    cairo_set_source_rgb(cr, 0.93, 0.88, 0.74);
    cairo_paint(cr);
    const double px = w / 2.0;
    const double py = h + 34.0;
    const double reach = h + 28.0;
    const auto angleAt = NeedleAngle;
    cairo_set_source_rgb(cr, 0.15, 0.13, 0.1);
    cairo_set_line_width(cr, 1.0);
    for (int db = 0; db <= 30; db += 5) {
        const double a = angleAt(db / 30.0);
        // Ticks come at 5 dB steps; the numbered ones at 0, 10, 20 and 30 are 9 pixels long, the
        // ones between 6.
        const double inner = reach - (db % 10 == 0 ? 9.0 : 6.0);
        cairo_move_to(cr, px + std::cos(a) * inner, py + std::sin(a) * inner);
        cairo_line_to(cr, px + std::cos(a) * reach, py + std::sin(a) * reach);
    }
    cairo_stroke(cr);
    DrawLabels(cr, NeedleScale(w, h));
    const double a = angleAt(t);
    cairo_set_source_rgb(cr, 0.75, 0.08, 0.05);
    cairo_set_line_width(cr, 1.5);
    // The needle starts 42 pixels above no visible point but below the image: at height 41 its
    // lower end lies at y = 42 or more, so it appears to rise from the bottom edge. The tip passes
    // the scale arc by 1 pixel.
    cairo_move_to(cr, px + std::cos(a) * (reach - 36.0), py + std::sin(a) * (reach - 36.0));
    cairo_line_to(cr, px + std::cos(a) * (reach + 1.0), py + std::sin(a) * (reach + 1.0));
    cairo_stroke(cr);
}

// Ascending thresholds in dB, as DrawBarMeter needs. The 21 steps are coarser at the quiet end,
// and Meter makes 22 frames from them.
const std::vector<double>& Pk4MeterTicks()
{
    static const std::vector<double> ticks = {-45, -37.5, -30,   -27.5, -25, -23,  -21, -19.5, -18, -16.5, -15,
                                              -13.5, -12, -10.5, -9, -7.5, -6, -4.5, -3,  -1.5, 0};
    return ticks;
}

FilmstripArt Knob(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_bipolar, bool i_deltaGroups)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = i_frames;
    art.deltaGroups = i_deltaGroups;
    // The callback captures copies, because the art is kept and drawn long after the arguments are
    // gone.
    art.draw = [i_w, i_h, i_frames, i_bipolar](cairo_t* cr, int f) {
        DrawKnob(cr, i_w, i_h, Fraction(f, i_frames), i_bipolar);
    };
    return art;
}

FilmstripArt Meter(const std::string& i_name, int i_w, int i_h, std::vector<double> i_ticks, bool i_deltaGroups)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    // Frame f lights the lowest f segments, so an all-dark frame 0 comes on top of one frame per
    // threshold: 7 thresholds make 8 frames. The count has to be taken before the vector is moved
    // into the callback below.
    art.frames = int(i_ticks.size()) + 1;
    art.useKeyAsFirstFrame = true;
    art.deltaGroups = i_deltaGroups;
    art.draw = [i_w, i_h, ticks = std::move(i_ticks)](cairo_t* cr, int f) { DrawBarMeter(cr, i_w, i_h, ticks, f); };
    return art;
}

// Two-state buttons with their pressed looks: off, off pressed, on, on pressed.
FilmstripArt LampButton(const std::string& i_name, int i_w, int i_h, const std::string& i_caption, bool i_round)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = 4;
    art.useKeyAsFirstFrame = true;
    art.pairedPressedFrames = true;
    // Bit 0 of the frame number is the pressed look and the upper half is the on state: frame 1 is
    // off and pressed, frame 2 is on and released.
    art.draw = [i_w, i_h, i_caption, i_round](cairo_t* cr, int f) {
        if (i_round)
            DrawLampSwitch(cr, i_w, i_h, i_caption, f >= 2, f % 2 == 1);
        else
            DrawLampButton(cr, i_w, i_h, i_caption, f >= 2, f % 2 == 1);
    };
    // Decodes the frame number in the same way as draw, so that the reported layout belongs to the
    // picture of that frame.
    art.captions = [i_w, i_h, i_caption, i_round](int f) {
        return i_round ? LampSwitchCaption(i_w, i_h, i_caption, f >= 2, f % 2 == 1)
                       : LampButtonCaption(i_w, i_h, i_caption, f >= 2, f % 2 == 1);
    };
    return art;
}

FilmstripArt Selector(const std::string& i_name, int i_w, int i_h, bool i_labelsRight, const std::string& i_caption)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    // Three choices with a released and a pressed look each. Frame 3 gives 3 / 2 = 1 and an odd
    // remainder, which is the middle choice, pressed.
    art.frames = 6;
    art.useKeyAsFirstFrame = true;
    art.pairedPressedFrames = true;
    art.draw = [i_w, i_h, i_labelsRight, i_caption](cairo_t* cr, int f) {
        DrawSelector(cr, i_w, i_h, i_labelsRight, i_caption, f / 2, f % 2 == 1);
    };
    art.captions = [i_w, i_h, i_labelsRight, i_caption](int f) {
        return SelectorCaptions(i_w, i_h, i_labelsRight, i_caption, f / 2);
    };
    return art;
}

// Builds the strips in the order in which WriteArt writes them. The name is both the key for
// FindFilmstrip and the stem of the output file, so it should be unique: a duplicate would be
// hidden from the lookup and overwrite the earlier file.
std::vector<FilmstripArt> MakeFilmstrips()
{
    std::vector<FilmstripArt> strips;

    FilmstripArt background;
    background.name = "nb7.background.440x136";
    background.width = 440;
    background.height = 136;
    background.frames = 1;
    background.useKeyAsFirstFrame = true;
    background.draw = [](cairo_t* cr, int) { DrawNb7Background(cr); };
    strips.push_back(background);

    // The equaliser's gains run from -20 to +20 dB: lit from the top.
    strips.push_back(Knob("nb7.bass.80x65", 80, 65, 64, true, false));
    strips.push_back(Knob("nb7.mid.79x65", 79, 65, 64, true, false));
    strips.push_back(Knob("nb7.treble.81x65", 81, 65, 64, true, false));
    strips.push_back(Meter("nb7.meter.24x98", 24, 98, {-30, -20, -10, -7, -5, -3, -1}, true));

    strips.push_back(Knob("pk4.compress.117x106", 117, 106, 101, false, true));
    strips.push_back(Knob("pk4.makeup.118x106", 118, 106, 101, false, true));
    strips.push_back(Knob("pk4.blend.48x36", 48, 36, 64, false, false));
    strips.push_back(LampButton("pk4.sc1.36x20", 36, 20, "SC", false));
    strips.push_back(LampButton("pk4.sc2.36x19", 36, 19, "LSTN", false));
    strips.push_back(LampButton("pk4.limit.48x43", 48, 43, "LIMIT", true));
    strips.push_back(Selector("pk4.attack.92x82", 92, 82, true, "ATTACK"));
    strips.push_back(Selector("pk4.release.97x77", 97, 77, false, "RELEASE"));

    FilmstripArt needle;
    needle.name = "pk4.needle.102x41";
    needle.width = 102;
    needle.height = 41;
    needle.frames = 32;
    needle.deltaGroups = true;
    // The size and the count of 32 are repeated here and must follow the fields above. Frame 31
    // then gives exactly 1, the full 30 dB.
    needle.draw = [](cairo_t* cr, int f) { DrawNeedle(cr, 102, 41, Fraction(f, 32)); };
    needle.captions = [](int) { return NeedleScale(102, 41); };
    strips.push_back(needle);

    strips.push_back(Meter("pk4.lmeter.29x149", 29, 149, Pk4MeterTicks(), false));
    strips.push_back(Meter("pk4.rmeter.29x150", 29, 150, Pk4MeterTicks(), false));

    AddLegacyArt(strips);
    return strips;
}

// Writes one encoded strip to the resource map folder, under a file name made from type and id.
// The id is narrowed to 16 bits, so it has to fit a signed 16-bit number.
void WriteStripResource(const std::filesystem::path& i_resources, int i_id, const std::vector<uint8_t>& i_bytes,
                        uint32_t i_type = 0x78787878u /* 'xxxx' */)
{
    const std::filesystem::path folder = i_resources / zovud::c_resourceMapFolder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / zovud::ResourceFileName(i_type, int16_t(i_id));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(i_bytes.data()), std::streamsize(i_bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + out.string());
}

} // namespace

// Built on the first call and constant from then on, which keeps the pointers returned by
// FindFilmstrip valid until the program ends.
const std::vector<FilmstripArt>& FilmstripCatalogue()
{
    static const std::vector<FilmstripArt> strips = MakeFilmstrips();
    return strips;
}

const std::vector<PngArt>& PngCatalogue()
{
    static const std::vector<PngArt> pictures = [] {
        std::vector<PngArt> all = {{"pk4.png", 481, 300, DrawPk4Panel}};
        AddDrumWindowArt(all);
        AddDrumSamplesArt(all);
        return all;
    }();
    return pictures;
}

// Compares the whole name and returns the first match, or null when there is none. The catalogue
// keeps ownership of the result.
const FilmstripArt* FindFilmstrip(const std::string& i_name)
{
    for (const FilmstripArt& art : FilmstripCatalogue())
        if (art.name == i_name)
            return &art;
    return nullptr;
}

// Paints one frame on a canvas of its own. The frame number should be from 0 to frames - 1;
// nothing here checks it.
Frame RenderFrame(const FilmstripArt& i_art, int i_frame)
{
    return Paint(i_art.width, i_art.height, [&](cairo_t* cr) { i_art.draw(cr, i_frame); });
}

// Writes strips first, then PNG files, then picture resources. An encoder or file error in a strip
// or resource throws and ends the run, and the files written up to then stay in the folder.
void WriteArt(const std::filesystem::path& i_resources)
{
    std::filesystem::create_directories(i_resources);
    for (const FilmstripArt& art : FilmstripCatalogue()) {
        std::vector<Frame> frames;
        frames.reserve(size_t(art.frames));
        for (int f = 0; f < art.frames; ++f)
            frames.push_back(RenderFrame(art, f));
        zovud::FilmstripOptions options;
        options.useKeyAsFirstFrame = art.useKeyAsFirstFrame;
        options.deltaGroups = art.deltaGroups;
        options.pairedPressedFrames = art.pairedPressedFrames;
        const zovud::FilmstripResult result =
            zovud::EncodeFilmstrip(uint32_t(art.width), uint32_t(art.height), frames, options);
        if (!result.ok())
            throw std::runtime_error(art.name + ": " + result.error);
        const std::filesystem::path out = i_resources / (art.name + ".z");
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(result.bytes.data()), std::streamsize(result.bytes.size()));
        if (!file)
            throw std::runtime_error("cannot write " + out.string());
        // An id of 0 means that the strip gets its .z file but no resource copy.
        if (art.resourceID != 0)
            WriteStripResource(i_resources, art.resourceID, result.bytes);
    }
    for (const PngArt& art : PngCatalogue())
        PaintPng(art.width, art.height, art.draw, (i_resources / art.name).string());
    // A picture resource reuses a catalogue strip by name but takes frame 0 alone, encoded again
    // as a strip of one frame. A name that is not in the catalogue is an error, so a renamed strip
    // is noticed when the art is generated.
    for (const SPictureResource& picture : PictureResources()) {
        const FilmstripArt* art = FindFilmstrip(picture.strip);
        if (!art)
            throw std::runtime_error(std::string("no strip ") + picture.strip + " for a picture");
        zovud::FilmstripOptions options;
        options.useKeyAsFirstFrame = true;
        const zovud::FilmstripResult result =
            zovud::EncodeFilmstrip(uint32_t(art->width), uint32_t(art->height), {RenderFrame(*art, 0)}, options);
        if (!result.ok())
            throw std::runtime_error(std::string(picture.strip) + ": " + result.error);
        WriteStripResource(i_resources, picture.id, result.bytes, 0x50494354u /* 'PICT' */);
    }
}

} // namespace resgen
