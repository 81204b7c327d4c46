#pragma once
// A plain view standing where the window's histogram sliders go: it takes
// the window's histogram values under the slider's own operation names,
// keeps them in order, and draws its background, so the window's refills
// can run and be checked before the drawn histogram exists. Bound to a
// control like any slider.
#include "Common/QGfx/QGfxView.h"

#include <vector>

class CKbxHistogramStandIn : public QGfxView {
public:
    struct SValue {
        float value;
        bool excluded;
    };

    explicit CKbxHistogramStandIn(const QAttributes& i_attributes);

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    void ClearData() { m_values.clear(); }
    // Clamped to 0..1.
    void AddValue(float i_value, bool i_excluded);
    // The end of a batch of values: redraws.
    void Update() { Invalidate(); }
    const std::vector<SValue>& GetValues() const { return m_values; }

private:
    std::vector<SValue> m_values;
};
