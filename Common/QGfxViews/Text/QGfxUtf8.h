#pragma once
// UTF-8 as the text engine reads and writes it, decoded here rather than
// through the C library's locale-dependent multibyte functions: a plug-in
// must not change the process's locale under its host, and the host's locale
// may not be a UTF-8 one.
#include <cstddef>
#include <cstdint>
#include <string>

// Decodes the character at the start of i_text (i_length bytes available).
// Answers the number of bytes it took, or 0 when the bytes there do not form
// one whole, well-formed character (a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate or a value above U+10FFFF).
std::size_t DecodeUtf8Character(const char* i_text, std::size_t i_length, uint32_t& o_code);

// Whether the code is a Unicode scalar value (what UTF-8 can carry).
bool IsUnicodeScalar(uint32_t i_code);

// Appends the UTF-8 form of a scalar value; anything else appends nothing.
void AppendUtf8(std::string& io_text, uint32_t i_code);
