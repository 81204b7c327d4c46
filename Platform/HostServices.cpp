#include "Platform/HostServices.h"

namespace zovud {

namespace {
// The one host the bundle was loaded by; a copy, so the host's own struct may
// be temporary.
ZvHostInterface g_host{};
bool g_hasHost = false;
} // namespace

void SetHostInterface(const ZvHostInterface* i_host)
{
    if (i_host) {
        g_host = *i_host;
        g_hasHost = true;
    } else {
        g_host = ZvHostInterface{};
        g_hasHost = false;
    }
}

const ZvHostInterface* GetHostInterface() { return g_hasHost ? &g_host : nullptr; }

void* HostContext() { return g_hasHost ? g_host.context : nullptr; }

void* FindHostServiceRaw(const char* i_name)
{
    if (!g_hasHost || !g_host.lookup || !i_name)
        return nullptr;
    return g_host.lookup(g_host.context, i_name);
}

} // namespace zovud
