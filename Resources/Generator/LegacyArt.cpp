#include "Resources/Generator/LegacyArt.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {

constexpr double c_pi = 3.14159265358979323846;

} // namespace

FilmstripArt LegacyKnob(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_bipolar)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = i_frames;
    art.draw = [i_w, i_h, i_frames, i_bipolar](cairo_t* cr, int f) {
        DrawKnob(cr, i_w, i_h, i_frames > 1 ? double(f) / double(i_frames - 1) : 0.0, i_bipolar);
    };
    return art;
}

FilmstripArt LegacyToggle(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = int(i_captions.size());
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
                         std::vector<std::string> i_captions)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = int(i_captions.size());
    art.draw = [i_w, i_h, i_start, i_zoneSize, captions = std::move(i_captions)](cairo_t* cr, int f) {
        FillAll(cr, c_panel);
        const int n = int(captions.size());
        for (int k = 0; k < n; ++k) {
            const double left = k == 0 ? 0.0 : i_start + double(i_zoneSize) * (k - 1);
            const double right = k == 0 ? i_start : std::min<double>(left + i_zoneSize, i_w);
            if (right <= left)
                continue;
            RoundedRect(cr, left + 1.5, 1.5, right - left - 3.0, i_h - 3.0, 3.0);
            const bool lit = k == f;
            if (lit)
                SetColour(cr, c_accent, 0.85);
            else
                cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
            cairo_fill(cr);
            CentredText(cr, captions[size_t(k)], (left + right) / 2.0, i_h / 2.0, 8.0, lit ? c_panel : c_dimLabel);
        }
    };
    return art;
}

FilmstripArt LegacyPushButton(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = 2 * int(i_captions.size());
    art.draw = [i_w, i_h, captions = std::move(i_captions)](cairo_t* cr, int f) {
        DrawLampButton(cr, i_w, i_h, captions[size_t(f / 2)], f / 2 > 0, f % 2 == 1);
    };
    return art;
}

FilmstripArt LegacyPicture(const std::string& i_name, int i_w, int i_h, std::function<void(cairo_t*)> i_draw)
{
    FilmstripArt art;
    art.name = i_name;
    art.width = i_w;
    art.height = i_h;
    art.frames = 1;
    art.useKeyAsFirstFrame = true;
    art.draw = [draw = std::move(i_draw)](cairo_t* cr, int) { draw(cr); };
    return art;
}

void AddLegacyArt(std::vector<FilmstripArt>& io_strips)
{
    AddLegacyProbeArt(io_strips);
}

} // namespace resgen
