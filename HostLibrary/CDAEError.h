#pragma once
// The host library's error: a negative 32-bit host code, thrown by value and
// caught by the entry points, which return the code to the host.
#include <cstdint>

class CDAEError {
public:
    explicit CDAEError(int32_t i_code) : m_code(i_code) {}
    int32_t Code() const { return m_code; }

private:
    int32_t m_code;
};

// Host codes the library and the system share.
namespace HostErr {
constexpr int32_t kNoCanvas = -31;
constexpr int32_t kNoUIShell = -33;
constexpr int32_t kNoEntry = -2802;         // the host offers no such entry
constexpr int32_t kNoEngine = -2812;        // the host's engine is not there
constexpr int32_t kNoGroup = -7003;         // the bundle entry made no process group
constexpr int32_t kSpecNotFound = -7055;    // no type matches the spec
constexpr int32_t kNothingToSave = -7083;
constexpr int32_t kUnsupported = -7157;     // operation not supported / wrong manufacturer
constexpr int32_t kBadParam = -7401;        // bad value, text that does not parse, any other failure
} // namespace HostErr
