#include "Common/QGfxViews/Text/QGfxText.h"

#include "Common/QGfx/QAttributeKeys.h"

QAttributes QGfxText::WithDefaults(const QAttributes& i_attributes)
{
    // Appended after the caller's records: lookups see the caller's first.
    return QAttributes(a_rejectClick.WithFlag(true), QAttributes(a_disableEditing.WithFlag(true), i_attributes));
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
