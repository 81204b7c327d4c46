#pragma once
// Something that takes the tempo changes of a MIDI timeline. The base ignores
// them.
#include <cstdint>

class CMidiParser {
public:
    virtual ~CMidiParser() = default;
    // A change that comes after i_lengthTicks at the tempo in force before it
    // and then sets i_microsecondsPerQuarter.
    virtual void AddTempoEntry(uint32_t i_lengthTicks, uint32_t i_microsecondsPerQuarter)
    {
        (void)i_lengthTicks;
        (void)i_microsecondsPerQuarter;
    }
};
