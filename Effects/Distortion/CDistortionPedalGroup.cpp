#include "Effects/Distortion/CDistortionPedalGroup.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CDistortionPedalGroup::CDistortionPedalGroup()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("QHZ", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CDistortionPedalGroup::CreateEffectTypes()
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("dpV3"), FourCC("qhzp"), 64);
    rtas->DefineTypeName("QHZ");
    rtas->AddGestalt(48);
    rtas->AddGestalt(60);
    rtas->AddGestalt(30);
    rtas->RemoveGestalt(7);
    rtas->SetTypeValue(2);
    rtas->DefineSecondaryID(FourCC("qqhz"));
    rtas->DefineStemFormats(0, 0, 0);
    // Process factory (CreateDistortionRTASProcess) joins with the pedal's process.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("dpM3"), FourCC("qhzp"), 64);
    mush->CopySettingsFrom(*first);
    // Process factory (CreateDistortionMuShProcess) joins with the pedal's DSP-card process.
    mush->DefineProcessFactory(nullptr);
    mush->SetTypeValueForChipFamily(2, 29);
    mush->SetTypeValueForChipFamily(2, 26);
    AddType(mush.release());
    return 0;
}
