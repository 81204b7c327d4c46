#pragma once
// The operating system's feature and version query. Callers ask by selector
// and get a 32-bit answer; an unknown selector is an error and leaves the
// answer untouched.
#include <cstdint>

#include "HostABI/FourCC.h"

namespace zovud {

// The system version as packed decimal (0x1068 is 10.6.8).
constexpr uint32_t kGestaltSystemVersion = FourCC("sysv");

constexpr int32_t kGestaltNoError = 0;
constexpr int32_t kGestaltUndefinedSelector = -5551;

// The version this platform reports. Font and feature tables that pick a
// file form by system version take their current forms at this version.
constexpr int32_t kPlatformSystemVersion = 0x1068;

int32_t Gestalt(uint32_t selector, int32_t* response);

} // namespace zovud
