#pragma once
// A filmstrip knob: a vertical filmstrip slider unless the caller's
// attributes give their own a_orientation.
#include "Common/QGfxViews/QGfxZSlider.h"

class QGfxZKnob : public QGfxZSlider
{
public:
    QGfxZKnob(const char* i_imageName, const QAttributes& i_attributes);
    ~QGfxZKnob() override;

    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
};
