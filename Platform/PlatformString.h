#pragma once
// A text as the platform's string objects hold it: 16-bit code units
// (UTF-16). Like them it may hold units that name no character (a high or
// low surrogate without its partner); such a text has no UTF-8 form.
#include <cstddef>
#include <string>
#include <utility>

namespace zovud {

class PlatformString {
public:
    explicit PlatformString(std::u16string i_units) : m_units(std::move(i_units)) {}

    const std::u16string& Units() const { return m_units; }

    // The text as UTF-8 with a terminating NUL in o_buffer, which holds
    // i_capacity bytes. False, with o_buffer left empty (when it has room
    // for the NUL), when the text holds a unit that names no character or
    // its UTF-8 form and the NUL do not fit.
    bool GetUTF8(char* o_buffer, size_t i_capacity) const;

private:
    std::u16string m_units;
};

} // namespace zovud
