#pragma once
// A cache of offscreen worlds by a 16-bit key (a picture's resource number):
// views that show the same picture share one world. The cache owns the
// worlds it holds.
#include <cstddef>
#include <cstdint>
#include <map>

#include "Platform/GWorld.h"

class CGWorldListManager {
public:
    CGWorldListManager() = default;
    ~CGWorldListManager();
    CGWorldListManager(const CGWorldListManager&) = delete;
    CGWorldListManager& operator=(const CGWorldListManager&) = delete;

    // The world kept under the key, or null.
    zovud::GWorldPtr Find(uint16_t i_key) const;
    // Keeps the world under the key; -50 (nothing kept) for a null world or
    // a key already used.
    zovud::QDErr Add(uint16_t i_key, zovud::GWorldPtr i_world);
    // Disposes of every world kept.
    void DisposeAll();
    size_t Count() const { return m_worlds.size(); }

private:
    std::map<uint16_t, zovud::GWorldPtr> m_worlds;
};
