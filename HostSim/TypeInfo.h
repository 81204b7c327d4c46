#pragma once
// What the host learned about one plug-in type when it enumerated the bundle.
#include <cstdint>
#include <string>

namespace hostsim {

struct TypeInfo {
    int32_t index = -1;
    uint32_t manufacturerID = 0;
    uint32_t productID = 0;
    uint32_t typeID = 0;
    uint32_t secondaryID = 0;
    uint32_t category = 0;
    int32_t kind = 0;  // ZV_KIND_*
    std::string manufacturerName;
    std::string productName;
    std::string typeName;
    int32_t inputFormat = -1;  // -1: no stem formats (channel counts only)
    int32_t outputFormat = -1;
    int32_t sideChainFormat = 0;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    int32_t typeValue = 0;
    bool hasFactory = false;  // instances can be made in this build
};

// "host-CPU", "DSP card", "AudioSuite".
const char* KindName(int32_t i_kind);

} // namespace hostsim
