#pragma once
// The labels a background prints beside the controls an editor places on
// it, kept as data so that where they land can be checked: no two labels
// may touch, none may lie under a control's picture (the control would hide
// it), each must sit nearer the control it names than any other, and each
// keeps clear of a drawn face's edge (the title band, a button's face) or
// sits inside it with a margin.
#include <string>
#include <vector>

#include <cairo.h>

#include "Resources/Generator/ArtPainting.h"

namespace resgen {

struct ArtBox {
    double x = 0, y = 0, w = 0, h = 0;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
};

// A control's picture as the editor places it.
struct ArtControl {
    std::string name;
    ArtBox box;
};

// Text centred on (x, y) in the label face. `names` is the control the
// label belongs to (empty for titles and captions of the whole panel).
struct ArtLabel {
    std::string text;
    double x = 0, y = 0, size = 8;
    Rgb colour = c_label;
    std::string names;
};

struct BackgroundLayout {
    std::string name;  // the picture it belongs to
    int width = 0, height = 0;
    // The title band across the top (0: none). No control may cut into it.
    double band = 0;
    std::vector<ArtControl> controls;
    std::vector<ArtLabel> labels;
    // Drawn faces a label lies either inside, with a margin, or clear of:
    // the zones and buttons of a switch's frame.
    std::vector<ArtControl> faces;
};

// The smallest cap height a label may have to read at 1:1.
inline constexpr double c_minCapHeight = 6.0;
// The label size the small captions use: a cap height just over the least.
inline constexpr double c_smallLabel = 8.5;

// The ink box of a label as CentredText draws it.
ArtBox LabelBox(const ArtLabel& i_label);

// The height of a capital in the label face at the size.
double CapHeight(double i_size);

// The largest size up to i_size at which the text's ink fits in i_width.
double FittingSize(const std::string& i_text, double i_size, double i_width);

// Draws every label of the layout.
void DrawLabels(cairo_t* i_cr, const BackgroundLayout& i_layout);

// What is wrong with where the labels lie, one line per fault (empty when
// nothing is): labels closer than the gap to one another or to a control,
// labels outside the picture, labels nearer another control than their own,
// labels naming a control the layout does not have, labels under the least
// cap height, labels across a face's or the band's edge (or inside one
// nearer its edge than the gap) and controls cutting into the band.
std::vector<std::string> CheckLabels(const BackgroundLayout& i_layout, double i_gap = 2.0);

} // namespace resgen
