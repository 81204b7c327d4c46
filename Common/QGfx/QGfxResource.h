#pragma once
// A bundle resource as the canvas's resource handler hands it to a view: the
// handler's own token for releasing it, the bytes, their count, the name,
// and whether the bytes came from a file rather than the resource table.
// The empty record (all zero, empty name) stands for "no resource".
#include <cstdint>
#include <string>

struct QGfxResource
{
    void* owner = nullptr;
    const void* data = nullptr;
    int32_t size = 0;
    std::string name;
    bool fromFile = false;
};
