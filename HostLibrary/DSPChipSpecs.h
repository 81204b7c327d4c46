#pragma once
// The DSP chip specifications the bundle's genera name: a chip family and
// the mask of the chip variants of that family that run the program.
#include <cstdint>

struct SDSPChipSpec {
    int32_t family;
    uint32_t mask;
};

namespace DSPChip {
constexpr SDSPChipSpec c_x21 = {21, 0x3fu};
constexpr SDSPChipSpec c_x26 = {26, 0x1ffu};
constexpr SDSPChipSpec c_x29a = {29, 0x7ffff321u};
constexpr SDSPChipSpec c_x29b = {29, 0x7fffe321u};
constexpr SDSPChipSpec c_x29c = {29, 0x7fffd321u};
constexpr SDSPChipSpec c_x29d = {29, 0x7ffff361u};
} // namespace DSPChip

// RAM-type codes of a species' memory segments.
namespace DSPRAMType {
constexpr int32_t c_internal = 32;
constexpr int32_t c_external = 33;
} // namespace DSPRAMType
