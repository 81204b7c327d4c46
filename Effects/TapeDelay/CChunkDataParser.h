#pragma once
// The library's chunk parser with an in-place edit of a long entry, as the
// settings upgrade needs it.
#include <cstdint>
#include <string_view>

#include "HostLibrary/ChunkDataParser.h"

class CChunkDataParser : public ChunkDataParser {
public:
    // Replaces the value of the long entry of that name; false (and nothing
    // changed) when there is no such entry or it is not a long.
    bool SetLongByName(std::string_view i_name, int32_t i_value)
    {
        Entry* entry = FindEntry(i_name);
        if (!entry || entry->Type() != e_Long)
            return false;
        entry->intValue = i_value;
        return true;
    }
};
