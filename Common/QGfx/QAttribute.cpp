/*
 * Encodes typed values into the fixed byte area of an attribute record and decodes them again.
 * Writers copy the key and go through WithBytes, readers go through LoadBytes, and both start at
 * the first byte. The writer and reader of one kind must therefore use the same type and size,
 * since a mismatch is not detected.
 */
#include "Common/QGfx/QAttribute.h"

#include <cstring>

QAttribute QAttribute::WithBytes(const void* i_bytes, std::size_t i_count) const
{
    QAttribute made = *this;
    // The whole area is cleared first: a value of another kind must not leave
    // bytes of the key's static value behind.
    made.value = Value();
    // The count must stay within the 128-byte area; the largest caller, a colour, passes 32 bytes.
    std::memcpy(made.value.bytes, i_bytes, i_count);
    return made;
}

void QAttribute::LoadBytes(void* o_bytes, std::size_t i_count) const
{
    std::memcpy(o_bytes, value.bytes, i_count);
}

QAttribute QAttribute::WithFlag(bool i_value) const
{
    const unsigned char byte = i_value ? 1 : 0;
    return WithBytes(&byte, 1);
}

QAttribute QAttribute::WithInteger(int32_t i_value) const
{
    return WithBytes(&i_value, sizeof(i_value));
}

QAttribute QAttribute::WithViewId(int64_t i_value) const
{
    return WithBytes(&i_value, sizeof(i_value));
}

QAttribute QAttribute::WithNumber(double i_value) const
{
    return WithBytes(&i_value, sizeof(i_value));
}

QAttribute QAttribute::WithColour(const QGfxColor& i_value) const
{
    const double words[4] = {i_value.red, i_value.green, i_value.blue, i_value.alpha};
    return WithBytes(words, sizeof(words));
}

QAttribute QAttribute::WithText(const char* i_value) const
{
    // The address of the parameter is passed, so the pointer itself is stored and not the
    // characters. The text must outlive every record copied from this one.
    return WithBytes(&i_value, sizeof(i_value));
}

bool QAttribute::GetFlag() const
{
    unsigned char byte = 0;
    LoadBytes(&byte, 1);
    return byte != 0;
}

int32_t QAttribute::GetInteger() const
{
    int32_t v = 0;
    LoadBytes(&v, sizeof(v));
    return v;
}

int64_t QAttribute::GetViewId() const
{
    int64_t v = 0;
    LoadBytes(&v, sizeof(v));
    return v;
}

double QAttribute::GetNumber() const
{
    double v = 0.0;
    LoadBytes(&v, sizeof(v));
    return v;
}

QGfxColor QAttribute::GetColour() const
{
    double words[4] = {};
    LoadBytes(words, sizeof(words));
    return QGfxColor(words[0], words[1], words[2], words[3]);
}

const char* QAttribute::GetText() const
{
    const char* text = nullptr;
    LoadBytes(&text, sizeof(text));
    return text;
}

bool QAttribute::HasSameName(const QAttribute& i_other) const
{
    // strcmp needs two real strings, so a null name is settled here and matches only another null
    // name.
    if (name == nullptr || i_other.name == nullptr)
        return name == i_other.name;
    return std::strcmp(name, i_other.name) == 0;
}
