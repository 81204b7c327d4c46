#include "Common/QGfxViews/Text/QGfxText.h"

#include "Common/QGfx/QAttributeKeys.h"

QAttributes QGfxText::WithDefaults(const QAttributes& i_attributes)
{
    // The caller's records replace the defaults of their names, so that each
    // name stands once and a later change of it is not hidden by a default.
    const QAttributes defaults(a_disableEditing.WithFlag(true), a_rejectClick.WithFlag(true));
    return QAttributes(defaults, i_attributes);
}

QGfxText::QGfxText(const QAttributes& i_attributes) : QGfxTextEditor(WithDefaults(i_attributes))
{
}

QGfxText::QGfxText(const char* i_text, const QAttributes& i_attributes) : QGfxText(i_attributes)
{
    if (i_text != nullptr)
        SetText(i_text, true);
}

QGfxText::~QGfxText() = default;
