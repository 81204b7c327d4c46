#pragma once
// What the bundle entry sees of a process group: initialise once after
// construction, define the types, delete through the interface.
#include <cstdint>

class CProcessGroupInterface {
public:
    virtual ~CProcessGroupInterface() = default;
    virtual int32_t Initialize() = 0;
    virtual int32_t CreateEffectTypes() = 0;
};
