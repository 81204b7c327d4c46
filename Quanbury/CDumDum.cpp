/*
 * Publishes a single effect type whose factory makes CDumDumRTAS processes. CreateEffectTypes ends
 * in the virtual AddType, so inside a cluster shell the type goes to the bundle group's list
 * rather than this group's own.
 */
#include "Quanbury/CDumDum.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "Quanbury/CDumDumRTAS.h"

using zovud::FourCC;

CDumDum::CDumDum()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("ZEB Thank You", 1);
}

int32_t CDumDum::CreateEffectTypes()
{
    auto type = std::make_unique<CEffectTypeRTAS>(FourCC("dlcr"), FourCC("dmcm"), 0);
    type->DefineProcessFactory(&CDumDum::CreateProcess);
    type->DefineTypeName("Kelvoy Thank You");
    type->DefineSecondaryID(FourCC("dmcm"));
    // Format 2 is a three-channel format.
    type->DefineStemFormats(2, 2, 0);
    type->AddGestalt(30);
    type->SetTypeValue(1);
    // The unique_ptr gives up the type here; until this call an exception would free it.
    return AddType(type.release());
}

CEffectProcess* CDumDum::CreateProcess()
{
    return new CDumDumRTAS();
}
