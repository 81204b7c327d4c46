#pragma once
// The bundle's side of the host interface: the host installs it at load time,
// and the library and platform layers find services by name through it.
// Tests install a fake host the same way.
#include "HostABI/HostInterface.h"

namespace zovud {

void SetHostInterface(const ZvHostInterface* i_host);
const ZvHostInterface* GetHostInterface();

// The host context to pass to a service (null when there is no host).
void* HostContext();

// Returns the named service as a typed function pointer, or null when the host
// does not offer it.
void* FindHostServiceRaw(const char* i_name);

template <typename Fn>
Fn FindHostService(const char* i_name)
{
    return reinterpret_cast<Fn>(FindHostServiceRaw(i_name));
}

} // namespace zovud
