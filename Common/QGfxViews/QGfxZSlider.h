#pragma once
// A filmstrip control dragged in a straight line: vertical unless
// a_orientation says otherwise (1 is vertical). A drag of one frame count of
// pixels covers the whole range at the coarse factor; the command key uses
// the fine factor. The value is emitted on every drag event.
#include "Common/QGfxViews/QGfxZControl.h"

#include <cstdint>

class QGfxZSlider : public QGfxZControl
{
public:
    QGfxZSlider(const char* i_imageName, const QAttributes& i_attributes);
    ~QGfxZSlider() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;

    int32_t GetOrientation() const { return m_orientation; }

protected:
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    float m_valueAtPress = 0.0f;
    int32_t m_orientation = 1;
};
