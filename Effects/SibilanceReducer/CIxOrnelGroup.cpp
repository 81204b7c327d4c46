#include "Effects/SibilanceReducer/CIxOrnelGroup.h"

#include <memory>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

CIxOrnelGroup::CIxOrnelGroup()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("IxOrnel", 1);
    AddGestalt(14);
    AddGestalt(25);
}

int32_t CIxOrnelGroup::CreateEffectTypes()
{
    // This product publishes its DSP-card type first; the host-CPU type is its
    // copy.
    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("ixT1"), FourCC("ixor"), 2);
    // Process factory (CreateIxOrnelMuShProcess) joins with the sibilance reducer's DSP-card process.
    mush->DefineSecondaryID(FourCC("ixor"));
    mush->DefineTypeName("Kelvoy Ix:Ornel");
    mush->DefineStemFormats(0, 0, 0);
    mush->AddGestalt(60);
    mush->AddGestalt(30);
    mush->RemoveGestalt(7);
    mush->SetTypeValue(2);
    mush->SetTypeValueForChipFamily(0, 21);
    mush->SetTypeValueForChipFamily(0, 26);
    mush->SetTypeValueForChipFamily(2, 29);
    CEffectType* first = mush.get();
    AddType(mush.release());

    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("ixR1"), FourCC("ixor"), 2);
    rtas->CopySettingsFrom(*first);
    // Process factory (CreateIxOrnelRTASProcess) joins with the sibilance reducer's process.
    rtas->DefineProcessFactory(nullptr);
    rtas->SetTypeValue(6);
    rtas->AddGestalt(48);
    AddType(rtas.release());
    return 0;
}
