/*
 * Builds three probe types under one product ID and adds them straight to the bundle group's list,
 * without a cluster shell. The DSP-card type gets its genus separately, when the group's
 * DefineTDMGenera passes it to DefineLegacyProbeGenera.
 */
#include "Quanbury/LegacyProbeTypes.h"

#include <memory>

#include "Effects/LegacyProbe/CLegacyProbeDelayRTAS.h"
#include "Effects/LegacyProbe/CLegacyProbeMuSh.h"
#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "Quanbury/CQuanburyAvid.h"

int32_t AddLegacyProbeTypes(CQuanburyAvid& io_group)
{
    int32_t status = 0;
    auto add = [&](std::unique_ptr<CEffectType> i_type, const char* i_name, ProcessFactoryFn i_factory) {
        i_type->DefineTypeName(i_name);
        i_type->DefineStemFormats(1, 1, 0);  // stereo in, stereo out
        i_type->DefineProcessFactory(i_factory);
        const int32_t result = io_group.AddTypeToCluster(i_type.release());
        // Keeps the first failure while the later types are still added: results of 0, -5 and 0
        // answer -5.
        if (status == 0)
            status = result;
    };
    const uint32_t product = CLegacyProbeRTAS::c_productID;
    add(std::make_unique<CEffectTypeRTAS>(CLegacyProbeDelayRTAS::c_typeID, product, 0), "Legacy Probe Delay",
        &CreateLegacyProbeDelayRTASProcess);
    add(std::make_unique<CEffectTypeMuSh>(CLegacyProbeMuSh::c_typeID, product, 0), "Legacy Probe",
        &CreateLegacyProbeMuShProcess);
    // The first probe type stays the last type of the list.
    add(std::make_unique<CEffectTypeRTAS>(CLegacyProbeRTAS::c_typeID, product, 0), "Legacy Probe",
        &CreateLegacyProbeRTASProcess);
    return status;
}

void DefineLegacyProbeGenera(CEffectType* io_type)
{
    auto* type = dynamic_cast<CEffectTypeMuSh*>(io_type);
    // A null pointer fails the cast too, so it also ends here.
    if (!type || type->TypeID() != CLegacyProbeMuSh::c_typeID)
        return;
    // Cleared first, so a repeated call leaves one genus instead of adding another.
    type->ClearGenera();
    type->AddGenus(CLegacyProbeMuSh::MakeGenus());
}
