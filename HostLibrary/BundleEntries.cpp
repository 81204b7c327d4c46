// The two entries the bundle exports to its host.
#include "HostABI/BundleEntry.h"
#include "HostABI/Export.h"
#include "HostLibrary/CreateProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

ZOVUD_EXPORT int32_t NewMachOPlugIn(const ZvHostInterface* i_host, ZvBundleInterface* o_bundle)
{
    return zovud::OpenPlugIn(i_host, o_bundle, &CreateProcessGroup, zovud::BundleOfThisCode());
}

ZOVUD_EXPORT int32_t CloseMachOPlugIn(void)
{
    return zovud::ClosePlugIn();
}
