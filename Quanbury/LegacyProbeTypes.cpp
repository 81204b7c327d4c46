#include "Quanbury/LegacyProbeTypes.h"

#include <memory>

#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "Quanbury/CQuanburyAvid.h"

int32_t AddLegacyProbeTypes(CQuanburyAvid& io_group)
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(CLegacyProbeRTAS::c_typeID, CLegacyProbeRTAS::c_productID, 0);
    rtas->DefineTypeName("Legacy Probe");
    rtas->DefineStemFormats(1, 1, 0);  // stereo in, stereo out
    rtas->DefineProcessFactory(&CreateLegacyProbeRTASProcess);
    return io_group.AddTypeToCluster(rtas.release());
}
