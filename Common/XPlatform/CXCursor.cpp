/*
 * Translates cursor kinds into desktop shapes and remembers the last kind and the visibility, so
 * that repeated Show or Hide calls stop here.
 */
#include "Common/XPlatform/CXCursor.h"

#include "Common/XPlatform/XCocoaCursor.h"
#include "Platform/HostDesktop.h"

CXCursor::CXCursor(void* i_owner) : m_owner(i_owner), m_visible(1), m_kind(1) {}

CXCursor::~CXCursor() = default;

int32_t CXCursor::ThemeCursorForKind(uint32_t i_kind)
{
    switch (i_kind) {
    case 3: return 4;
    case 4: return 5;
    case 5: return 21;
    case 6: return 17;
    case 9: return 5;
    case 10: return 18;
    case 12: return 10;
    case 13: return 9;
    case 14: return 8;
    case 15: return 22;
    case 16: return 1;
    default: return 0;
    }
}

void CXCursor::SetCursor(uint32_t i_kind)
{
    zovud::desktop::SetThemeCursor(ThemeCursorForKind(i_kind));
    // Kinds 1, 2, 7, 8 and 11 show shape 0 yet are remembered as given; a kind outside the range,
    // such as 20, also shows shape 0 but is remembered as 1.
    m_kind = (i_kind >= 1 && i_kind <= 16) ? i_kind : 1;
}

uint32_t CXCursor::GetCursor() const { return m_kind; }

void CXCursor::Show()
{
    if (m_visible)
        return;
    ShowCocoaCursor();
    m_visible = 1;
}

void CXCursor::Hide()
{
    if (!m_visible)
        return;
    HideCocoaCursor();
    m_visible = 0;
}

int32_t CXCursor::WarpTo(int16_t i_h, int16_t i_v) { return zovud::desktop::WarpCursor(i_h, i_v); }
