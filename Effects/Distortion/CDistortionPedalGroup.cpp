/*
 * Describes the pedal to the host: its two effect types, the view classes its editor uses, and the
 * chip time and memory the card variant needs. CreateEffectTypes builds the host-CPU type first
 * because the card type copies its settings. DefineTDMGenera later replaces the card type's
 * resource list with one made by MakeGenus for the current sample rate. The memory blocks there
 * must agree with what CDistortionMuSh writes.
 */
#include "Effects/Distortion/CDistortionPedalGroup.h"

#include <memory>

#include "Common/QPlugIn/CCycleCount.h"
#include "Effects/Distortion/CDistortionMuSh.h"
#include "Effects/Distortion/CDistortionRTAS.h"
#include "Effects/Legacy/CMultiPictButton.h"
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
#include "HostLibrary/SampleRate.h"

using zovud::FourCC;

namespace {

constexpr int32_t c_genusBase = 601;

CMemAdapter Block(int32_t i_kind, int32_t i_number, int32_t i_instanceWords, int32_t i_sharedWords,
                  int32_t i_alignment)
{
    CMemAdapter block(i_kind, i_number, i_instanceWords);
    block.SetSharedWords(i_sharedWords);
    block.SetAlignment(i_alignment);
    return block;
}

} // namespace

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
    rtas->DefineProcessFactory(&CreateDistortionRTASProcess);
    // Kept because release() empties the unique_ptr, while the card type below still has to read
    // this object's settings.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("dpM3"), FourCC("qhzp"), 64);
    mush->CopySettingsFrom(*first);
    // Set after the copy, so the card factory stands whatever the copy brought over.
    mush->DefineProcessFactory(&CreateDistortionMuShProcess);
    mush->SetTypeValueForChipFamily(2, 29);
    mush->SetTypeValueForChipFamily(2, 26);
    AddType(mush.release());
    return 0;
}

int32_t CDistortionPedalGroup::Initialize()
{
    // The views are registered even when the base class reports a failure; its status is only
    // handed back at the end.
    const int32_t status = CEffectGroupMuSh::Initialize();
    CPictDialControlEditor::RegisterViewClass();
    CBackgroundPictView::RegisterViewClass();
    CStaticCustomText::RegisterViewClass();
    CPictBackgroundTextEditor::RegisterViewClass();
    CPictButton::RegisterViewClass();
    CViewRegistry::RegisterViewClass("ZView", &CreateZLibView);
    CViewRegistry::RegisterViewClass("MultiPictButton", &CreateMultiPictButton);
    CViewRegistry::RegisterViewClass("LimiterMeter", &CreateLimiterMeter);
    CViewRegistry::RegisterViewClass("ToggleSwitch", &CreateToggleSwitch);
    return status;
}

CGenusAdapter CDistortionPedalGroup::MakeGenus(int32_t i_rateClass)
{
    // Rate class 0 gets the 8x resources, the other classes the 4x ones, so this choice must agree
    // with UsesLowRateLayout for the same rate.
    const bool lowRate = i_rateClass == 0;
    const CCycleCount cycles = lowRate ? CCycleCount(72, 1787, 1790) : CCycleCount(72, 787, 790);
    CSpeciesAdapter species("All IRAM", 0, 0);
    species.SetChipSpec(DSPChip::c_x26.family, DSPChip::c_x26.mask);
    // With the three counts read back in order, the second figure is 1790 - 1787 + 72 = 75 for the
    // low rate and 790 - 787 + 72 = 75 otherwise.
    species.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
    // One entry for each memory block added below: eight in the 8x layout, six in the 4x one,
    // which has no blocks 2 and 3. Adding or dropping a block means changing this count too.
    species.SetRAMTypes(std::vector<int32_t>(lowRate ? 8 : 6, DSPRAMType::c_internal));

    CGenusAdapter genus(c_genusBase + i_rateClass, "QHZ", 1);
    genus.AddSpecies(species);
    for (const SDSPChipSpec& chip : {DSPChip::c_x29d, DSPChip::c_x29b, DSPChip::c_x29c}) {
        CSpeciesAdapter copy(species);
        // Only the chip changes; cycles and RAM types carry over from the first species.
        copy.SetChipSpec(chip.family, chip.mask);
        genus.AddSpecies(copy);
    }
    using Mem = CMemAdapter;
    genus.AddMemBlock(Block(Mem::e_kindInstanceRAM, 0, 16, 0, 4));
    genus.AddMemBlock(Block(Mem::e_kindSharedRAM, 1, 0,
                            lowRate ? CDistortionMuSh::c_tableWordsLowRate : CDistortionMuSh::c_tableWordsHighRate, 0));
    if (lowRate) {
        // The last argument is the power of two of the size: 128 = 2^7, 256 = 2^8. The sizes are
        // the ring lengths 71 and 142 rounded up, as in the table's descriptors.
        genus.AddMemBlock(Block(Mem::e_kindInstanceRAM, 2, 128, 0, 7));
        genus.AddMemBlock(Block(Mem::e_kindInstanceRAM, 3, 256, 0, 8));
    }
    // The numbers stay 4 to 7 when blocks 2 and 3 are left out, so the EBlock values hold for both
    // layouts.
    genus.AddMemBlock(Block(Mem::e_kindInstanceRAM, 4, 8, 0, 3));
    genus.AddMemBlock(Block(Mem::e_kindInstanceRAM, 5, 64, 0, 6));
    genus.AddMemBlock(Block(Mem::e_kindLongRAM, 6, 6, 0, 0));
    // Seven items are used; the eighth rounds the block up to 2^3.
    genus.AddMemBlock(Block(Mem::e_kindLongRAM, 7, 8, 0, 3));
    return genus;
}

void CDistortionPedalGroup::DefineTDMGenera(CEffectType* i_type, int32_t)
{
    // A type that is not a card type, such as the host-CPU one, gives null here and is left
    // unchanged.
    auto* type = dynamic_cast<CEffectTypeMuSh*>(i_type);
    if (!type)
        return;
    // Built before the type's list is touched: an unknown rate throws and
    // leaves the previous genera.
    const CGenusAdapter genus = MakeGenus(GetSampleRateIndex(double(GroupValue())));
    type->ClearGenera();
    type->AddGenus(genus);
}
