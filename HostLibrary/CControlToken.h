#pragma once
// The 42-byte control token records a process and the host exchange through
// the token server. Words are little-endian as the host reads them:
//
//   0  control ID        4  kind ('CURV' current value, 'SETV' user edit)
//   8  selector          12 'DGDN'     16 'Ctrl'     20 control ID again
//   24 0                 28 0          32 reserved (0)
//   36 record length (16 bits, 42)     38 value (int32)
//
// Selectors: 'CAVL' a control value, 'TUCH' a touch, 'RLSE' a release.
#include <array>
#include <cstdint>
#include <optional>

#include "HostABI/FourCC.h"

struct SControlToken {
    static constexpr int32_t c_size = 42;
    static constexpr uint32_t c_currentValue = zovud::FourCC("CURV");
    static constexpr uint32_t c_userEdit = zovud::FourCC("SETV");
    static constexpr uint32_t c_value = zovud::FourCC("CAVL");
    static constexpr uint32_t c_touch = zovud::FourCC("TUCH");
    static constexpr uint32_t c_release = zovud::FourCC("RLSE");
    static constexpr uint32_t c_maker = zovud::FourCC("DGDN");
    static constexpr uint32_t c_control = zovud::FourCC("Ctrl");

    uint32_t controlID = 0;
    uint32_t kind = c_currentValue;
    uint32_t selector = c_value;
    int32_t value = 0;

    using Bytes = std::array<uint8_t, c_size>;
    Bytes Encode() const;
    // A record of this layout (length field 42, 'DGDN', 'Ctrl', the ID twice),
    // or nothing.
    static std::optional<SControlToken> Decode(const void* i_record, int32_t i_length);
};
