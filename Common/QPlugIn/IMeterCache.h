#pragma once
// What the editor and the host's meter query read of an algorithm's meters.
#include <cstdint>

class IMeterCache {
public:
    // The meter's value in 0..1; 0.0 for a meter that does not exist.
    virtual float GetMeter(int32_t i_meter) = 0;

protected:
    virtual ~IMeterCache() = default;
};
