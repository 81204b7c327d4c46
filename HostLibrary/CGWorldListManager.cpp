/*
 * Maps keys to offscreen worlds and disposes of them together; single entries are never replaced
 * or removed.
 */
#include "HostLibrary/CGWorldListManager.h"

CGWorldListManager::~CGWorldListManager()
{
    DisposeAll();
}

zovud::GWorldPtr CGWorldListManager::Find(uint16_t i_key) const
{
    const auto found = m_worlds.find(i_key);
    return found == m_worlds.end() ? nullptr : found->second;
}

zovud::QDErr CGWorldListManager::Add(uint16_t i_key, zovud::GWorldPtr i_world)
{
    // On refusal the world is not taken over, so disposing of it remains with the caller.
    if (!i_world || m_worlds.count(i_key))
        return zovud::kQDParamErr;
    m_worlds[i_key] = i_world;
    return zovud::kQDNoErr;
}

void CGWorldListManager::DisposeAll()
{
    for (auto& entry : m_worlds)
        zovud::DisposeGWorld(entry.second);
    // Emptied so that a later call, such as the destructor's, cannot dispose of a world twice.
    m_worlds.clear();
}
