#include "Effects/TapeDelay/CTapeDelayGroup.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CTapeDelayGroup::CTapeDelayGroup()
{
    // The tape delay family is published under its own mixed-case maker code.
    DefineManufacturerName("Kelvoy", FourCC("Klvy"));
    DefineProductName("WQ9", 2);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CTapeDelayGroup::CreateEffectTypes()
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("wqR1"), FourCC("wqX3"), 16);
    rtas->DefineTypeName("Kelvoy WQ9");
    rtas->AddGestalt(48);
    rtas->AddGestalt(30);
    rtas->RemoveGestalt(7);
    rtas->SetTypeValue(6);
    rtas->DefineSecondaryID(FourCC("qwq9"));
    rtas->DefineStemFormats(0, 0, 0);
    // Process factory (CreateTapeDelayRTASProcess) joins with the tape delay's process.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("wqM1"), FourCC("wqX3"), 16);
    mush->CopySettingsFrom(*first);
    // Process factory (CreateTapeDelayMuShProcess) joins with the tape delay's DSP-card process.
    mush->DefineProcessFactory(nullptr);
    mush->SetTypeValue(2);
    mush->SetTypeValueForChipFamily(2, 29);
    mush->SetTypeValueForChipFamily(0, 26);
    AddType(mush.release());
    return 0;
}
