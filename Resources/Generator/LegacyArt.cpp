#include "Resources/Generator/LegacyArt.h"

#include "Resources/Generator/LabelLayout.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double c_pi = 3.14159265358979323846;

FilmstripArt Blank(const std::string& i_name, int i_w, int i_h, int i_frames)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = i_frames;
    return art;
}

} // namespace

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
        DrawKnob(cr, i_w, i_h, i_frames > 1 ? double(f) / double(i_frames - 1) : 0.0, i_bipolar);
    };
    return art;
}

FilmstripArt LegacyToggle(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, int(i_captions.size()));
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
        const double y = slotBottom - 5.0 - t * (slotBottom - slotTop - 10.0);
        cairo_pattern_t* knob = cairo_pattern_create_radial(cx - 2.0, y - 2.0, 1.0, cx, y, 7.0);
        cairo_pattern_add_color_stop_rgb(knob, 0.0, 0.85, 0.86, 0.88);
        cairo_pattern_add_color_stop_rgb(knob, 1.0, 0.35, 0.36, 0.40);
        cairo_set_source(cr, knob);
        cairo_arc(cr, cx, y, 6.0, 0, 2 * c_pi);
        cairo_fill(cr);
        cairo_pattern_destroy(knob);
        CentredText(cr, captions[size_t(f)], cx, i_h - 7.0, 8.0, c_accent);
    };
    return art;
}

FilmstripArt LegacyZones(const std::string& i_name, int i_w, int i_h, int i_start, int i_zoneSize,
                         std::vector<std::string> i_captions, bool i_noneFirst)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, int(i_captions.size()) + (i_noneFirst ? 1 : 0));
    art.draw = [i_w, i_h, i_start, i_zoneSize, i_noneFirst, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const int n = int(captions.size());
        const int litZone = i_noneFirst ? f - 1 : f;
        for (int k = 0; k < n; ++k) {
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
            // Captions shrink to fit their zone.
            const double fit = 1.1 * (right - left) / double(std::max<size_t>(1, captions[size_t(k)].size()));
            CentredText(cr, captions[size_t(k)], (left + right) / 2.0, i_h / 2.0, std::min(8.0, fit),
                        lit ? c_panel : c_dimLabel);
        }
    };
    return art;
}

FilmstripArt LegacyPushButton(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, 2 * int(i_captions.size()));
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        DrawLampButton(cr, i_w, i_h, captions[size_t(f / 2)], f / 2 > 0, f % 2 == 1);
    };
    return art;
}

FilmstripArt LegacyPicture(const std::string& i_name, int i_w, int i_h, std::function<void(cairo_t*)> i_draw)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, 1);
    art.useKeyAsFirstFrame = true;
    art.draw = [draw = std::move(i_draw)](cairo_t* cr, int) { draw(cr); };
    return art;
}

FilmstripArt LegacyFader(const std::string& i_name, int i_w, int i_h, int i_frames)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, i_frames);
    art.draw = [i_w, i_h, i_frames](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const bool horizontal = i_w >= i_h;
        const double t = i_frames > 1 ? double(f) / double(i_frames - 1) : 0.0;
        const double length = horizontal ? i_w : i_h;
        const double across = horizontal ? i_h : i_w;
        const double cap = std::max(6.0, std::min(length * 0.12, across * 0.9));
        const double travel = length - cap - 4.0;
        const double at = 2.0 + cap / 2.0 + t * travel;  // cap centre along the slot
        const double mid = across / 2.0;
        // Slot, lit up to the cap.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 3.0);
        cairo_set_source_rgb(cr, 0.07, 0.07, 0.08);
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
        const int lamps = std::max(1, i_frames - 1);
        const bool horizontal = i_w >= i_h;
        const double length = horizontal ? i_w : i_h;
        const double across = horizontal ? i_h : i_w;
        const double pitch = (length - 2.0) / lamps;
        for (int k = 0; k < lamps; ++k) {
            const double t = double(k) / double(lamps);
            const Rgb colour = t < 0.6 ? c_green : (t < 0.85 ? c_yellow : c_red);
            const bool lit = k < f;
            const double from = 1.0 + k * pitch + 0.5;
            const double size = std::max(1.0, pitch - 1.0);
            if (horizontal)
                cairo_rectangle(cr, from, 1.0, size, across - 2.0);
            else
                cairo_rectangle(cr, 1.0, i_h - from - size, across - 2.0, size);
            SetColour(cr, lit ? colour : Mix(c_panel, colour, 0.18));
            cairo_fill(cr);
        }
    };
    return art;
}

namespace {

// Segments a..g of the digits 0..9, bit 0 = a.
constexpr int c_segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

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
        SetColour(cr, (i_mask >> s) & 1 ? c_red : Rgb{0.16, 0.06, 0.06});
        cairo_move_to(cr, segments[s].x0, segments[s].y0);
        cairo_line_to(cr, segments[s].x1, segments[s].y1);
        cairo_stroke(cr);
    }
}

} // namespace

FilmstripArt LegacyDigit(const std::string& i_name, int i_w, int i_h)
{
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
    FilmstripArt art = Blank(i_name, i_w, i_h, 2);
    art.useKeyAsFirstFrame = true;
    art.draw = [i_w, i_h](cairo_t* cr, int f) {
        cairo_set_source_rgb(cr, 0.05, 0.03, 0.03);
        cairo_paint(cr);
        SetColour(cr, f ? c_red : Mix(c_panel, c_red, 0.15));
        cairo_arc(cr, i_w / 2.0, i_h / 2.0, std::min(i_w, i_h) / 2.0 - 0.5, 0, 2 * c_pi);
        cairo_fill(cr);
    };
    return art;
}

FilmstripArt LegacyIndicator(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, int(i_captions.size()));
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const double lamp = std::min(5.0, i_h / 6.0);
        SetColour(cr, c_accent);
        cairo_arc(cr, i_w / 2.0, lamp + 1.0, lamp, 0, 2 * c_pi);
        cairo_fill(cr);
        CentredText(cr, captions[size_t(f)], i_w / 2.0, i_h * 0.68, std::max(5.0, std::min(8.0, i_h * 0.4)),
                    c_label);
    };
    return art;
}

FilmstripArt LegacyTapButton(const std::string& i_name, int i_w, int i_h, int i_frames, const std::string& i_caption)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, i_frames);
    art.draw = [i_w, i_h, i_frames, i_caption](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const double glow = i_frames > 1 ? 1.0 - double(f) / double(i_frames - 1) : 0.0;
        RoundedRect(cr, 1.5, 1.5, i_w - 3.0, i_h - 3.0, 4.0);
        const Rgb face = Mix(Rgb{0.18, 0.19, 0.21}, c_accent, glow);
        SetColour(cr, face);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 1.0);
        cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
        cairo_stroke(cr);
        CentredText(cr, i_caption, i_w / 2.0, i_h / 2.0, std::min(10.0, i_h * 0.4), glow > 0.5 ? c_panel : c_label);
    };
    return art;
}

FilmstripArt LegacyHoverBar(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art = Blank(i_name, i_w, i_h, 2 * int(i_captions.size()));
    art.useKeyAsFirstFrame = true;
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, f % 2 ? c_panelLight : c_panel);
        cairo_set_line_width(cr, 1.0);
        SetColour(cr, c_dimLabel);
        cairo_move_to(cr, 0, 0.5);
        cairo_line_to(cr, i_w, 0.5);
        cairo_stroke(cr);
        CentredText(cr, captions[size_t(f / 2)], i_w / 2.0, i_h / 2.0, std::min(9.0, i_h * 0.5),
                    f % 2 ? c_accent : c_label);
    };
    return art;
}

FilmstripArt LegacyPanel(const std::string& i_name, int i_w, int i_h, bool i_keyFrame, const std::string& i_title,
                         std::vector<SPanelLabel> i_labels)
{
    FilmstripArt art = LegacyPicture(i_name, i_w, i_h, [i_w, i_title, labels = std::move(i_labels)](cairo_t* cr) {
        FillAll(cr, c_panel);
        cairo_rectangle(cr, 0, 0, i_w, 22);
        SetColour(cr, c_panelLight);
        cairo_fill(cr);
        CentredText(cr, i_title, i_w / 2.0, 11.0, 11.0, c_label);
        for (const SPanelLabel& label : labels)
            CentredText(cr, label.text, label.x, label.y, label.size, c_dimLabel);
    });
    art.useKeyAsFirstFrame = i_keyFrame;
    return art;
}

FilmstripArt LegacyLabelledPanel(const BackgroundLayout& i_layout, bool i_keyFrame)
{
    FilmstripArt art = LegacyPanel(i_layout.name, i_layout.width, i_layout.height, i_keyFrame, "", {});
    art.draw = [panel = art.draw, layout = i_layout](cairo_t* cr, int f) {
        panel(cr, f);
        DrawLabels(cr, layout);
    };
    return art;
}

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
