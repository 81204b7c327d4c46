/*
 * Builds the filmstrips for knobs, switches, faders, meters, digits and panels. Each factory fills
 * in the size and frame count and stores a draw closure that paints frame f when called later, so
 * the closures hold copies of what they need. Kinds that build their captions here as a
 * BackgroundLayout use one helper both for drawing and for the captions closure, so what is
 * checked is what is painted. Where a helper repeats the geometry of the painting code, the two
 * have to be changed together. NumberedStrip then sets the resource number and key-frame flag on a
 * finished strip.
 */
#include "Resources/Generator/LegacyArt.h"

#include "Resources/Generator/LabelLayout.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double c_pi = 3.14159265358979323846;

// Sets only the name, size and frame count; the caller still has to supply draw, and captions
// where the frames carry text.
FilmstripArt Blank(const std::string& i_name, int i_w, int i_h, int i_frames)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = i_frames;
    return art;
}

// Asked by both the painting and the caption layout, so the caption moves to the middle exactly
// when the lamp is left out. A height of 15 has no lamp, 16 has one.
bool IndicatorHasLamp(int i_h)
{
    return i_h >= 16;
}

// The lamp's radius: a sixth of the height, 3 for a height of 18, and held at 5 from a height of
// 30 up.
double IndicatorLamp(int i_h)
{
    return std::min(5.0, i_h / 6.0);
}

// The band stays 0, so CheckLabels tests no title band for these frames. The name given here heads
// each fault line.
BackgroundLayout CaptionFrame(const std::string& i_what, int i_w, int i_h)
{
    BackgroundLayout layout;
    layout.name = i_what;
    layout.width = i_w;
    layout.height = i_h;
    return layout;
}

// A lever switch's caption under its slot, clear of the lever at its
// lowest.
BackgroundLayout ToggleCaption(int i_w, int i_h, const std::vector<std::string>& i_captions, int i_frame)
{
    BackgroundLayout layout = CaptionFrame("switch " + i_captions[size_t(i_frame)], i_w, i_h);
    // Covers the lever's whole travel, not only its place in this frame. At a height of 48 the box
    // runs from y 2 to 33, and the lever drawn by LegacyToggle reaches from 3 to 33.
    layout.controls = {{"lever", {i_w / 2.0 - 7.0, 2.0, 14.0, i_h - 17.0}}};
    const std::string& text = i_captions[size_t(i_frame)];
    layout.labels = {{text, i_w / 2.0, i_h - 7.0, FittingSize(text, c_smallLabel, i_w - 1.0), c_accent, "lever"}};
    return layout;
}

// A row of zones (see LegacyZones): each zone's face with its caption
// inside, clear of the face's sides by more than the checks' gap.
BackgroundLayout ZoneCaptions(int i_w, int i_h, int i_start, int i_zoneSize, const std::vector<std::string>& i_captions,
                              int i_litZone)
{
    BackgroundLayout layout = CaptionFrame("zones " + i_captions.front(), i_w, i_h);
    for (size_t k = 0; k < i_captions.size(); ++k) {
        // Zone 0 spans 0 to i_start and the later ones follow at i_zoneSize each, cut off at the
        // picture's edge. With a width of 57, a start of 26 and a zone size of 100, the zones are
        // 0 to 26 and 26 to 57. LegacyZones repeats this sum for the faces it paints.
        const double left = k == 0 ? 0.0 : i_start + double(i_zoneSize) * double(k - 1);
        const double right = k == 0 ? i_start : std::min<double>(left + i_zoneSize, i_w);
        // A zone that begins at or past the right edge, or a first zone of no width, gets neither
        // face nor caption.
        if (right <= left)
            continue;
        // The face is 1.5 in from each side of the zone, and the caption is fitted to 5 less than
        // the face, leaving at least 2.5 on either side. A zone 15 wide has a face of 12 and a
        // caption of at most 7.
        const ArtBox face{left + 1.5, 1.5, right - left - 3.0, i_h - 3.0};
        layout.faces.push_back({"zone " + i_captions[k], face});
        const bool lit = int(k) == i_litZone;
        layout.labels.push_back({i_captions[k], (left + right) / 2.0, i_h / 2.0,
                                 FittingSize(i_captions[k], c_smallLabel, face.w - 5.0), lit ? c_panel : c_dimLabel,
                                 ""});
    }
    return layout;
}

// An indicator's lamp over its caption; one too low for both shows its
// caption alone (an empty caption: nothing).
BackgroundLayout IndicatorCaption(int i_w, int i_h, const std::string& i_caption)
{
    BackgroundLayout layout = CaptionFrame("indicator " + i_caption, i_w, i_h);
    if (i_caption.empty())
        return layout;
    const double size = FittingSize(i_caption, c_smallLabel, i_w - 0.5);
    if (!IndicatorHasLamp(i_h)) {
        layout.labels = {{i_caption, i_w / 2.0, i_h / 2.0, size, c_accent, ""}};
        return layout;
    }
    const double lamp = IndicatorLamp(i_h);
    // The same circle LegacyIndicator paints: centre at lamp + 1, so it spans y 1 to 2 * lamp + 1.
    // For a height of 18 that is 1 to 7, and the caption's centre falls at y 13.
    layout.controls = {{"lamp", {i_w / 2.0 - lamp, 1.0, 2.0 * lamp, 2.0 * lamp}}};
    // Centred in the room below the lamp.
    const double y = (2.0 * lamp + 1.0 + i_h) / 2.0 + 0.5;
    layout.labels = {{i_caption, i_w / 2.0, y, size, c_label, "lamp"}};
    return layout;
}

// The text size is 40% of the height but at most 10, then shrunk if needed to leave 3 on either
// side within the face. The caption changes colour on a glowing face to stand out from it.
BackgroundLayout TapCaption(int i_w, int i_h, const std::string& i_caption, bool i_glowing)
{
    BackgroundLayout layout = CaptionFrame("tap " + i_caption, i_w, i_h);
    const ArtBox face{1.5, 1.5, i_w - 3.0, i_h - 3.0};
    layout.faces = {{"its button", face}};
    layout.labels = {{i_caption, i_w / 2.0, i_h / 2.0, FittingSize(i_caption, std::min(10.0, i_h * 0.4), face.w - 6.0),
                      i_glowing ? c_panel : c_label, ""}};
    return layout;
}

BackgroundLayout HoverCaption(int i_w, int i_h, const std::string& i_caption, bool i_hovered)
{
    BackgroundLayout layout = CaptionFrame("bar " + i_caption, i_w, i_h);
    // The line is entered as a control so that the checks keep the caption clear of it. The
    // caption names it, which permits closeness but not overlap.
    layout.controls = {{"its top line", {0, 0, double(i_w), 1.0}}};
    // The size follows the height alone and is not fitted to the width, so a caption too long for
    // the bar shows up as a fault in CheckLabels.
    layout.labels = {{i_caption, i_w / 2.0, i_h / 2.0 + 0.5, std::min(9.0, i_h * 0.5), i_hovered ? c_accent : c_label,
                      "its top line"}};
    return layout;
}

} // namespace

// The flag given here replaces whatever the factory chose, so a strip such as LegacyHoverBar's,
// which starts with true, needs true passed again to keep it.
FilmstripArt NumberedStrip(FilmstripArt i_art, int i_id, bool i_keyFrame)
{
    i_art.resourceID = i_id;
    i_art.useKeyAsFirstFrame = i_keyFrame;
    return i_art;
}

FilmstripArt LegacyKnob(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_bipolar)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, i_frames);
    art.draw = [i_w, i_h, i_frames, i_bipolar](cairo_t* cr, int f) {
        // Spreads the frames evenly over 0 to 1: of 100 frames, frame 0 is 0 and frame 99 is 1. A
        // single frame stays at 0 instead of dividing by zero.
        DrawKnob(cr, i_w, i_h, i_frames > 1 ? double(f) / double(i_frames - 1) : 0.0, i_bipolar);
    };
    return art;
}

FilmstripArt LegacyToggle(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, int(i_captions.size()));
    // Copied before the move below empties i_captions, because the draw and captions closures each
    // keep their own list. The other captioned factories do the same.
    const std::vector<std::string> captionTexts = i_captions;
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const int n = int(captions.size());
        // The slot, the lever at position f and the caption below.
        const double slotTop = 4.0;
        const double slotBottom = i_h - 16.0;
        const double cx = i_w / 2.0;
        RoundedRect(cr, cx - 4.0, slotTop, 8.0, slotBottom - slotTop, 3.0);
        cairo_set_source_rgb(cr, 0.07, 0.07, 0.08);
        cairo_fill(cr);
        const double t = n > 1 ? double(f) / double(n - 1) : 0.0;
        // Frame 0 has the lever at the bottom and the last frame at the top. At a height of 48 the
        // slot runs from 4 to 32 and y goes from 27 up to 9.
        const double y = slotBottom - 5.0 - t * (slotBottom - slotTop - 10.0);
        cairo_pattern_t* knob = cairo_pattern_create_radial(cx - 2.0, y - 2.0, 1.0, cx, y, 7.0);
        cairo_pattern_add_color_stop_rgb(knob, 0.0, 0.85, 0.86, 0.88);
        cairo_pattern_add_color_stop_rgb(knob, 1.0, 0.35, 0.36, 0.40);
        cairo_set_source(cr, knob);
        cairo_arc(cr, cx, y, 6.0, 0, 2 * c_pi);
        cairo_fill(cr);
        // cairo_set_source took its own reference to the pattern; this drops the one from its
        // creation, which would otherwise leak on every frame drawn.
        cairo_pattern_destroy(knob);
        DrawLabels(cr, ToggleCaption(i_w, i_h, captions, f));
    };
    art.captions = [i_w, i_h, captions = captionTexts](int f) { return ToggleCaption(i_w, i_h, captions, f); };
    return art;
}

FilmstripArt LegacyZones(const std::string& i_name, int i_w, int i_h, int i_start, int i_zoneSize,
                         std::vector<std::string> i_captions, bool i_noneFirst)
{
    // With i_noneFirst an extra frame 0 shows no zone lit, so three captions give four frames and
    // frame 1 lights zone 0. The lit zone is then -1 in frame 0, which matches no zone.
    FilmstripArt art = Blank(i_name, i_w, i_h, int(i_captions.size()) + (i_noneFirst ? 1 : 0));
    const std::vector<std::string> captionTexts = i_captions;
    art.draw = [i_w, i_h, i_start, i_zoneSize, i_noneFirst, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const int n = int(captions.size());
        const int litZone = i_noneFirst ? f - 1 : f;
        for (int k = 0; k < n; ++k) {
            // Must stay equal to the bounds in ZoneCaptions, or the captions leave their faces and
            // the checks test faces that are not the painted ones.
            const double left = k == 0 ? 0.0 : i_start + double(i_zoneSize) * (k - 1);
            const double right = k == 0 ? i_start : std::min<double>(left + i_zoneSize, i_w);
            if (right <= left)
                continue;
            RoundedRect(cr, left + 1.5, 1.5, right - left - 3.0, i_h - 3.0, 3.0);
            const bool lit = k == litZone;
            if (lit)
                SetColour(cr, c_accent, 0.85);
            else
                cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
            cairo_fill(cr);
        }
        DrawLabels(cr, ZoneCaptions(i_w, i_h, i_start, i_zoneSize, captions, litZone));
    };
    art.captions = [=](int f) {
        return ZoneCaptions(i_w, i_h, i_start, i_zoneSize, captionTexts, i_noneFirst ? f - 1 : f);
    };
    return art;
}

FilmstripArt LegacyPushButton(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    // Two frames per caption: frames 2k and 2k + 1 both show caption k, so frame 3 is the second
    // caption's odd frame. Three captions make six frames.
    FilmstripArt art = Blank(i_name, i_w, i_h, 2 * int(i_captions.size()));
    const std::vector<std::string> captionTexts = i_captions;
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        DrawLampButton(cr, i_w, i_h, captions[size_t(f / 2)], f / 2 > 0, f % 2 == 1);
    };
    art.captions = [i_w, i_h, captions = captionTexts](int f) {
        return LampButtonCaption(i_w, i_h, captions[size_t(f / 2)], f / 2 > 0, f % 2 == 1);
    };
    return art;
}

// Wraps a drawing that knows nothing of frames as a strip of one; the frame number is dropped.
// That single frame is marked as the key frame itself.
FilmstripArt LegacyPicture(const std::string& i_name, int i_w, int i_h, std::function<void(cairo_t*)> i_draw)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, 1);
    art.useKeyAsFirstFrame = true;
    art.draw = [draw = std::move(i_draw)](cairo_t* cr, int) { draw(cr); };
    return art;
}

FilmstripArt LegacyFader(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_fillFromEnd)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, i_frames);
    art.draw = [i_w, i_h, i_frames, i_fillFromEnd](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const bool horizontal = i_w >= i_h;
        const double t = i_frames > 1 ? double(f) / double(i_frames - 1) : 0.0;
        const double length = horizontal ? i_w : i_h;
        const double across = horizontal ? i_h : i_w;
        // The cap is 12% of the length, limited to 90% of the width across and then raised to at
        // least 6. A 51 x 235 fader gets 28.2, which leaves a travel of 202.8.
        const double cap = std::max(6.0, std::min(length * 0.12, across * 0.9));
        const double travel = length - cap - 4.0;
        // Runs from 16.1 to 218.9 for a 51 x 235 fader, so the cap stops 2 short of either end.
        const double at = 2.0 + cap / 2.0 + t * travel;  // cap centre along the slot
        const double mid = across / 2.0;
        // Slot, lit up to the cap.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 3.0);
        cairo_set_source_rgb(cr, 0.07, 0.07, 0.08);
        // Takes positions along the slot. Upright faders are measured from the bottom, hence i_h
        // minus the position, which puts frame 0 at the lower end.
        const auto line = [&](double i_from, double i_to) {
            if (horizontal) {
                cairo_move_to(cr, i_from, mid);
                cairo_line_to(cr, i_to, mid);
            } else {
                cairo_move_to(cr, mid, i_h - i_from);
                cairo_line_to(cr, mid, i_h - i_to);
            }
        };
        line(2.0 + cap / 2.0, 2.0 + cap / 2.0 + travel);
        cairo_stroke(cr);
        SetColour(cr, c_accent);
        // Filling from the end lights the part beyond the cap: all of the slot in frame 0 and none
        // in the last frame. The cap is painted afterwards and covers the rounded line end beneath
        // it.
        if (i_fillFromEnd)
            line(at, 2.0 + cap / 2.0 + travel);
        else
            line(2.0 + cap / 2.0, at);
        cairo_stroke(cr);
        // The cap with a centre line.
        const double cx = horizontal ? at : mid;
        const double cy = horizontal ? mid : i_h - at;
        const double cw = horizontal ? cap : across * 0.8;
        const double ch = horizontal ? across * 0.8 : cap;
        RoundedRect(cr, cx - cw / 2.0, cy - ch / 2.0, cw, ch, 2.0);
        cairo_set_source_rgb(cr, 0.62, 0.63, 0.66);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
        if (horizontal) {
            cairo_move_to(cr, cx, cy - ch / 2.0 + 2.0);
            cairo_line_to(cr, cx, cy + ch / 2.0 - 2.0);
        } else {
            cairo_move_to(cr, cx - cw / 2.0 + 2.0, cy);
            cairo_line_to(cr, cx + cw / 2.0 - 2.0, cy);
        }
        cairo_stroke(cr);
    };
    return art;
}

FilmstripArt LegacyLadder(const std::string& i_name, int i_w, int i_h, int i_frames)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, i_frames);
    art.draw = [i_w, i_h, i_frames](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        // Frame f lights the first f lamps, so 20 frames mean 19 lamps, from all dark to all lit.
        // A strip of one frame still gets one unlit lamp, which also keeps the pitch from dividing
        // by zero.
        const int lamps = std::max(1, i_frames - 1);
        const bool horizontal = i_w >= i_h;
        const double length = horizontal ? i_w : i_h;
        const double across = horizontal ? i_h : i_w;
        const double pitch = (length - 2.0) / lamps;
        for (int k = 0; k < lamps; ++k) {
            const double t = double(k) / double(lamps);
            // The colour depends on the lamp's place, not on the level shown. Of 19 lamps the
            // first 12 are green, the next 5 yellow and the last 2 red.
            const Rgb colour = t < 0.6 ? c_green : (t < 0.85 ? c_yellow : c_red);
            const bool lit = k < f;
            const double from = 1.0 + k * pitch + 0.5;
            // One less than the pitch leaves a dark gap between lamps; the lower limit keeps very
            // tight ladders visible.
            const double size = std::max(1.0, pitch - 1.0);
            if (horizontal)
                cairo_rectangle(cr, from, 1.0, size, across - 2.0);
            else
                cairo_rectangle(cr, 1.0, i_h - from - size, across - 2.0, size);
            // Unlit lamps keep a trace of their own colour, so the scale can be read in frame 0
            // too.
            SetColour(cr, lit ? colour : Mix(c_panel, colour, 0.18));
            cairo_fill(cr);
        }
    };
    return art;
}

namespace {

// An unlit segment or point: a faint ghost on the display's glass, far
// darker than a lit one, so that only the lit ones read as the number.
constexpr Rgb c_unlitSegment{0.12, 0.045, 0.04};

// Segments a..g of the digits 0..9, bit 0 = a.
constexpr int c_segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Bit s of the mask lights segments[s], so the order of that table is tied to the bits in
// c_segments. Unlit segments are drawn as well, so a mask of 0 shows seven ghosts and not an empty
// glass. Margin and stroke grow with the width but have lower limits for small digits.
void DrawSegments(cairo_t* cr, int w, int h, int i_mask)
{
    const double m = std::max(2.0, w * 0.15);
    const double t = std::max(1.5, w * 0.12);
    const double left = m, right = w - m, top = m, bottom = h - m, middle = h / 2.0;
    struct SSegment {
        double x0, y0, x1, y1;
    };
    const SSegment segments[7] = {
        {left, top, right, top},       {right, top, right, middle},     {right, middle, right, bottom},
        {left, bottom, right, bottom}, {left, middle, left, bottom},    {left, top, left, middle},
        {left, middle, right, middle},
    };
    cairo_set_line_width(cr, t);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int s = 0; s < 7; ++s) {
        SetColour(cr, (i_mask >> s) & 1 ? c_red : c_unlitSegment);
        cairo_move_to(cr, segments[s].x0, segments[s].y0);
        cairo_line_to(cr, segments[s].x1, segments[s].y1);
        cairo_stroke(cr);
    }
}

} // namespace

FilmstripArt LegacyDigit(const std::string& i_name, int i_w, int i_h)
{
    // Frame 0 is the blank digit and frame f shows f - 1, so a 7 is on frame 8. The draw closure
    // needs the same shift when it looks up c_segments.
    FilmstripArt art = Blank(i_name, i_w, i_h, 11);
    art.useKeyAsFirstFrame = true;
    art.draw = [i_w, i_h](cairo_t* cr, int f) {
        cairo_set_source_rgb(cr, 0.05, 0.03, 0.03);
        cairo_paint(cr);
        DrawSegments(cr, i_w, i_h, f == 0 ? 0 : c_segments[f - 1]);
    };
    return art;
}

FilmstripArt LegacyPoint(const std::string& i_name, int i_w, int i_h)
{
    // Frame 0 is the unlit point and frame 1 the lit one, on the same glass colour as LegacyDigit
    // so that the two match side by side.
    FilmstripArt art = Blank(i_name, i_w, i_h, 2);
    art.useKeyAsFirstFrame = true;
    art.draw = [i_w, i_h](cairo_t* cr, int f) {
        cairo_set_source_rgb(cr, 0.05, 0.03, 0.03);
        cairo_paint(cr);
        SetColour(cr, f ? c_red : c_unlitSegment);
        cairo_arc(cr, i_w / 2.0, i_h / 2.0, std::min(i_w, i_h) / 2.0 - 0.5, 0, 2 * c_pi);
        cairo_fill(cr);
    };
    return art;
}

FilmstripArt LegacyIndicator(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, int(i_captions.size()));
    const std::vector<std::string> captionTexts = i_captions;
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        // The lamp depends on the height alone and looks the same in each frame. An empty caption
        // takes away the text, not the lamp.
        if (IndicatorHasLamp(i_h)) {
            const double lamp = IndicatorLamp(i_h);
            SetColour(cr, c_accent);
            cairo_arc(cr, i_w / 2.0, lamp + 1.0, lamp, 0, 2 * c_pi);
            cairo_fill(cr);
        }
        DrawLabels(cr, IndicatorCaption(i_w, i_h, captions[size_t(f)]));
    };
    art.captions = [i_w, i_h, captions = captionTexts](int f) { return IndicatorCaption(i_w, i_h, captions[size_t(f)]); };
    return art;
}

FilmstripArt LegacyTapButton(const std::string& i_name, int i_w, int i_h, int i_frames, const std::string& i_caption)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, i_frames);
    art.draw = [i_w, i_h, i_frames, i_caption](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        // The glow fades over the strip, from full in frame 0 to none in the last. With five
        // frames it is 1, 0.75, 0.5, 0.25 and 0, and the caption has its glowing colour in the
        // first two only. A single frame does not glow.
        const double glow = i_frames > 1 ? 1.0 - double(f) / double(i_frames - 1) : 0.0;
        RoundedRect(cr, 1.5, 1.5, i_w - 3.0, i_h - 3.0, 4.0);
        const Rgb face = Mix(Rgb{0.18, 0.19, 0.21}, c_accent, glow);
        SetColour(cr, face);
        // Keeps the path, so the stroke below outlines the same rounded shape.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
        cairo_stroke(cr);
        DrawLabels(cr, TapCaption(i_w, i_h, i_caption, glow > 0.5));
    };
    art.captions = [i_w, i_h, i_frames, i_caption](int f) {
        // Has to give the same answer as glow > 0.5 in the draw closure, or the layout checked has
        // another caption colour than the one painted.
        return TapCaption(i_w, i_h, i_caption, i_frames > 1 && 1.0 - double(f) / double(i_frames - 1) > 0.5);
    };
    return art;
}

FilmstripArt LegacyHoverBar(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    // Each caption has a plain frame followed by a hovered one: with MORE and LESS, frame 3 is
    // LESS hovered.
    FilmstripArt art = Blank(i_name, i_w, i_h, 2 * int(i_captions.size()));
    art.useKeyAsFirstFrame = true;
    const std::vector<std::string> captionTexts = i_captions;
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, f % 2 ? c_panelLight : c_panel);
        cairo_set_line_width(cr, 1.0);
        SetColour(cr, c_dimLabel);
        // A line of width 1 centred on 0.5 fills the top pixel row exactly; at 0 it would be half
        // cut off and blurred. HoverCaption describes the same row as a box from 0 to 1.
        cairo_move_to(cr, 0, 0.5);
        cairo_line_to(cr, i_w, 0.5);
        cairo_stroke(cr);
        DrawLabels(cr, HoverCaption(i_w, i_h, captions[size_t(f / 2)], f % 2 == 1));
    };
    art.captions = [i_w, i_h, captions = captionTexts](int f) {
        return HoverCaption(i_w, i_h, captions[size_t(f / 2)], f % 2 == 1);
    };
    return art;
}

FilmstripArt LegacyLabelledPanel(const BackgroundLayout& i_layout, bool i_keyFrame,
                                 std::function<void(cairo_t*)> i_face)
{
    // The layout is copied into the closure, so callers may pass a temporary. The order matters:
    // panel, band, the optional face, then the labels, which would be painted over if drawn
    // earlier. A band of 0 fills nothing.
    FilmstripArt art = LegacyPicture(i_layout.name, i_layout.width, i_layout.height,
                                     [layout = i_layout, face = std::move(i_face)](cairo_t* cr) {
                                         FillAll(cr, c_panel);
                                         cairo_rectangle(cr, 0, 0, layout.width, layout.band);
                                         SetColour(cr, c_panelLight);
                                         cairo_fill(cr);
                                         // Calling an empty std::function throws, so a panel
                                         // without a face skips this step.
                                         if (face)
                                             face(cr);
                                         DrawLabels(cr, layout);
                                     });
    // Has to follow LegacyPicture, which sets the flag to true.
    art.useKeyAsFirstFrame = i_keyFrame;
    return art;
}

// All groups receive the same vector, and AddIxOrnelArt puts its strips behind whatever the
// earlier calls left in it.
void AddLegacyArt(std::vector<FilmstripArt>& io_strips)
{
    AddLegacyProbeArt(io_strips);
    AddTapeDelayArt(io_strips);
    AddDistortionArt(io_strips);
    AddTapeToneArt(io_strips);
    AddMaximizerArt(io_strips);
    AddIxOrnelArt(io_strips);
}

} // namespace resgen
