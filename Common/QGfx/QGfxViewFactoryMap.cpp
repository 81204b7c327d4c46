#include "Common/QGfx/QGfxViewFactoryMap.h"

QGfxViewFactoryMap* QGfxViewFactoryMap::Instance()
{
    // A function-local static is initialised once under the language's
    // guard, and retried when its initialiser throws.
    static QGfxViewFactoryMap* const s_registry = new QGfxViewFactoryMap();
    return s_registry;
}

QGfxView* QGfxViewFactoryMap::Create(const std::string& i_name) const
{
    const auto entry = find(i_name);
    if (entry == end() || entry->second.empty())
        return nullptr;
    return entry->second();
}
