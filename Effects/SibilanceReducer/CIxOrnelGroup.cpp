/*
 * Declares the product to the host library: its maker and name, a DSP-card type, a host-CPU type
 * and the view class names. CreateEffectTypes sets up the card type completely and then copies it
 * into the host type, so a setting added to the first also reaches the second. DefineTDMGenera
 * replaces a card type's genus list with one built for the group's current sample rate.
 */
#include "Effects/SibilanceReducer/CIxOrnelGroup.h"

#include <memory>

#include "Effects/SibilanceReducer/CIxOrnelMuSh.h"
#include "Effects/SibilanceReducer/CIxOrnelRTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/SampleRate.h"
#include "Effects/Legacy/LegacyViewCreators.h"
#include "HostLibrary/CPictBackgroundTextEditor.h"
#include "HostLibrary/CStaticCustomText.h"
#include "HostLibrary/CViewRegistry.h"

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
    mush->DefineProcessFactory(&CreateIxOrnelMuShProcess);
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
    // The plain pointer is taken before release() empties the unique_ptr. CopySettingsFrom reads
    // through it below, so the type has to outlive AddType.
    CEffectType* first = mush.get();
    AddType(mush.release());

    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("ixR1"), FourCC("ixor"), 2);
    // Has to come before the setters below, so that this type's own factory and type value have
    // the last word.
    rtas->CopySettingsFrom(*first);
    rtas->DefineProcessFactory(&CreateIxOrnelRTASProcess);
    rtas->SetTypeValue(6);
    rtas->AddGestalt(48);
    AddType(rtas.release());
    return 0;
}

void CIxOrnelGroup::DefineTDMGenera(CEffectType* i_type, int32_t)
{
    // A null pointer or a type of another class, such as the host-CPU one, gives null here and is
    // left as it is.
    auto* type = dynamic_cast<CEffectTypeMuSh*>(i_type);
    if (!type)
        return;
    // The kernels follow the group's rate; a rate the library does not take
    // is declared as the base rate.
    const int32_t rate = IsAcceptedSampleRate(GroupValue()) ? GroupValue() : 44100;
    const CGenusAdapter genus = CIxOrnelMuSh::MakeGenus(rate);
    // Without this, a second call at another rate would add its genus beside the earlier one.
    type->ClearGenera();
    type->AddGenus(genus);
}

int32_t CIxOrnelGroup::Initialize()
{
    // The base status is kept and returned at the end; the views are registered even when it
    // reports an error.
    const int32_t status = CEffectGroupMuSh::Initialize();
    CPictBackgroundTextEditor::RegisterViewClass();
    CViewRegistry::RegisterViewClass("ZView", &CreateZLibView);
    CStaticCustomText::RegisterViewClass();
    CViewRegistry::RegisterViewClass("ToggleSwitch", &CreateToggleSwitch);
    CViewRegistry::RegisterViewClass("CustomText", &CreateCustomText);
    CViewRegistry::RegisterViewClass("CPushButton", &CreatePushButton);
    CViewRegistry::RegisterViewClass("CHoverButton", &CreateHoverButton);
    CViewRegistry::RegisterViewClass("ZonedButton", &CreateZonedButton);
    return status;
}
