#include "Effects/Compressor/CPK4Group.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CPK4Group::CPK4Group()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("Kelvoy PK4", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CPK4Group::CreateEffectTypes()
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("k4R1"), FourCC("qpk4"), 2);
    rtas->DefineTypeName("Kelvoy PK4");
    rtas->AddGestalt(48);
    rtas->AddGestalt(30);
    rtas->RemoveGestalt(7);
    rtas->SetTypeValue(0);
    rtas->DefineSecondaryID(FourCC("qpk4"));
    rtas->DefineStemFormats(0, 0, 0);
    // Process factory (CreatePK4RTASProcess) joins with the compressor's process.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("k4T1"), FourCC("qpk4"), 2);
    mush->CopySettingsFrom(*first);
    // The DSP genus of this type is declared here, before its factory and
    // family values, once the compressor's DSP-card declaration exists.
    // Process factory (CreatePK4MuShProcess) joins with the compressor's DSP-card process.
    mush->DefineProcessFactory(nullptr);
    mush->SetTypeValueForChipFamily(6, 29);
    mush->SetTypeValueForChipFamily(6, 26);
    AddType(mush.release());
    return 0;
}
