/*
 * Registers the equaliser product with the host library and describes the resources it needs on
 * the DSP card. The constructor sets the names, CreateEffectTypes adds a host-CPU type and a card
 * type that starts from its settings, and DefineTDMGenera gives a card type one genus sized by its
 * channel count. The memory blocks in that genus have to match the layout that CNB7MuSh writes to.
 */
#include "Effects/Equaliser/CNB7Group.h"

#include <memory>

#include "Common/QPlugIn/CCycleCount.h"
#include "Effects/Equaliser/CNB7MuSh.h"
#include "Effects/Equaliser/CNB7RTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/DSPChipSpecs.h"

using zovud::FourCC;

namespace {

constexpr int32_t c_genusID = 306;
constexpr const char* c_genusName = "nb7 mono";
constexpr const char* c_speciesName = "All IRAM";

} // namespace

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
    rtas->DefineProcessFactory(&CreateNB7RTASProcess);
    // Kept because release() empties rtas while CopySettingsFrom below still reads the type, so
    // the group must keep it alive after AddType.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("eqMS"), FourCC("3beq"), 1);
    mush->CopySettingsFrom(*first);
    // Set after the copy, so the card type ends up with its own factory whatever CopySettingsFrom
    // brought over.
    mush->DefineProcessFactory(&CreateNB7MuShProcess);
    mush->SetTypeValueForChipFamily(6, 29);
    mush->SetTypeValueForChipFamily(6, 26);
    AddType(mush.release());
    return 0;
}

CGenusAdapter CNB7Group::MakeGenus(int32_t i_channels)
{
    const int32_t c = i_channels;
    const CCycleCount cycles(10, 62, 65);
    CSpeciesAdapter species(c_speciesName, 0, 0);
    species.SetChipSpec(DSPChip::c_x26.family, DSPChip::c_x26.mask);
    species.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
    species.SetRAMTypes({DSPRAMType::c_internal, DSPRAMType::c_internal});
    // The copy takes over the cycles and RAM types set above, and only its chip is changed, so
    // settings shared by both species belong before this line.
    CSpeciesAdapter species29(species);
    species29.SetChipSpec(DSPChip::c_x29a.family, DSPChip::c_x29a.mask);

    CMemAdapter words(0, 0, 0);
    words.SetKind(CMemAdapter::e_kindInstanceRAM);
    words.SetBlockNumber(0);
    // Must agree with c_wordsPerChannel and, for the long block, c_longsPerChannel in CNB7MuSh:
    // stereo takes 16 words and 6 long entries. With less, the second channel's writes would run
    // past the declared memory.
    words.SetWordsPerInstance(8 * c);
    CMemAdapter longs(0, 0, 0);
    longs.SetKind(CMemAdapter::e_kindLongRAM);
    longs.SetBlockNumber(1);
    longs.SetWordsPerInstance(3 * c);

    CGenusAdapter genus(c_genusID, c_genusName, 1);
    genus.AddSpecies(species);
    genus.AddSpecies(species29);
    genus.AddMemBlock(words);
    genus.AddMemBlock(longs);
    return genus;
}

void CNB7Group::DefineTDMGenera(CEffectType* i_type, int32_t)
{
    auto* type = dynamic_cast<CEffectTypeMuSh*>(i_type);
    if (!type)
        return;
    // The genus is built before the type's list is touched, so a failure
    // leaves the previous genera.
    const CGenusAdapter genus = MakeGenus(type->OutputChannels());
    type->ClearGenera();
    type->AddGenus(genus);
}
