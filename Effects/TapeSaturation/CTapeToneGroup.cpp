/*
 * Registers the product with its two plug-in types, one running on the host CPU and one on DSP
 * cards. CreateEffectTypes configures the host type in full, then copies its settings to the card
 * type. Initialize registers the view classes that the editor's layout strings name.
 * DefineTDMGenera describes to a card type which chips can run the process and how much memory it
 * takes, using MakeGenus.
 */
#include "Effects/TapeSaturation/CTapeToneGroup.h"

#include <memory>

#include "Common/QPlugIn/CCycleCount.h"
#include "Effects/TapeSaturation/CTapeToneMuSh.h"
#include "Effects/TapeSaturation/CTapeToneRTAS.h"
#include "Effects/Legacy/LegacyViewCreators.h"
#include "Effects/SibilanceReducer/CBackgroundPictView.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/CPictBackgroundTextEditor.h"
#include "HostLibrary/CPictButton.h"
#include "HostLibrary/CPictDialControlEditor.h"
#include "HostLibrary/CStaticCustomText.h"
#include "HostLibrary/CViewRegistry.h"
#include "HostLibrary/DSPChipSpecs.h"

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
    rtas->DefineProcessFactory(&CreateTapeToneRTASProcess);
    // Kept because release() empties the unique_ptr, while the second type still needs to read the
    // first one's settings.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("satM"), FourCC("satr"), 64);
    // Copies what was set on the host type above, so shared settings belong before this line. The
    // card type's own factory and chip values follow it, so that the copy cannot replace them.
    mush->CopySettingsFrom(*first);
    mush->DefineProcessFactory(&CreateTapeToneMuShProcess);
    mush->SetTypeValueForChipFamily(6, 29);
    mush->SetTypeValueForChipFamily(6, 26);
    mush->SetTypeValueForChipFamily(0, 21);
    AddType(mush.release());
    return 0;
}

int32_t CTapeToneGroup::Initialize()
{
    // The status is held while the views are registered, so registration happens even when the
    // base class reports an error.
    const int32_t status = CEffectGroupMuSh::Initialize();
    CBackgroundPictView::RegisterViewClass();
    CStaticCustomText::RegisterViewClass();
    CPictDialControlEditor::RegisterViewClass();
    CPictButton::RegisterViewClass();
    // These names must match the class names in CTapeTone's layout strings, such as "!ZView[...]".
    CViewRegistry::RegisterViewClass("ZView", &CreateZLibView);
    CViewRegistry::RegisterViewClass("ToggleSwitch", &CreateToggleSwitch);
    return status;
}

CGenusAdapter CTapeToneGroup::MakeGenus(int32_t i_channels)
{
    const int32_t c = i_channels;
    const CCycleCount cycles(10, 114, 117);
    CSpeciesAdapter species("All IRAM", 0, 0);
    species.SetChipSpec(DSPChip::c_x21.family, DSPChip::c_x21.mask);
    // The second figure combines the three counts given above: 117 - 114 + 10 = 13.
    species.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
    species.SetRAMTypes({DSPRAMType::c_internal, DSPRAMType::c_internal});

    CGenusAdapter genus(806, "Reel-Core", 1);
    genus.AddSpecies(species);
    // The other chips get copies of the first species, differing in chip family and mask alone;
    // cycles and RAM types are shared.
    for (const SDSPChipSpec& chip : {DSPChip::c_x26, DSPChip::c_x29a}) {
        CSpeciesAdapter copy(species);
        copy.SetChipSpec(chip.family, chip.mask);
        genus.AddSpecies(copy);
    }
    // Block indices 0 and 1 are the word and state blocks that CTapeToneMuSh writes. Both grow
    // with the channel count: two channels give a size of 16.
    genus.AddMemBlock(CMemAdapter(CMemAdapter::e_kindInstanceRAM, 0, 8 * c));
    genus.AddMemBlock(CMemAdapter(CMemAdapter::e_kindLongRAM, 1, 8 * c));
    return genus;
}

void CTapeToneGroup::DefineTDMGenera(CEffectType* i_type, int32_t)
{
    // Types of another class are left alone.
    auto* type = dynamic_cast<CEffectTypeMuSh*>(i_type);
    if (!type)
        return;
    const CGenusAdapter genus = MakeGenus(type->OutputChannels());
    // Clearing first means that a repeated call replaces the genus instead of adding a second one.
    type->ClearGenera();
    type->AddGenus(genus);
}
