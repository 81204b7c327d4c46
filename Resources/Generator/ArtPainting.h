#pragma once
// Drawing helpers of the art generator: cairo surfaces read back as frames,
// the palette every picture shares, and the few shapes the pictures are made
// of. Filmstrip frames are drawn opaque, so what the loader shows (colour
// only) is what was drawn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>

namespace resgen {

// 0xAARRGGBB words, width x height, rows top down.
using Frame = std::vector<uint32_t>;

struct Rgb {
    double r, g, b;
};

// The panel colour behind every control: filmstrips are painted over the
// backgrounds unblended, so both must use exactly this colour around the
// controls.
inline constexpr Rgb c_panel{0x2a / 255.0, 0x2e / 255.0, 0x35 / 255.0};
inline constexpr Rgb c_panelLight{0x3a / 255.0, 0x40 / 255.0, 0x4a / 255.0};
inline constexpr Rgb c_label{0xe8 / 255.0, 0xe4 / 255.0, 0xd8 / 255.0};
inline constexpr Rgb c_dimLabel{0x8a / 255.0, 0x90 / 255.0, 0x98 / 255.0};
inline constexpr Rgb c_accent{0xf0 / 255.0, 0x9a / 255.0, 0x2a / 255.0};
inline constexpr Rgb c_green{0x3c / 255.0, 0xd0 / 255.0, 0x5a / 255.0};
inline constexpr Rgb c_yellow{0xf0 / 255.0, 0xd0 / 255.0, 0x30 / 255.0};
inline constexpr Rgb c_red{0xf0 / 255.0, 0x3a / 255.0, 0x2a / 255.0};

// The panel colour as a 24-bit word, as a decoded frame holds it.
uint32_t PanelWord();

// Runs the drawing on a fresh ARGB surface of the size and reads it back.
Frame Paint(int i_width, int i_height, const std::function<void(cairo_t*)>& i_draw);

// Writes a surface drawn the same way as a PNG file; throws on failure.
void PaintPng(int i_width, int i_height, const std::function<void(cairo_t*)>& i_draw, const std::string& i_path);

// The colour a fraction t of the way from a to b.
Rgb Mix(const Rgb& i_a, const Rgb& i_b, double i_t);

void SetColour(cairo_t* i_cr, const Rgb& i_colour, double i_alpha = 1.0);
void FillAll(cairo_t* i_cr, const Rgb& i_colour);
void RoundedRect(cairo_t* i_cr, double i_x, double i_y, double i_w, double i_h, double i_radius);
// The size of a text's ink in the label face at the size.
struct TextInk {
    double width, height;
};
TextInk MeasureText(const std::string& i_text, double i_size);
// Text centred on (x, y) in the bold sans label face at the size.
void CentredText(cairo_t* i_cr, const std::string& i_text, double i_x, double i_y, double i_size, const Rgb& i_colour);

} // namespace resgen
