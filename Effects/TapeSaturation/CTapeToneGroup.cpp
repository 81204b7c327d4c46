#include "Effects/TapeSaturation/CTapeToneGroup.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CTapeToneGroup::CTapeToneGroup()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("Reel-Core", 2);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CTapeToneGroup::CreateEffectTypes()
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("satA"), FourCC("satr"), 64);
    rtas->DefineTypeName("ReelCore");
    rtas->AddGestalt(60);
    rtas->AddGestalt(30);
    rtas->AddGestalt(48);
    rtas->RemoveGestalt(7);
    rtas->SetTypeValue(6);
    rtas->DefineSecondaryID(FourCC("qrlc"));
    rtas->DefineStemFormats(0, 0, 0);
    // Process factory (CreateTapeToneRTASProcess) joins with the saturation's process.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("satM"), FourCC("satr"), 64);
    mush->CopySettingsFrom(*first);
    // Process factory (CreateTapeToneMuShProcess) joins with the saturation's DSP-card process.
    mush->DefineProcessFactory(nullptr);
    mush->SetTypeValueForChipFamily(6, 29);
    mush->SetTypeValueForChipFamily(6, 26);
    mush->SetTypeValueForChipFamily(0, 21);
    AddType(mush.release());
    return 0;
}
