#pragma once
// One attribute of a view: a key name, a flag saying whether the record
// carries a value, and the value in a fixed 128-byte area. Records are plain
// data, copied byte for byte; the name text is static and not owned.
//
// Value encodings, stored from the first byte of the area, the rest zero:
//   flag    one byte, 0 or 1
//   integer signed 32-bit
//   view id signed 64-bit
//   number  IEEE double
//   colour  a QGfxColor (four doubles)
//   text    pointer to constant NUL-terminated text, not owned
// A reader decodes the area with the kind of the key it asked for; nothing
// records which kind wrote it.
#include "Common/QGfx/QGfxColor.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

struct QAttribute
{
    static constexpr std::size_t c_valueSize = 128;

    // The value area. `bytes` is the general view; `text` exists only so that
    // a text key can be a compile-time constant (a pointer cannot be turned
    // into bytes at compile time). Readers copy the representation out.
    union Value
    {
        unsigned char bytes[c_valueSize];
        const char* text;

        constexpr Value() : bytes{} {}
        constexpr explicit Value(const char* i_text) : text(i_text) {}
    };

    uint8_t isSet = 0;
    const char* name = "unnamed";
    Value value;

    // The unset record a lookup answers on a miss: "unnamed", not set, zero value.
    constexpr QAttribute() = default;

    // Key records: set, named, holding the key's static value.
    static constexpr QAttribute FlagKey(const char* i_name, bool i_value)
    {
        QAttribute key = Named(i_name);
        key.value.bytes[0] = i_value ? 1 : 0;
        return key;
    }
    static constexpr QAttribute IntegerKey(const char* i_name, int32_t i_value)
    {
        QAttribute key = Named(i_name);
        key.StoreBytes(std::bit_cast<std::array<unsigned char, sizeof(i_value)>>(i_value));
        return key;
    }
    static constexpr QAttribute ViewIdKey(const char* i_name, int64_t i_value)
    {
        QAttribute key = Named(i_name);
        key.StoreBytes(std::bit_cast<std::array<unsigned char, sizeof(i_value)>>(i_value));
        return key;
    }
    static constexpr QAttribute NumberKey(const char* i_name, double i_value)
    {
        QAttribute key = Named(i_name);
        key.StoreBytes(std::bit_cast<std::array<unsigned char, sizeof(i_value)>>(i_value));
        return key;
    }
    static constexpr QAttribute ColourKey(const char* i_name, const QGfxColor& i_value)
    {
        QAttribute key = Named(i_name);
        key.StoreBytes(std::bit_cast<std::array<unsigned char, 4 * sizeof(double)>>(
            std::array<double, 4>{i_value.red, i_value.green, i_value.blue, i_value.alpha}));
        return key;
    }
    static constexpr QAttribute TextKey(const char* i_name, const char* i_value)
    {
        QAttribute key;
        key.isSet = 1;
        key.name = i_name;
        key.value = Value(i_value);
        return key;
    }

    // An attribute made from this key: a copy (same name and set flag) whose
    // value area holds only the given value.
    QAttribute WithFlag(bool i_value) const;
    QAttribute WithInteger(int32_t i_value) const;
    QAttribute WithViewId(int64_t i_value) const;
    QAttribute WithNumber(double i_value) const;
    QAttribute WithColour(const QGfxColor& i_value) const;
    QAttribute WithText(const char* i_value) const;

    // The value decoded as each kind.
    bool GetFlag() const;
    int32_t GetInteger() const;
    int64_t GetViewId() const;
    double GetNumber() const;
    QGfxColor GetColour() const;
    const char* GetText() const;

    // Same name, compared by content: records built in different places match.
    bool HasSameName(const QAttribute& i_other) const;

private:
    static constexpr QAttribute Named(const char* i_name)
    {
        QAttribute key;
        key.isSet = 1;
        key.name = i_name;
        return key;
    }

    template <std::size_t N>
    constexpr void StoreBytes(const std::array<unsigned char, N>& i_bytes)
    {
        static_assert(N <= c_valueSize);
        for (std::size_t i = 0; i < N; ++i)
            value.bytes[i] = i_bytes[i];
    }

    QAttribute WithBytes(const void* i_bytes, std::size_t i_count) const;
    void LoadBytes(void* o_bytes, std::size_t i_count) const;
};

static_assert(sizeof(QAttribute::Value) == QAttribute::c_valueSize, "the value area is 128 bytes");
