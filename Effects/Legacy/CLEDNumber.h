#pragma once
// One symbol of a seven-segment display (view kind "LEDNumber"): a digit or
// a decimal point, shown from a filmstrip whose frame 0 is the dark symbol
// and frame d + 1 digit d (a point: frame 1 lit). The frame follows the
// digit set here, not a control value. A symbol is part of its display
// (CLEDDisplay): it takes no clicks of its own, so a click on it reaches
// the display.
#include <cstdint>

#include "Effects/Legacy/CZLibView.h"

class CLEDNumber : public CZLibView {
public:
    bool TakesClicks() const override { return false; }

    // Shows digit i_digit (frame i_digit + 1); a point is lit with digit 0.
    virtual void SetDigit(int32_t i_digit, bool i_update);
    // Digit 0, then dark.
    virtual void Clear(bool i_update);
    // Dark, or the digit again.
    virtual void SetBlank(bool i_blank);
    // The digit, or -1 while dark.
    virtual int32_t GetDigit();

    int32_t GetFrameIndex() override { return m_frame; }

private:
    int32_t m_digit = 0;
    int32_t m_frame = 0;
};
