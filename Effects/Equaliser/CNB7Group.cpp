#include "Effects/Equaliser/CNB7Group.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CNB7Group::CNB7Group()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("nb7 EQ", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CNB7Group::CreateEffectTypes()
{
    // The host-CPU type is a real-time type despite its identifier.
    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("eqAS"), FourCC("3beq"), 1);
    rtas->DefineTypeName("nb7 EQ");
    rtas->AddGestalt(48);
    rtas->AddGestalt(60);
    rtas->AddGestalt(30);
    rtas->RemoveGestalt(7);
    rtas->SetTypeValue(6);
    rtas->DefineSecondaryID(FourCC("qnb7"));
    rtas->DefineStemFormats(0, 0, 0);
    // Process factory (CreateNB7RTASProcess) joins with the equaliser's process.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("eqMS"), FourCC("3beq"), 1);
    mush->CopySettingsFrom(*first);
    // Process factory (CreateNB7MuShProcess) joins with the equaliser's DSP-card process.
    mush->DefineProcessFactory(nullptr);
    mush->SetTypeValueForChipFamily(6, 29);
    mush->SetTypeValueForChipFamily(6, 26);
    AddType(mush.release());
    return 0;
}
