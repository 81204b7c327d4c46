/*
 * Turns each label into the box its ink covers and tests that box against the rest of the layout.
 * LabelBox measures the text with the same centre point that DrawLabels hands to CentredText, so
 * the check and the drawing work from the same data. CheckLabels measures all boxes once, then
 * runs each label past the picture's edges, the faces, the later labels and the controls. Faults
 * are gathered as text and the check carries on after each, so one run lists them all.
 */
#include "Resources/Generator/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace resgen {

namespace {

// The gap between two boxes: 0 when they touch or overlap, otherwise the
// distance between their nearest edges.
double Distance(const ArtBox& a, const ArtBox& b)
{
    // For boxes of non-negative size at most one difference per axis is above 0: with a ending at
    // 10 and b starting at 13, dx is 3. Boxes apart on both axes are measured corner to corner, so
    // 3 across and 4 down give 5.
    const double dx = std::max({0.0, b.x - a.Right(), a.x - b.Right()});
    const double dy = std::max({0.0, b.y - a.Bottom(), a.y - b.Bottom()});
    return std::hypot(dx, dy);
}

// The comparisons are strict, so boxes that merely share an edge do not overlap, although Distance
// gives 0 for them.
bool Overlap(const ArtBox& a, const ArtBox& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

std::string Quote(const ArtLabel& i_label)
{
    return "\"" + i_label.text + "\"";
}

// A side exactly i_margin away still counts as inside.
bool Inside(const ArtBox& i_inner, const ArtBox& i_outer, double i_margin)
{
    return i_inner.x - i_outer.x >= i_margin && i_outer.Right() - i_inner.Right() >= i_margin &&
           i_inner.y - i_outer.y >= i_margin && i_outer.Bottom() - i_inner.Bottom() >= i_margin;
}

} // namespace

double CapHeight(double i_size)
{
    return MeasureText("H", i_size).height;
}

// Takes the ink width to grow in step with the size: text 60 wide at 8.5, to fit 51, comes out at
// 7.225. The width <= 0 test keeps text without ink from dividing by zero. There is no lower limit
// here; CheckLabels reports a size that ends up too small.
double FittingSize(const std::string& i_text, double i_size, double i_width)
{
    const double width = MeasureText(i_text, i_size).width;
    return width <= i_width || width <= 0 ? i_size : i_size * i_width / width;
}

ArtBox LabelBox(const ArtLabel& i_label)
{
    const TextInk ink = MeasureText(i_label.text, i_label.size);
    // CentredText puts the ink's centre on (x, y).
    return ArtBox{i_label.x - ink.width / 2, i_label.y - ink.height / 2, ink.width, ink.height};
}

void DrawLabels(cairo_t* i_cr, const BackgroundLayout& i_layout)
{
    for (const ArtLabel& label : i_layout.labels)
        CentredText(i_cr, label.text, label.x, label.y, label.size, label.colour);
}

std::vector<std::string> CheckLabels(const BackgroundLayout& i_layout, double i_gap)
{
    std::vector<std::string> faults;
    const std::string where = i_layout.name + ": ";
    std::vector<ArtBox> boxes;
    for (const ArtLabel& label : i_layout.labels)
        boxes.push_back(LabelBox(label));
    // A copy, so that the band can join the faces without touching the caller's layout.
    std::vector<ArtControl> faces = i_layout.faces;
    // A control may start right at the band's lower edge, since Overlap ignores shared edges.
    if (i_layout.band > 0) {
        const ArtControl band{"the title band", {0, 0, double(i_layout.width), i_layout.band}};
        for (const ArtControl& control : i_layout.controls)
            if (Overlap(control.box, band.box))
                faults.push_back(where + control.name + " cuts into " + band.name);
        faces.push_back(band);
    }

    for (size_t i = 0; i < boxes.size(); ++i) {
        const ArtLabel& label = i_layout.labels[i];
        const ArtBox& box = boxes[i];
        if (box.x < 0 || box.y < 0 || box.Right() > i_layout.width || box.Bottom() > i_layout.height)
            faults.push_back(where + Quote(label) + " leaves the picture");
        if (CapHeight(label.size) < c_minCapHeight)
            faults.push_back(where + Quote(label) + " is under " + std::to_string(int(c_minCapHeight)) +
                             " px cap height");
        // The two branches split the cases: a label that overlaps the face must be inside it by
        // the gap, and one outside must stay the gap away.
        for (const ArtControl& face : faces) {
            if (Overlap(box, face.box) && !Inside(box, face.box, i_gap))
                faults.push_back(where + Quote(label) + " crosses the edge of " + face.name);
            else if (!Overlap(box, face.box) && Distance(box, face.box) < i_gap)
                faults.push_back(where + Quote(label) + " touches the edge of " + face.name);
        }
        // Starting at i + 1 reports each pair once.
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Distance(box, boxes[j]) < i_gap)
                faults.push_back(where + Quote(label) + " runs into " + Quote(i_layout.labels[j]));
        // Lying under a control is a fault even for the control the label names; only closeness is
        // forgiven for that one.
        for (const ArtControl& control : i_layout.controls)
            if (Overlap(box, control.box))
                faults.push_back(where + Quote(label) + " lies under " + control.name);
            else if (Distance(box, control.box) < i_gap && control.name != label.names)
                faults.push_back(where + Quote(label) + " touches " + control.name);

        if (label.names.empty())
            continue;
        // Both point into i_layout.controls. If two controls share the name, the later one becomes
        // own.
        const ArtControl* own = nullptr;
        const ArtControl* nearest = nullptr;
        double nearestDistance = std::numeric_limits<double>::infinity();
        for (const ArtControl& control : i_layout.controls) {
            const double d = Distance(box, control.box);
            if (control.name == label.names)
                own = &control;
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = &control;
            }
        }
        // Once own is found there is at least one control, so nearest is set too. A tie is
        // accepted: nearest may then be another control listed earlier, but own is no farther
        // away.
        if (!own)
            faults.push_back(where + Quote(label) + " names " + label.names + ", which the layout does not have");
        else if (nearest != own && Distance(box, own->box) > nearestDistance)
            faults.push_back(where + Quote(label) + " sits nearer " + nearest->name + " than " + own->name);
    }
    return faults;
}

} // namespace resgen
