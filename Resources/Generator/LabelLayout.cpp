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
    const double dx = std::max({0.0, b.x - a.Right(), a.x - b.Right()});
    const double dy = std::max({0.0, b.y - a.Bottom(), a.y - b.Bottom()});
    return std::hypot(dx, dy);
}

bool Overlap(const ArtBox& a, const ArtBox& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

std::string Quote(const ArtLabel& i_label)
{
    return "\"" + i_label.text + "\"";
}

} // namespace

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

    for (size_t i = 0; i < boxes.size(); ++i) {
        const ArtLabel& label = i_layout.labels[i];
        const ArtBox& box = boxes[i];
        if (box.x < 0 || box.y < 0 || box.Right() > i_layout.width || box.Bottom() > i_layout.height)
            faults.push_back(where + Quote(label) + " leaves the picture");
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (Distance(box, boxes[j]) < i_gap)
                faults.push_back(where + Quote(label) + " runs into " + Quote(i_layout.labels[j]));
        for (const ArtControl& control : i_layout.controls)
            if (Overlap(box, control.box))
                faults.push_back(where + Quote(label) + " lies under " + control.name);
            else if (Distance(box, control.box) < i_gap && control.name != label.names)
                faults.push_back(where + Quote(label) + " touches " + control.name);

        if (label.names.empty())
            continue;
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
        if (!own)
            faults.push_back(where + Quote(label) + " names " + label.names + ", which the layout does not have");
        else if (nearest != own && Distance(box, own->box) > nearestDistance)
            faults.push_back(where + Quote(label) + " sits nearer " + nearest->name + " than " + own->name);
    }
    return faults;
}

} // namespace resgen
