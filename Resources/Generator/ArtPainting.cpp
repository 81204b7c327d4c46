#include "Resources/Generator/ArtPainting.h"

#include <cstring>
#include <stdexcept>

namespace resgen {

uint32_t PanelWord()
{
    return (uint32_t(0x2a) << 16) | (uint32_t(0x2e) << 8) | uint32_t(0x35);
}

namespace {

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
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throw std::runtime_error(std::string("drawing failed: ") + cairo_status_to_string(status));
    }
    return surface;
}

} // namespace

Frame Paint(int i_width, int i_height, const std::function<void(cairo_t*)>& i_draw)
{
    cairo_surface_t* surface = PaintSurface(i_width, i_height, i_draw);
    Frame frame(size_t(i_width) * size_t(i_height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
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
    cairo_set_operator(i_cr, CAIRO_OPERATOR_SOURCE);
    SetColour(i_cr, i_colour);
    cairo_paint(i_cr);
    cairo_restore(i_cr);
}

void RoundedRect(cairo_t* i_cr, double i_x, double i_y, double i_w, double i_h, double i_radius)
{
    const double pi = 3.14159265358979323846;
    cairo_new_sub_path(i_cr);
    cairo_arc(i_cr, i_x + i_w - i_radius, i_y + i_radius, i_radius, -pi / 2, 0);
    cairo_arc(i_cr, i_x + i_w - i_radius, i_y + i_h - i_radius, i_radius, 0, pi / 2);
    cairo_arc(i_cr, i_x + i_radius, i_y + i_h - i_radius, i_radius, pi / 2, pi);
    cairo_arc(i_cr, i_x + i_radius, i_y + i_radius, i_radius, pi, 3 * pi / 2);
    cairo_close_path(i_cr);
}

void CentredText(cairo_t* i_cr, const std::string& i_text, double i_x, double i_y, double i_size, const Rgb& i_colour)
{
    cairo_save(i_cr);
    cairo_select_font_face(i_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(i_cr, i_size);
    cairo_text_extents_t extents;
    cairo_text_extents(i_cr, i_text.c_str(), &extents);
    cairo_move_to(i_cr, i_x - extents.width / 2 - extents.x_bearing, i_y - extents.height / 2 - extents.y_bearing);
    SetColour(i_cr, i_colour);
    cairo_show_text(i_cr, i_text.c_str());
    cairo_restore(i_cr);
}

} // namespace resgen
