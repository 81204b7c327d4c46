#include "Effects/Limiter/CMaximizerGroup.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CMaximizerGroup::CMaximizerGroup()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("J4011 Mastering Limiter", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CMaximizerGroup::CreateEffectTypes()
{
    // Both published types are copies of a prototype that is never handed over.
    auto prototype = std::make_unique<CEffectTypeMuSh>(FourCC("qj1M"), FourCC("jq11"), 2);
    prototype->DefineTypeName("J4011 Mastering Limiter");
    prototype->DefineStemFormats(0, 0, 0);
    // Process factory (CreateMaximizerMuShProcess) joins with the limiter's DSP-card process.
    prototype->AddGestalt(60);
    prototype->RemoveGestalt(7);
    prototype->DefineSecondaryID(FourCC("qjm1"));
    prototype->SetTypeValue(6);
    prototype->SetTypeValueForChipFamily(6, 26);
    prototype->SetTypeValueForChipFamily(0, 21);

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("qj2M"), FourCC("jq11"), 2);
    mush->CopySettingsFrom(*prototype);
    mush->DefineStemFormats(1, 1, 0);
    // Process factory (CreateMaximizerMuShProcess) joins with the limiter's DSP-card process.
    mush->DefineProcessFactory(nullptr);
    AddType(mush.release());

    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("qj2R"), FourCC("jq11"), 2);
    rtas->CopySettingsFrom(*prototype);
    rtas->DefineStemFormats(1, 1, 0);
    // Process factory (CreateMaximizerRTASProcess) joins with the limiter's process.
    rtas->DefineProcessFactory(nullptr);
    rtas->AddGestalt(48);
    AddType(rtas.release());
    return 0;
}
