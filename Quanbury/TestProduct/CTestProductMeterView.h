#pragma once
// The test product's meter: a bar lit from the left by a level
// in decibels, -60 dB dark and 0 dB full.
#include "Common/QGfx/QGfxView.h"

class CTestProductMeterView : public QGfxView {
public:
    static constexpr float c_floorDB = -60.0f;

    CTestProductMeterView();

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void SetValue(float i_decibels) override;

    float GetLevel() const { return m_level; }

private:
    float m_level = c_floorDB;
};
