/*
 * Draws a slider whose track is divided into coloured zones, and turns drags into a new value.
 * Zones are kept in m_zones under their start in whole track pixels. AddZone, RemoveZone and
 * SetCrossfade call LayOutZones, which works out the rectangles and tips that Draw then paints, so
 * a change to the map needs a new layout before it shows properly. Layout and drawing both rely on
 * the zones coming in key order.
 */
#include "PQM/Source/Window/QGfxZoneSlider.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>
#include "Common/QGfx/QGfxClampUnit.h"

QGfxZoneSlider::QGfxZoneSlider(const QAttributes& i_attributes) : QGfxView(i_attributes)
{
    const QAttribute boundary = i_attributes.Find(a_xPointColor);
    if (boundary.isSet)
        m_boundaryColor = boundary.GetColour();
    const QAttribute knob = i_attributes.Find(a_capColor);
    if (knob.isSet)
        m_knobColor = knob.GetColour();
}

QGfxZoneSlider::~QGfxZoneSlider() = default;

double QGfxZoneSlider::Length() const
{
    const QGfxSizeF size = GetSize(c_target);
    return std::max(size.width, size.height);
}

double QGfxZoneSlider::Breadth() const
{
    const QGfxSizeF size = GetSize(c_target);
    return std::min(size.width, size.height);
}

double QGfxZoneSlider::Travel() const
{
    // How far the knob's leading edge can move. With an inset of 1 and a knob of 7, for example, a
    // length of 109.5 leaves 100.
    return Length() - 0.5 - 2.0 * m_inset - m_knobLength;
}

double QGfxZoneSlider::GetBase() const
{
    // Zone positions start here. Half the knob's length is included so that they are measured
    // against the knob's middle rather than its leading edge.
    return 0.5 * m_backgroundRadius + m_inset + 0.5 * m_knobLength;
}

double QGfxZoneSlider::GetEnd() const
{
    return GetBase() + Travel();
}

uint32_t QGfxZoneSlider::KeyOf(float i_value) const
{
    // Rounds to the nearest pixel: with a travel of 100, 0.256 gives key 26. Values that round to
    // the same pixel share one zone, and a negative travel gives key 0. Keys depend on the current
    // length, so RemoveZone finds a zone only while its value still gives the key it was added
    // under.
    const double key = std::floor(Travel() * double(QGfxClampUnit(i_value)) + 0.5);
    return key > 0.0 ? uint32_t(key) : 0u;
}

void QGfxZoneSlider::AddZone(float i_value, const QGfxColor& i_color)
{
    // Counts calls, not zones: a second call for the same pixel only recolours the existing zone
    // but still counts.
    ++m_additions;
    m_zones[KeyOf(i_value)].color = i_color;
    LayOutZones();
    Invalidate();
}

void QGfxZoneSlider::RemoveZone(float i_value)
{
    // Keeps the unmatched removal from taking the count below zero.
    if (m_additions == 0)
        return;
    --m_additions;
    m_zones.erase(KeyOf(i_value));
    LayOutZones();
    Invalidate();
}

void QGfxZoneSlider::ClearZones()
{
    m_zones.clear();
    m_additions = 0;
}

void QGfxZoneSlider::SetCrossfade(bool i_on)
{
    m_crossfade = i_on;
    LayOutZones();
}

void QGfxZoneSlider::LayOutZones()
{
    const double base = GetBase();
    const double end = GetEnd();
    const float left = float(m_inset);
    const float right = float(Breadth() - 2.0 * m_inset + m_inset);
    // The list lets the loop reach neighbours by index. Its pointers into the map stay valid
    // because no zone is added or removed during the layout.
    std::vector<std::pair<uint32_t, SZone*>> zones;
    for (auto& [key, zone] : m_zones)
        zones.emplace_back(key, &zone);
    const size_t n = zones.size();
    for (size_t i = 0; i < n; ++i) {
        SZone& zone = *zones[i].second;
        zone.rect.left = left;
        zone.rect.right = right;
        // Without a crossfade the zones sit end to end. With a base of 5, an end of 105 and keys
        // 0, 40 and 70, they cover 5 to 45, 45 to 75 and 75 to 105.
        if (!m_crossfade) {
            zone.rect.top = float(base + zones[i].first);
            zone.rect.bottom = float(i + 1 < n ? base + zones[i + 1].first : end);
            zone.tip = zone.rect.top;
            continue;
        }
        // Each zone rises from the previous zone's tip and fades out where
        // the zone after next begins, so neighbours overlap as they blend.
        zone.rect.bottom = float(i + 2 < n ? base + zones[i + 1].first : end);
        // The first zone starts at the base whatever its key, and the last one has its tip at the
        // end. With the same keys 0, 40 and 70, top, tip and bottom come out as 5, 5, 45, then 5,
        // 45, 105, then 45, 105, 105.
        if (i == 0) {
            zone.rect.top = float(base);
            zone.tip = base;
        } else {
            // Reads what this loop has just set on the zone before, so the zones must be laid out
            // in ascending order.
            const SZone& previous = *zones[i - 1].second;
            zone.rect.top = float(previous.tip);
            zone.tip = i + 1 < n ? double(previous.rect.bottom) : end;
        }
    }
}

QGfxRectF QGfxZoneSlider::GetKnobRect()
{
    const QGfxSizeF size = GetSize(c_current);
    // The length cancels out, which leaves the inset plus 0.25. With an inset of 1, a travel of
    // 100 and a knob of 7, a value of 0.5 gives a knob from 51.25 to 58.25.
    const double offset = (Length() - (Length() - 0.5 - 2.0 * m_inset)) * 0.5;
    const float start = float(Travel() * double(QGfxClampUnit(GetValue())) + offset);
    const float stop = start + float(m_knobLength);
    if (size.height <= size.width)
        return QGfxRectF(start, 0.0f, stop, size.height);
    return QGfxRectF(0.0f, start, size.width, stop);
}

void QGfxZoneSlider::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxSizeF size = GetSize(c_current);
    const float inset = float(m_inset);
    i_painter.SetColor(m_backgroundColor.Get(c_current));
    i_painter.DrawRoundRect(QGfxRectF(inset, inset, size.width - inset, size.height - inset), m_backgroundRadius,
                            true);

    // A blend needs two zones; a single one is drawn as a plain block even with the crossfade on.
    const bool triangles = m_crossfade && m_zones.size() >= 2;
    size_t index = 0;
    for (auto zone = m_zones.begin(); zone != m_zones.end(); ++zone, ++index) {
        const SZone& z = zone->second;
        i_painter.SetColor(z.color);
        if (triangles) {
            // Neighbours stand on opposite sides of the track, each with its flat edge on the near
            // side and its point at the tip on the far side, so overlapping triangles interlock
            // instead of hiding one another.
            const bool even = index % 2 == 0;
            const float near = even ? z.rect.left : z.rect.right;
            const float far = even ? z.rect.right : z.rect.left;
            i_painter.NewPath();
            i_painter.MoveTo(QGfxPointF(near, z.rect.top));
            i_painter.LineTo(QGfxPointF(far, float(z.tip)));
            i_painter.LineTo(QGfxPointF(near, z.rect.bottom));
            // Only the first and last zones are rounded, to suit the rounded ends of the track;
            // those between have square corners to meet without gaps.
            i_painter.CloseAndFill();
        } else if (zone == m_zones.begin() || std::next(zone) == m_zones.end()) {
            i_painter.DrawRoundRect(z.rect, m_backgroundRadius, true);
        } else {
            i_painter.DrawRect(z.rect, true);
        }
    }

    const float breadth = float(Breadth());
    const bool vertical = size.height > size.width;
    // The boundary lines come after the fills and the knob after the lines, so that later zones
    // cannot paint over either.
    i_painter.SetColor(m_boundaryColor);
    for (const auto& [key, zone] : m_zones) {
        const float p = float(double(key) + GetBase());
        if (vertical)
            i_painter.DrawLine(QGfxPointF(3.5f, p), QGfxPointF(breadth - 3.5f, p));
        else
            i_painter.DrawLine(QGfxPointF(p, breadth - 2.5f), QGfxPointF(p, 2.5f));
    }

    i_painter.SetColor(m_knobColor);
    i_painter.DrawRoundRect(GetKnobRect(), m_knobRadius, true);
}

bool QGfxZoneSlider::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressX = i_event.x;
    m_pressY = i_event.y;
    m_valueAtPress = GetValue();
    return true;
}

void QGfxZoneSlider::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    const QGfxSizeF size = GetSize(c_current);
    // This track includes the knob's length, unlike Travel: a length of 109.5 with an inset of 1
    // gives 107, so 10 pixels change the value by about 0.093 at a factor of 1.
    const double track = Length() - 0.5 - 2.0 * m_inset;
    const double moved = size.height > size.width ? i_event.y - m_pressY : i_event.x - m_pressX;
    const bool fine = (i_event.modifiers & QGfxCanvasEvent::e_command) != 0;
    const double factor = fine ? GetFineFactor() : GetCoarseFactor();
    double delta = track > 0.0 ? moved / track : 0.0;
    delta /= factor;
    // A factor of zero would make the step infinite or undefined; the value of the press is sent
    // instead.
    if (!std::isfinite(delta))
        delta = 0.0;
    // The step is added to the value at the press, not to the last one sent, so rounding does not
    // build up over a long drag.
    EmitSignal2(QGfxClampUnit(float(m_valueAtPress + delta)));
}
