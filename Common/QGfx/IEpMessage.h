#pragma once
// What a receiver of a message sees: the bytes of its entries.
#include <cstdint>

class IEpMessage
{
public:
    // The first byte of the entries; o_size receives their byte count.
    virtual const uint8_t* GetData(uint32_t& o_size) const = 0;

protected:
    ~IEpMessage() = default;
};
