#pragma once
// Attribute sets written as one list, records in order (a later record of a
// name replaces an earlier one), and colour records from colour text.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxColor.h"

#include <initializer_list>

inline QAttributes KbxAttributes(std::initializer_list<QAttribute> i_records)
{
    QAttributes set;
    for (const QAttribute& record : i_records)
        set = QAttributes(set, record);
    return set;
}

// The key with the colour that the text gives.
inline QAttribute KbxColour(const QAttribute& i_key, const char* i_text)
{
    return i_key.WithColour(QGfxColor(i_text));
}
