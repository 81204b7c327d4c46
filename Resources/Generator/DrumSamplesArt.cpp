// The small pictures of the drum tool's Samples page: the pane toggle's
// arrows, the play arrow of a sample row, and the marks at the ends of the
// compression and level sliders. Transparent around the marks, so they sit
// on whatever the page draws below.
#include "Resources/Generator/ArtImages.h"

#include <cmath>

namespace resgen {

namespace {

void Chevron(cairo_t* cr, double i_x, double i_top, double i_width, double i_height)
{
    cairo_move_to(cr, i_x, i_top);
    cairo_line_to(cr, i_x + i_width, i_top + i_height / 2);
    cairo_line_to(cr, i_x, i_top + i_height);
}

void DrawRightArrows(cairo_t* cr)
{
    SetColour(cr, c_label);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    Chevron(cr, 1.5, 1.0, 4.5, 7.0);
    Chevron(cr, 6.5, 1.0, 4.5, 7.0);
    cairo_stroke(cr);
}

void DrawPlayArrow(cairo_t* cr)
{
    SetColour(cr, c_green);
    cairo_move_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 6.5, 4.5);
    cairo_line_to(cr, 0.5, 8.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A level transfer curve in a 12 x 9 box: below the knee it follows the
// input; above it rises by 1 / ratio.
void DrawTransfer(cairo_t* cr, double i_ratio)
{
    SetColour(cr, c_dimLabel, 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_rectangle(cr, 0.5, 0.5, 11.0, 8.0);
    cairo_stroke(cr);
    SetColour(cr, c_label);
    cairo_set_line_width(cr, 1.4);
    const double knee = 5.0;
    cairo_move_to(cr, 1.0, 8.0);
    cairo_line_to(cr, knee, 8.0 - (knee - 1.0) * 0.7);
    cairo_line_to(cr, 11.0, 8.0 - (knee - 1.0) * 0.7 - (11.0 - knee) * 0.7 / i_ratio);
    cairo_stroke(cr);
}

// A loudspeaker in a 13 x 14 box with i_waves sound arcs.
void DrawSpeaker(cairo_t* cr, int i_waves)
{
    SetColour(cr, c_label);
    cairo_move_to(cr, 1.0, 5.0);
    cairo_line_to(cr, 3.5, 5.0);
    cairo_line_to(cr, 7.0, 2.0);
    cairo_line_to(cr, 7.0, 12.0);
    cairo_line_to(cr, 3.5, 9.0);
    cairo_line_to(cr, 1.0, 9.0);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    for (int w = 0; w < i_waves; ++w) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 7.0, 7.0, 2.5 + 2.2 * w, -M_PI / 3.0, M_PI / 3.0);
    }
    cairo_stroke(cr);
}

} // namespace

void AddDrumSamplesArt(std::vector<PngArt>& io_pictures)
{
    io_pictures.push_back({"right_arrows.png", 13, 9, DrawRightArrows});
    io_pictures.push_back({"hpx.rarrow.green.png", 7, 9, DrawPlayArrow});
    io_pictures.push_back({"hpx.comphi.png", 12, 9, [](cairo_t* cr) { DrawTransfer(cr, 4.0); }});
    io_pictures.push_back({"hpx.complo.png", 12, 9, [](cairo_t* cr) { DrawTransfer(cr, 1.0); }});
    io_pictures.push_back({"loud.png", 13, 14, [](cairo_t* cr) { DrawSpeaker(cr, 2); }});
    io_pictures.push_back({"quiet.png", 13, 14, [](cairo_t* cr) { DrawSpeaker(cr, 0); }});
}

} // namespace resgen
