// The sample rows' own picture on the drum tool's Samples page: the green
// play arrow of a row's play button, transparent around the arrow. (The
// page's other pictures are the window's, drawn with it.)
#include "Resources/Generator/ArtImages.h"

namespace resgen {

namespace {

void DrawPlayArrow(cairo_t* cr)
{
    SetColour(cr, c_green);
    cairo_move_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 6.5, 4.5);
    cairo_line_to(cr, 0.5, 8.5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace

void AddDrumSamplesArt(std::vector<PngArt>& io_pictures)
{
    io_pictures.push_back({"hpx.rarrow.green.png", 7, 9, DrawPlayArrow});
}

} // namespace resgen
