#pragma once
// The host's per-control queries, answered the same way whichever control
// object stands behind a host number: the library's own controls or the
// framework's. A missing control (null) gets the library's neutral answers.
// Every query returns 0; only the outputs differ.
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ControlQueryAnswers {

constexpr int32_t c_shortNameLength = 31;
constexpr uint32_t c_shortNameTag = 0x5063544Cu;  // 'PcTL'

template <typename Control>
int32_t NumSteps(const Control* i_control, int32_t* o_steps)
{
    if (o_steps)
        *o_steps = i_control ? i_control->GetNumSteps() : 2;
    return 0;
}

inline int32_t OptionByte(int16_t* o_option)
{
    if (o_option)
        *o_option = 0;
    return 0;
}

template <typename Control>
int32_t ValidChar(const Control* i_control, uint16_t i_char, uint8_t* o_valid)
{
    if (o_valid)
        *o_valid = i_control && i_control->IsKeyValid(i_char) ? 1 : 0;
    return 0;
}

// The host's form: a one-byte length, then the text.
template <typename Control>
int32_t PascalValueString(const Control* i_control, int32_t i_value, char* io_buffer, int32_t i_length)
{
    if (!i_control || !io_buffer || i_length < 0)
        return 0;
    const int32_t length = std::min(i_length, 255);
    i_control->GetValueString(io_buffer, length, i_value);
    const size_t text = std::strlen(io_buffer);
    std::memmove(io_buffer + 1, io_buffer, text);
    io_buffer[0] = char(uint8_t(text));
    return 0;
}

// Lengths of 100 and more carry the host's "with units" offset.
template <typename Control>
int32_t ValueStringOfLength(const Control* i_control, int32_t i_value, char* o_buffer, int32_t i_length)
{
    if (!i_control || !o_buffer || i_length < 0)
        return 0;
    i_control->GetValueString(o_buffer, i_length >= 100 ? i_length - 100 : i_length, i_value);
    return 0;
}

template <typename Control>
int32_t ShortName(const Control* i_control, char* o_buffer)
{
    if (!o_buffer)
        return 0;
    o_buffer[0] = '\0';
    if (i_control)
        i_control->GetNameOfLength(o_buffer, c_shortNameLength, c_shortNameTag);
    return 0;
}

template <typename Control>
int32_t NameOfLength(const Control* i_control, char* o_buffer, int32_t i_length, uint32_t i_tag, int16_t* o_extra)
{
    if (o_extra)
        *o_extra = 0;
    if (!o_buffer || i_length < 0)
        return 0;
    o_buffer[0] = '\0';
    if (i_control)
        i_control->GetNameOfLength(o_buffer, i_length, i_tag);
    return 0;
}

template <typename Control>
int32_t HostFlag(const Control* i_control, int32_t* o_flag)
{
    if (o_flag)
        *o_flag = i_control ? i_control->GetHostFlag() : 0;
    return 0;
}

template <typename Control>
int32_t Continuous(const Control* i_control, int32_t* o_continuous)
{
    if (o_continuous)
        *o_continuous = i_control ? (i_control->IsContinuous() ? 1 : 0) : 1;
    return 0;
}

template <typename Control>
int32_t Automatable(const Control* i_control, int32_t* o_automatable)
{
    if (o_automatable)
        *o_automatable = i_control && i_control->IsAutomatable() ? 1 : 0;
    return 0;
}

template <typename Control>
int32_t ControlFlag(const Control* i_control, int32_t* o_flag)
{
    if (o_flag)
        *o_flag = i_control ? i_control->QueryControlFlag() : 0;
    return 0;
}

} // namespace ControlQueryAnswers
