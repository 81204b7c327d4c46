/*
 * Shows counted values as one bar per track pixel and turns mouse drags into a new slider value.
 * AddValue picks a bin from the track length and passes the sample to the source; Draw later reads
 * the bins back from that source, and HistogramChanged merely asks for a redraw. A drag is
 * computed from the point and value that OnMouseDown stored, so a press must come before it. The
 * result goes out through EmitSignal2 and is not stored here.
 */
#include "PQM/Source/Window/QGfxHistogramSlider.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainter.h"
#include "PQM/Source/Waveform/CHistogramDataSource.h"

#include <algorithm>
#include <cmath>
#include "Common/QGfx/QGfxClampUnit.h"

QGfxHistogramSlider::QGfxHistogramSlider(const QAttributes& i_attributes, IHistogramDataSource* i_source)
    : QGfxView(i_attributes)
{
    if (const QAttribute colour = i_attributes.Find(a_dataColor); colour.isSet)
        m_dataColor = colour.GetColour();
    if (const QAttribute colour = i_attributes.Find(a_disabledDataColor); colour.isSet)
        m_disabledDataColor = colour.GetColour();
    if (const QAttribute colour = i_attributes.Find(a_knobColor); colour.isSet)
        m_knobColor = colour.GetColour();
    m_dataStyle = i_attributes.Find(a_dataStyle).GetInteger();
    // m_ownsSource is set only for a source made here; one passed in by the caller is never
    // deleted by the slider.
    if (!i_source) {
        i_source = new CHistogramDataSource;
        m_ownsSource = true;
    }
    SetSource(i_source);
    // If SetSource did not take the new source, no member points to it and the destructor could
    // not free it, so it is deleted at once.
    if (m_ownsSource && !m_source)
        delete i_source;
}

QGfxHistogramSlider::~QGfxHistogramSlider()
{
    // The pointer is copied before Detach, so the delete does not depend on what Detach leaves in
    // m_source. Detaching comes first so that the slider is not still tied to a destroyed source.
    IHistogramDataSource* source = m_source;
    Detach();
    if (m_ownsSource)
        delete source;
}

void QGfxHistogramSlider::HistogramChanged() { Invalidate(); }

void QGfxHistogramSlider::ClearData()
{
    if (m_source)
        m_source->Clear();
}

void QGfxHistogramSlider::Update()
{
    if (m_source)
        m_source->Update();
}

double QGfxHistogramSlider::GetTrackLength() const
{
    const QGfxSizeF size = GetSize(c_current);
    // The margins take 2 * 4 + 2 = 10 pixels, so a slider 110 pixels long has a track of 100. The
    // result is negative below 10 pixels, and callers must allow for that.
    return double(std::max(size.width, size.height)) - (2.0 * c_trackMargin + 2.0);
}

void QGfxHistogramSlider::AddValue(float i_value, bool i_excluded)
{
    if (!m_source)
        return;
    const float value = QGfxClampUnit(i_value);
    // A slider too short for a track counts everything in its first bin.
    const double track = std::max(GetTrackLength(), 0.0);
    // Rounds to the nearest pixel: on a track of 100, 0.256 gives 25.6 + 0.5 and so bin 26. A
    // value of 1 gives bin 100, so such a track can fill 101 bins, 0 to 100. The clamps above keep
    // the number from going negative before the unsigned cast.
    const auto bin = static_cast<uint32_t>(std::trunc(track * value + 0.5));
    m_source->AddSample(bin, value, i_excluded);
}

void QGfxHistogramSlider::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxSizeF size = GetSize(c_current);
    const QGfxColor background = m_backgroundColor.Get(c_current);
    i_painter.SetColor(background.red * 0.9, background.green * 0.9, background.blue * 0.9, background.alpha);
    i_painter.DrawRoundRect(QGfxRectF(float(c_inset), float(c_inset), size.width - float(c_inset),
                                      size.height - float(c_inset)),
                            c_trackMargin, true);
    if (!m_source)
        return;
    i_painter.SetColor(m_dataColor);

    const bool vertical = size.height >= size.width;
    const double breadth = std::min(size.width, size.height);
    // Longest bar in pixels: a breadth of 20 leaves 20 - 2 - 2.5 = 15.5, and a bar of relative
    // length 0.5 is then cut to 7 whole pixels.
    const double scale = (breadth - 2.0 * c_inset) - 2.5;
    const double track = GetTrackLength();
    const std::vector<SHistogramBin>& bins = m_source->GetBins();
    for (size_t i = 0; i < bins.size(); ++i) {
        const SHistogramBin& bin = bins[i];
        const float p = float(c_trackMargin + 1.0 + double(i) + 0.5);
        // With a nonzero data style the included bars ignore their counts and take the full
        // length.
        const float length = float(std::trunc(m_dataStyle != 0 ? scale : bin.m_includedLength * scale));
        const float full = float(std::trunc(bin.m_countLength * scale));
        const float base = float(breadth - 2.5);
        if (bin.m_includedCount != 0) {
            // The position along the track, from 0 to about 1, drives the gradient: red falls from
            // 1 to 0 while blue rises from 0 to 1 and green from 0.5 to 1.
            const double t = track > 0.0 ? (double(i) + 0.5) / track : 0.0;
            i_painter.SetColor(1.0 - t, 0.5 + 0.5 * t, t, m_dataColor.alpha);
            if (vertical)
                i_painter.DrawLine(QGfxPointF(1.5f, p), QGfxPointF(length + 1.5f, p));
            else
                i_painter.DrawLine(QGfxPointF(p, base), QGfxPointF(p, base - length));
        }
        // The excluded share continues from the end of the included bar to the length for the
        // whole count, so the two parts read as one stacked bar.
        if (bin.m_count != bin.m_includedCount) {
            i_painter.SetColor(m_disabledDataColor);
            if (vertical)
                i_painter.DrawLine(QGfxPointF(length + 1.5f, p), QGfxPointF(full + 1.5f, p));
            else
                i_painter.DrawLine(QGfxPointF(p, base - length), QGfxPointF(p, base - full));
        }
    }

    // The knob shows a slider the user can move: none on a disabled one or
    // on one that takes no clicks (the Samples page's level histograms).
    if (!AcceptsClicks())
        return;
    const float value = QGfxClampUnit(GetValue());
    QGfxRectF knob;
    if (size.height <= size.width) {
        // The knob travels the width less its own length and 4 pixels: at width 111 that is 100,
        // so a value of 0.5 puts its left edge at 52.
        const float left = (size.width - c_knobLength - 4.0f) * value + 2.0f;
        knob = QGfxRectF(left, 0.0f, left + c_knobLength, size.height);
    } else {
        const float top = (size.height - c_knobLength - 4.0f) * value + 2.0f;
        knob = QGfxRectF(0.0f, top, size.width, top + c_knobLength);
    }
    i_painter.SetColor(m_knobColor);
    i_painter.DrawRoundRect(knob, c_knobRadius, true);
}

bool QGfxHistogramSlider::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressPoint = QGfxPointF(i_event.x, i_event.y);
    const double track = GetTrackLength();
    // The starting value is rounded to a whole track pixel, so 0.256 on a track of 100 starts the
    // drag at 0.26. Without a track the value is kept as it is, which avoids a division by zero.
    m_valueAtPress = track > 0.0 ? float(std::trunc(track * GetValue() + 0.5) / track) : GetValue();
    return true;
}

void QGfxHistogramSlider::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    const QGfxSizeF size = GetSize(c_current);
    const double track = GetTrackLength();
    if (!(track > 0.0))
        return;
    const double moved = size.height > size.width ? i_event.y - m_pressPoint.y : i_event.x - m_pressPoint.x;
    // Half a pixel is added to the distance: 10 pixels on a track of 100 give 0.105 before the
    // factor is applied.
    double delta = (moved + 0.5) / track;
    const bool fine = (i_event.modifiers & QGfxCanvasEvent::e_command) != 0;
    const float factor = fine ? GetFineFactor() : GetCoarseFactor();
    SetActiveFactor(factor);
    // Dividing means that a larger factor makes the value move less for the same distance.
    delta /= factor;
    if (IsReverseDirection())
        delta = -delta;
    // A factor of zero would give an infinite or undefined step; the drag then stays at the value
    // of the press.
    if (!std::isfinite(delta))
        delta = 0.0;
    EmitSignal2(QGfxClampUnit(float(m_valueAtPress + delta)));
}
