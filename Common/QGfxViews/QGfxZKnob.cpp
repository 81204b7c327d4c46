#include "Common/QGfxViews/QGfxZKnob.h"

#include "Common/QGfx/QAttributeKeys.h"

// The preset stands behind the caller's records, so theirs wins a lookup.
QGfxZKnob::QGfxZKnob(const char* i_imageName, const QAttributes& i_attributes)
    : QGfxZSlider(i_imageName, QAttributes(a_orientation.WithInteger(1), i_attributes))
{
}

QGfxZKnob::~QGfxZKnob() = default;

void QGfxZKnob::OnMouseUp(const QGfxCanvasEvent&)
{
}
