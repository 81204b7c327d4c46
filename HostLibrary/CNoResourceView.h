#pragma once
// A plain container view without a picture resource: the root of a classic
// editor. It fills its rectangle with its colour (when it has one) before
// its children draw, and passes clicks through to them.
#include <cstdint>

#include "HostLibrary/CPlugInView.h"

class CNoResourceView : public CPlugInView {
public:
    // The editor's size; the view lies at the window's origin.
    CNoResourceView(int16_t i_width, int16_t i_height);
    ~CNoResourceView() override = default;

    // The fill colour as 0xRRGGBB.
    void SetFillColour(uint32_t i_rgb);

    void Draw(const zovud::QDRect& i_area) override;

private:
    uint32_t m_fill = 0;
    bool m_hasFill = false;
};
