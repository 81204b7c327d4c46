#pragma once
// What the simulated host reports when something fails: a message fit for one
// line, and the bundle's host code when there was one (0 otherwise).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace hostsim {

class HostError : public std::runtime_error {
public:
    HostError(const std::string& i_message, int32_t i_code = 0) : std::runtime_error(i_message), m_code(i_code) {}
    int32_t Code() const { return m_code; }

private:
    int32_t m_code;
};

// "-7055 (no type matches)" and the like.
std::string DescribeHostCode(int32_t i_code);

// Throws HostError "<what>: <code description>" for a non-zero status.
void Check(int32_t i_status, const std::string& i_what);

} // namespace hostsim
