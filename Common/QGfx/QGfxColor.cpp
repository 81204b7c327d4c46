#include "Common/QGfx/QGfxColor.h"

#include "Common/QGfx/StringReplaceChars.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace
{
// One step of an 8-bit channel: the parser multiplies by this rather than
// dividing, so stored colours are reproduced to the last bit.
constexpr double c_channelStep = 0.00392156862745098;

// Reads the next blank-separated field as a T; the whole field must be the
// number ("0g" is not a hexadecimal field, "1.5" not an integer one).
template <typename T>
bool ReadField(std::istringstream& io_in, T& o_value)
{
    T value{};
    if (!(io_in >> value))
        return false;
    const int next = io_in.peek();
    if (next != std::char_traits<char>::eof() && !std::isspace(static_cast<unsigned char>(next)))
        return false;
    o_value = value;
    return true;
}

std::istringstream MakeStream(const std::string& i_text)
{
    std::istringstream in(i_text);
    in.imbue(std::locale::classic());
    return in;
}
} // namespace

QGfxColor::QGfxColor(const char* i_text)
{
    if (i_text != nullptr)
        SetFromString(i_text);
}

void QGfxColor::SetFromString(const std::string& i_text)
{
    if (i_text.find(',') != std::string::npos)
    {
        std::string fields = i_text;
        StringReplaceChars(fields, ",", true);
        std::istringstream in = MakeStream(fields);
        int r = 0, g = 0, b = 0;
        if (!ReadField(in, r) || !ReadField(in, g) || !ReadField(in, b))
            return;
        red = r * c_channelStep;
        green = g * c_channelStep;
        blue = b * c_channelStep;
        double a = 0.0;
        if (ReadField(in, a))
            alpha = a;
        return;
    }

    if (i_text.size() != 8 && i_text.size() != 11)
        return;
    std::string fields = i_text;
    StringReplaceChars(fields, ":.", true);
    std::istringstream in = MakeStream(fields);
    in >> std::hex;
    int r = 0, g = 0, b = 0, a = 255;
    if (!ReadField(in, r) || !ReadField(in, g) || !ReadField(in, b))
        return;
    if (i_text.size() == 11 && !ReadField(in, a))
        return;
    red = r * c_channelStep;
    green = g * c_channelStep;
    blue = b * c_channelStep;
    alpha = a * c_channelStep;
}
