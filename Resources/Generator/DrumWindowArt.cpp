// The drum tool window's pictures: the tiled background pattern, the maker's
// and the product's logos, the samples-view height handle, the MIDI note
// arrows, the MIDI plug of the drag button, the expert toggle's arrows, the
// trigger level and compression marks and the zoom magnifier. Each is drawn
// at the size its view gives it, on a transparent ground.
#include <cmath>

#include "Resources/Generator/ArtImages.h"

namespace resgen {

namespace {

constexpr Rgb c_white{1.0, 1.0, 1.0};
constexpr Rgb c_black{0.0, 0.0, 0.0};
// The tile of the window's background, and the threads woven into it.
constexpr Rgb c_ground{0x1c / 255.0, 0x20 / 255.0, 0x26 / 255.0};
constexpr Rgb c_thread{0x26 / 255.0, 0x2b / 255.0, 0x33 / 255.0};
constexpr int c_tile = 24;

void DrawPattern(cairo_t* cr)
{
    FillAll(cr, c_ground);
    SetColour(cr, c_thread);
    cairo_set_line_width(cr, 2.0);
    // Diagonals that meet their neighbours across the tile's edges.
    for (int offset = -c_tile; offset <= c_tile; offset += c_tile / 2) {
        cairo_move_to(cr, offset, c_tile);
        cairo_line_to(cr, offset + c_tile, 0);
    }
    cairo_stroke(cr);
}

void DrawMakerLogo(cairo_t* cr)
{
    SetColour(cr, c_accent);
    RoundedRect(cr, 1, 4, 22, 22, 4);
    cairo_fill(cr);
    CentredText(cr, "K", 12, 15, 15, c_ground);
    CentredText(cr, "KELVOY", 45, 15, 9, c_label);
}

void DrawProductLogo(cairo_t* cr)
{
    CentredText(cr, "HPX", 21, 7.5, 12, c_accent);
}

void DrawHandle(cairo_t* cr)
{
    SetColour(cr, c_white);
    cairo_set_line_width(cr, 1.0);
    for (const double y : {2.5, 4.5, 6.5}) {
        cairo_move_to(cr, 3, y);
        cairo_line_to(cr, 19, y);
    }
    cairo_stroke(cr);
}

// A solid triangle pointing left (-1) or right (1) over the box.
void Triangle(cairo_t* cr, double i_x, double i_y, double i_w, double i_h, int i_direction)
{
    const double tip = i_direction < 0 ? i_x : i_x + i_w;
    const double base = i_direction < 0 ? i_x + i_w : i_x;
    cairo_move_to(cr, base, i_y);
    cairo_line_to(cr, tip, i_y + i_h / 2);
    cairo_line_to(cr, base, i_y + i_h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawNoteArrow(cairo_t* cr, int i_direction)
{
    SetColour(cr, c_black);
    Triangle(cr, 0.5, 0.5, 6, 8, i_direction);
}

// Two chevrons side by side.
void DrawDoubleArrow(cairo_t* cr, int i_direction)
{
    SetColour(cr, c_black, 0.85);
    cairo_set_line_width(cr, 1.6);
    for (const double x : {1.5, 7.0}) {
        const double tip = i_direction < 0 ? x : x + 4.5;
        const double base = i_direction < 0 ? x + 4.5 : x;
        cairo_move_to(cr, base, 1.5);
        cairo_line_to(cr, tip, 5.0);
        cairo_line_to(cr, base, 8.5);
    }
    cairo_stroke(cr);
}

// The five-pin plug of a MIDI cable.
void DrawMidiPlug(cairo_t* cr)
{
    SetColour(cr, c_white);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, 9, 9.5, 7.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    for (int pin = 0; pin < 5; ++pin) {
        const double angle = M_PI + pin * M_PI / 4;
        cairo_arc(cr, 9 + 4.5 * std::cos(angle), 9.5 + 4.5 * std::sin(angle), 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 7.5, 1.0, 3, 2);
    cairo_fill(cr);
}

// A speaker, with sound waves when loud.
void DrawSpeaker(cairo_t* cr, bool i_loud)
{
    SetColour(cr, c_white, 0.85);
    cairo_move_to(cr, 1, 5);
    cairo_line_to(cr, 4, 5);
    cairo_line_to(cr, 8, 1.5);
    cairo_line_to(cr, 8, 12.5);
    cairo_line_to(cr, 4, 9);
    cairo_line_to(cr, 1, 9);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (!i_loud)
        return;
    cairo_set_line_width(cr, 1.0);
    for (const double radius : {2.5, 4.5}) {
        cairo_arc(cr, 8, 7, radius, -M_PI / 3, M_PI / 3);
        cairo_stroke(cr);
    }
}

// A compression curve: steep above the knee for much, flat for little.
void DrawCompression(cairo_t* cr, bool i_high)
{
    SetColour(cr, c_white, 0.85);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, 1, 8);
    cairo_line_to(cr, 6, 3.5);
    cairo_line_to(cr, 11, i_high ? 3.0 : 1.0);
    cairo_stroke(cr);
}

void DrawMagnifier(cairo_t* cr)
{
    SetColour(cr, c_white, 0.8);
    cairo_set_line_width(cr, 1.6);
    cairo_arc(cr, 7, 7, 5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.6);
    cairo_move_to(cr, 10.5, 10.5);
    cairo_line_to(cr, 15.5, 17.5);
    cairo_stroke(cr);
}

} // namespace

void AddDrumWindowArt(std::vector<PngArt>& io_pictures)
{
    io_pictures.push_back({"hpx.bgpattern.png", c_tile, c_tile, DrawPattern});
    io_pictures.push_back({"hpx.kelvoy.png", 67, 30, DrawMakerLogo});
    io_pictures.push_back({"hpx.logo.png", 42, 15, DrawProductLogo});
    io_pictures.push_back({"hpx.handle.png", 22, 9, DrawHandle});
    io_pictures.push_back({"hpx.larrow.png", 7, 9, [](cairo_t* cr) { DrawNoteArrow(cr, -1); }});
    io_pictures.push_back({"hpx.rarrow.png", 7, 9, [](cairo_t* cr) { DrawNoteArrow(cr, 1); }});
    io_pictures.push_back({"hpx.midi.png", 18, 19, DrawMidiPlug});
    io_pictures.push_back({"left_arrows.png", 13, 10, [](cairo_t* cr) { DrawDoubleArrow(cr, -1); }});
    io_pictures.push_back({"right_arrows.png", 13, 10, [](cairo_t* cr) { DrawDoubleArrow(cr, 1); }});
    io_pictures.push_back({"loud.png", 13, 14, [](cairo_t* cr) { DrawSpeaker(cr, true); }});
    io_pictures.push_back({"quiet.png", 13, 14, [](cairo_t* cr) { DrawSpeaker(cr, false); }});
    io_pictures.push_back({"hpx.comphi.png", 12, 9, [](cairo_t* cr) { DrawCompression(cr, true); }});
    io_pictures.push_back({"hpx.complo.png", 12, 9, [](cairo_t* cr) { DrawCompression(cr, false); }});
    io_pictures.push_back({"magnifier.png", 17, 19, DrawMagnifier});
}

} // namespace resgen
