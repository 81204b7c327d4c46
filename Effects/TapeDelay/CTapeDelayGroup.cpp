/*
 * Publishes the tape delay as one product with two plug-in types, one processed on the host CPU
 * and one on the DSP card. The host type is set up first, because the card type copies its
 * settings and then overrides what differs. The card type's genus depends on the sample rate, so
 * it is declared separately and replaced on each later request that has a rate. Group
 * initialisation also registers the view kinds under the names that layouts use.
 */
#include "Effects/TapeDelay/CTapeDelayGroup.h"

#include <memory>

#include "Effects/TapeDelay/CTapeDelayMuSh.h"
#include "Effects/TapeDelay/CTapeDelayRTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "Effects/Legacy/LegacyViewCreators.h"
#include "Effects/SibilanceReducer/CBackgroundPictView.h"
#include "HostLibrary/CPictBackgroundTextEditor.h"
#include "HostLibrary/CPictButton.h"
#include "HostLibrary/CStaticCustomText.h"
#include "HostLibrary/CViewRegistry.h"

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
    rtas->DefineProcessFactory(&CreateTapeDelayRTASProcess);
    // The plain pointer is taken before release() empties the unique_ptr, since the card type
    // still copies from this object afterwards.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("wqM1"), FourCC("wqX3"), 16);
    mush->CopySettingsFrom(*first);
    mush->DefineProcessFactory(&CreateTapeDelayMuShProcess);
    // Everything set from here on must follow CopySettingsFrom, or the copy could put the host
    // type's values, such as its type value of 6, back over these.
    mush->SetTypeValue(2);
    mush->SetTypeValueForChipFamily(2, 29);
    mush->SetTypeValueForChipFamily(0, 26);
    AddType(mush.release());
    return 0;
}

void CTapeDelayGroup::DefineTDMGenera(CEffectType* i_type, int32_t)
{
    // The cast gives null for the host-CPU type, which therefore leaves this method untouched.
    auto* type = dynamic_cast<CEffectTypeMuSh*>(i_type);
    // Without a sample rate yet there is no genus to declare.
    if (!type || GroupValue() <= 0)
        return;
    // Built before the type's list is touched: a rate without a class
    // raises the library's error and leaves the previous genera.
    const CGenusAdapter genus = CTapeDelayMuSh::MakeGenus(GroupValue());
    type->ClearGenera();
    type->AddGenus(genus);
}

int32_t CTapeDelayGroup::Initialize()
{
    // The library's status is kept and returned last; the views are registered whatever it is.
    const int32_t status = CEffectGroupMuSh::Initialize();
    CBackgroundPictView::RegisterViewClass();
    CStaticCustomText::RegisterViewClass();
    CPictBackgroundTextEditor::RegisterViewClass();
    CViewRegistry::RegisterViewClass("ZView", &CreateZLibView);
    CPictButton::RegisterViewClass();
    CViewRegistry::RegisterViewClass("ToggleSwitch", &CreateToggleSwitch);
    CViewRegistry::RegisterViewClass("BPMTapButton", &CreateBPMTapButton);
    CViewRegistry::RegisterViewClass("ZonedButton", &CreateZonedButton);
    CViewRegistry::RegisterViewClass("NoteValueButtons", &CreateNoteValueButtons);
    CViewRegistry::RegisterViewClass("LEDDisplay", &CreateLEDDisplay);
    CViewRegistry::RegisterViewClass("LEDNumber", &CreateLEDNumber);
    return status;
}
