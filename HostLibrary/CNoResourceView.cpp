/*
 * Paints a solid rectangle underneath its child views. SetFillColour keeps a flag beside the
 * colour, so black (0) counts as a colour too. Draw writes straight into the port's pixels and
 * calls DrawChildren last, which leaves the children on top.
 */
#include "HostLibrary/CNoResourceView.h"

#include <algorithm>

CNoResourceView::CNoResourceView(int16_t i_width, int16_t i_height)
{
    zovud::QDRect rect;
    rect.right = std::max<int16_t>(i_width, 0);
    rect.bottom = std::max<int16_t>(i_height, 0);
    SetViewRect(rect);
}

void CNoResourceView::SetFillColour(uint32_t i_rgb)
{
    m_fill = i_rgb & 0xFFFFFFu;
    m_hasFill = true;
}

void CNoResourceView::Draw(const zovud::QDRect& i_area)
{
    ZvWindowPort* port = GetPort();
    if (m_hasFill && port && port->pixels) {
        const zovud::QDRect& rect = GetViewRect();
        // Clips to view, area and port, with right and bottom exclusive: a view 0..400, an area
        // 350..500 and a port 380 wide give columns 350 to 379. Without overlap the loops don't
        // run.
        const int32_t left = std::max({int32_t(rect.left), int32_t(i_area.left), 0});
        const int32_t top = std::max({int32_t(rect.top), int32_t(i_area.top), 0});
        const int32_t right = std::min({int32_t(rect.right), int32_t(i_area.right), port->width});
        const int32_t bottom = std::min({int32_t(rect.bottom), int32_t(i_area.bottom), port->height});
        // The port holds bytes 0, red, green, blue.
        const uint8_t bytes[4] = {0, uint8_t(m_fill >> 16), uint8_t(m_fill >> 8), uint8_t(m_fill)};
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                std::copy(bytes, bytes + 4, port->pixels + size_t(y) * size_t(port->rowBytes) + size_t(x) * 4);
    }
    DrawChildren(i_area);
}
