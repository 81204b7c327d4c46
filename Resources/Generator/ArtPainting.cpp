/*
 * Runs drawing callbacks on cairo image surfaces and hands the result back as pixel words or as a
 * PNG file. Paint and PaintPng share PaintSurface, which makes the surface, runs the callback and
 * checks for errors; each then reads or writes the surface and destroys it. The remaining helpers
 * are called from inside such callbacks and act on the context they are given. Text measuring and
 * text drawing go through one font setup, so a measured size matches the drawn ink.
 */
#include "Resources/Generator/ArtPainting.h"

#include <cstring>
#include <stdexcept>

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace resgen {

// The fraction is not clamped: 0.2 to 0.6 at 0.25 gives 0.3, while a value outside 0..1 runs past
// the end colours.
Rgb Mix(const Rgb& i_a, const Rgb& i_b, double i_t)
{
    return Rgb{i_a.r + (i_b.r - i_a.r) * i_t, i_a.g + (i_b.g - i_a.g) * i_t, i_a.b + (i_b.b - i_a.b) * i_t};
}

uint32_t PanelWord()
{
    // These bytes repeat c_panel's and must change with it. The top byte is 0, whereas an opaque
    // pixel from Paint has 0xff there, so mask the alpha off before comparing.
    return (uint32_t(0x2a) << 16) | (uint32_t(0x2e) << 8) | uint32_t(0x35);
}

namespace {

// The caller owns the returned surface and must destroy it. It starts fully transparent, so
// whatever the callback leaves unpainted stays that way.
cairo_surface_t* PaintSurface(int i_width, int i_height, const std::function<void(cairo_t*)>& i_draw)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, i_width, i_height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error("cannot make a " + std::to_string(i_width) + " x " + std::to_string(i_height) +
                                 " surface");
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    i_draw(cr);
    // A cairo context keeps its first error and ignores later drawing, so one check after the
    // callback covers all its calls. The status has to be read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(std::string("drawing failed: ") + cairo_status_to_string(status));
    }
    return surface;
}

// Labels come from one font file rather than whatever a font configuration
// picks, so the art is the same on every build machine.
constexpr const char* c_labelFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// If the set-up throws, the static stays uninitialised and the next call tries again. The FreeType
// library and face are deliberately not released, because the cairo face goes on using them.
cairo_font_face_t* LabelFace()
{
    // Made once and kept for the life of the program.
    static cairo_font_face_t* const face = [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType cannot start");
        FT_Face ft = nullptr;
        if (FT_New_Face(library, c_labelFont, 0, &ft) != 0)
            throw std::runtime_error(std::string("cannot open the label font ") + c_labelFont);
        return cairo_ft_font_face_create_for_ft_face(ft, 0);
    }();
    return face;
}

} // namespace

Frame Paint(int i_width, int i_height, const std::function<void(cairo_t*)>& i_draw)
{
    cairo_surface_t* surface = PaintSurface(i_width, i_height, i_draw);
    Frame frame(size_t(i_width) * size_t(i_height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one at a time because cairo sets the stride, which need not equal the width
    // times 4. The words are premultiplied: half-transparent white reads as 0x80808080.
    for (int y = 0; y < i_height; ++y)
        std::memcpy(&frame[size_t(y) * size_t(i_width)], data + size_t(y) * size_t(stride), size_t(i_width) * 4);
    cairo_surface_destroy(surface);
    return frame;
}

void PaintPng(int i_width, int i_height, const std::function<void(cairo_t*)>& i_draw, const std::string& i_path)
{
    cairo_surface_t* surface = PaintSurface(i_width, i_height, i_draw);
    const cairo_status_t status = cairo_surface_write_to_png(surface, i_path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + i_path + ": " + cairo_status_to_string(status));
}

void SetColour(cairo_t* i_cr, const Rgb& i_colour, double i_alpha)
{
    cairo_set_source_rgba(i_cr, i_colour.r, i_colour.g, i_colour.b, i_alpha);
}

void FillAll(cairo_t* i_cr, const Rgb& i_colour)
{
    cairo_save(i_cr);
    // SOURCE replaces what is there, alpha included, instead of blending over it; the save and
    // restore keep that operator and colour from leaking into later drawing.
    cairo_set_operator(i_cr, CAIRO_OPERATOR_SOURCE);
    SetColour(i_cr, i_colour);
    cairo_paint(i_cr);
    cairo_restore(i_cr);
}

void RoundedRect(cairo_t* i_cr, double i_x, double i_y, double i_w, double i_h, double i_radius)
{
    const double pi = 3.14159265358979323846;
    // Without a new sub-path, the first arc would be joined by a line to any current point. The
    // straight sides come from cairo_arc itself, which links each arc to the previous one. Only
    // the path is built, so the caller fills or strokes it, and the radius should not exceed half
    // the shorter side.
    cairo_new_sub_path(i_cr);
    cairo_arc(i_cr, i_x + i_w - i_radius, i_y + i_radius, i_radius, -pi / 2, 0);
    cairo_arc(i_cr, i_x + i_w - i_radius, i_y + i_h - i_radius, i_radius, 0, pi / 2);
    cairo_arc(i_cr, i_x + i_radius, i_y + i_h - i_radius, i_radius, pi / 2, pi);
    cairo_arc(i_cr, i_x + i_radius, i_y + i_radius, i_radius, pi, 3 * pi / 2);
    cairo_close_path(i_cr);
}

namespace {

// The label face at the size, unhinted so that measuring and drawing agree
// on every machine.
void UseLabelFont(cairo_t* i_cr, double i_size)
{
    cairo_set_font_face(i_cr, LabelFace());
    cairo_set_font_size(i_cr, i_size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(i_cr, options);
    cairo_font_options_destroy(options);
}

} // namespace

TextInk MeasureText(const std::string& i_text, double i_size)
{
    // One pixel is enough, since nothing is drawn and the extents do not depend on the surface's
    // size.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    UseLabelFont(cr, i_size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, i_text.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return TextInk{extents.width, extents.height};
}

void CentredText(cairo_t* i_cr, const std::string& i_text, double i_x, double i_y, double i_size, const Rgb& i_colour)
{
    cairo_save(i_cr);
    UseLabelFont(i_cr, i_size);
    cairo_text_extents_t extents;
    cairo_text_extents(i_cr, i_text.c_str(), &extents);
    // The bearings lead from the text origin to the ink's top left corner, so the ink is centred,
    // not the advance box. Ink 20 wide with a bearing of 1, centred on 100, starts from 89 and
    // covers 90 to 110.
    cairo_move_to(i_cr, i_x - extents.width / 2 - extents.x_bearing, i_y - extents.height / 2 - extents.y_bearing);
    SetColour(i_cr, i_colour);
    cairo_show_text(i_cr, i_text.c_str());
    // Restoring does not cover the path: the current point stays at the end of the text, so start
    // a new path before adding an arc.
    cairo_restore(i_cr);
}

} // namespace resgen
