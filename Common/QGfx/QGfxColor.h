#pragma once
// A colour as four doubles, red, green, blue, alpha, each nominally 0..1 with
// alpha 1 opaque. Nothing clamps the components; the painter uses them as
// they are. Colour attribute values hold exactly these 32 bytes.
#include <string>

class QGfxColor
{
public:
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;

    // Transparent black.
    constexpr QGfxColor() = default;
    constexpr QGfxColor(double i_red, double i_green, double i_blue, double i_alpha)
        : red(i_red), green(i_green), blue(i_blue), alpha(i_alpha)
    {
    }
    // Transparent black that then takes the colour text; a null text leaves it so.
    explicit QGfxColor(const char* i_text);

    // Applies colour text, in one of two forms:
    //  - decimal, when the text holds a comma: "34,162,122,0.9" gives red,
    //    green and blue as integers over 255 and alpha as written; without a
    //    fourth number the alpha stays as it was;
    //  - hexadecimal, when the text is exactly 8 or 11 characters: "ff:ff:ff"
    //    (opaque) or "ff:ff:ff:ee", with ':' '.' or blanks between fields.
    // Any other text, and text whose colour fields cannot be read, leaves the
    // colour unchanged. It never fails and reports nothing.
    void SetFromString(const std::string& i_text);

    constexpr bool operator==(const QGfxColor& i_other) const
    {
        return red == i_other.red && green == i_other.green && blue == i_other.blue && alpha == i_other.alpha;
    }
    constexpr bool operator!=(const QGfxColor& i_other) const { return !(*this == i_other); }
};

static_assert(sizeof(QGfxColor) == 32, "a colour is four 64-bit floats");
