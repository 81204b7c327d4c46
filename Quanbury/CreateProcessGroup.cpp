/*
 * Makes the bundle's process group, or answers null when its allocation fails.
 */
#include "HostLibrary/CreateProcessGroup.h"

#include <new>

#include "Quanbury/CQuanburyAvid.h"

CProcessGroupInterface* CreateProcessGroup()
{
    return new (std::nothrow) CQuanburyAvid();
}
