#pragma once
// The result of the drum tool's file, package and import operations: a text
// for the user and a signed 32-bit code. Code 0 is success; c_textOnly marks a
// failure that carries only its text; import results use the code as a bit set.
#include <cstdint>
#include <string>

struct CKbxError {
    static constexpr int32_t c_textOnly = -777;

    std::string m_text;
    int32_t m_code = 0;
    // Import results: how many samples were not finite numbers and were
    // replaced (e_importNonFinite).
    int64_t m_replacedSamples = 0;

    CKbxError() = default;
    CKbxError(std::string i_text, int32_t i_code) : m_text(std::move(i_text)), m_code(i_code) {}

    static CKbxError Failure(std::string i_text) { return CKbxError(std::move(i_text), c_textOnly); }
    bool IsSuccess() const { return m_code == 0; }
};
