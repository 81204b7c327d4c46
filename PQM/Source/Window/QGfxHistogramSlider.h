#pragma once
// A slider whose track shows a histogram of the triggers' feature values
// behind a small knob: one bar per pixel along the long side, in a gradient
// from orange to cyan for included values and grey for excluded ones. The
// bars are drawn across the breadth when the slider is at least as tall as
// wide; the knob and the drag run along the width unless it is taller than
// wide. The value (0..1) goes out on the value signal like any slider's.
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxView.h"
#include "PQM/Source/Waveform/IHistogramDataClient.h"

#include <cstdint>

class IHistogramDataSource;

class QGfxHistogramSlider : public QGfxView, public IHistogramDataClient {
public:
    static constexpr double c_trackMargin = 4.0;
    static constexpr double c_knobRadius = 3.0;
    static constexpr double c_inset = 1.0;
    static constexpr float c_knobLength = 7.0f;

    // Without a source the slider makes its own and destroys it with itself.
    QGfxHistogramSlider(const QAttributes& i_attributes, IHistogramDataSource* i_source);
    ~QGfxHistogramSlider() override;

    void HistogramChanged() override;
    void ClearData();
    // Counts a value (clamped to 0..1) in the bin of its track pixel. The
    // owner calls the source's Update after a batch.
    void AddValue(float i_value, bool i_excluded);
    void Update();

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;

    // Pixels along the track: the long side less the knob's room.
    double GetTrackLength() const;
    bool OwnsSource() const { return m_ownsSource; }

private:
    bool m_ownsSource = false;
    int32_t m_dataStyle = 0;
    QGfxPointF m_pressPoint;
    float m_valueAtPress = 0.0f;
    QGfxColor m_dataColor{1.0, 1.0, 1.0, 0.5};
    QGfxColor m_knobColor{0.5, 1.0, 1.0, 0.4};
    QGfxColor m_disabledDataColor{0.3, 0.3, 0.3, 0.5};
};
