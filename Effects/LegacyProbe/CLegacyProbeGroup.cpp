/*
 * Names the manufacturer and product, then describes one host-CPU effect type and ties it to the
 * factory that creates its process.
 */
#include "Effects/LegacyProbe/CLegacyProbeGroup.h"

#include <memory>

#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CLegacyProbeGroup::CLegacyProbeGroup()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("ZEB Legacy Probe", 1);
}

int32_t CLegacyProbeGroup::CreateEffectTypes()
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(CLegacyProbeRTAS::c_typeID, CLegacyProbeRTAS::c_productID, 0);
    rtas->DefineTypeName(c_typeName);
    rtas->DefineSecondaryID(FourCC("lprb"));
    rtas->DefineStemFormats(1, 1, 0);  // stereo in, stereo out
    rtas->DefineProcessFactory(&CreateLegacyProbeRTASProcess);
    // The unique_ptr owns the type while it is being described; release hands it to AddType, whose
    // result becomes this method's result.
    return AddType(rtas.release());
}
