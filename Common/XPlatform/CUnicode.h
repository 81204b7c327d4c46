#pragma once
// A text widened to 32-bit code units, one per byte (bytes above 127
// sign-extended), with a terminating 0.
#include <cstdint>
#include <memory>
#include <string>

class CUnicode {
public:
    explicit CUnicode(const std::string& i_text);
    virtual ~CUnicode();
    CUnicode(const CUnicode&) = delete;
    CUnicode& operator=(const CUnicode&) = delete;

    const uint32_t* Units() const { return m_units.get(); }
    uint32_t Length() const { return m_length; }

private:
    std::unique_ptr<uint32_t[]> m_units;
    uint32_t m_length;
};
