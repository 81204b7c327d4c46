#pragma once
// A bar that fills from the left with the fraction of its value (0..1) and
// shows it as a whole percentage on top ("50%"). Values outside 0..1, and
// a value that is not a number, count as the nearest end.
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfxViews/Text/QGfxText.h"

class QGfxProgressBar : public QGfxText
{
public:
    explicit QGfxProgressBar(const QAttributes& i_attributes);
    ~QGfxProgressBar() override;

    void ApplyAttributes(const QAttributes& i_attributes) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void SetValue(float i_value) override;

    const QGfxColor& GetBarColor() const { return m_barColor; }

    // The value limited to 0..1; not a number counts as 0.
    static float Fraction(float i_value);

private:
    QGfxColor m_barColor;
};
