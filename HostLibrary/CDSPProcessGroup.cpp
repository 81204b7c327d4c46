#include "HostLibrary/CDSPProcessGroup.h"

int32_t CDSPProcessGroup::Initialize()
{
    // The types are published in the order they were defined: the host lists
    // them that way, and nothing here asks for another order.
    return CProcessGroup::Initialize();
}
