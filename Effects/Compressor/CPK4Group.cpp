/*
 * Registers the compressor with the host: the constructor names the maker and product, and
 * CreateEffectTypes builds one type for the host CPU and one for the DSP card. The card type
 * starts from a copy of the host-CPU type's settings, then takes its own genus and process
 * factory. MakeGenus describes what the card must reserve, and its block sizes have to agree with
 * the words that CPK4MuSh writes.
 */
#include "Effects/Compressor/CPK4Group.h"

#include <memory>

#include "Common/QPlugIn/CCycleCount.h"
#include "Effects/Compressor/CPK4MuSh.h"
#include "Effects/Compressor/CPK4RTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/DSPChipSpecs.h"

using zovud::FourCC;

namespace {

constexpr int32_t c_genusID = 401;
constexpr const char* c_genusName = "Mono";
constexpr const char* c_speciesName = "LMem";
// One mono side-chain input after the main input: the detector can listen
// to another track. Without it the host could never connect one.
constexpr int32_t c_sideChainFormat = 1;

CMemAdapter Block(int32_t i_kind, int32_t i_number, int32_t i_words)
{
    CMemAdapter block(0, 0, 0);
    block.SetKind(i_kind);
    block.SetBlockNumber(i_number);
    block.SetWordsPerInstance(i_words);
    return block;
}

} // namespace

CPK4Group::CPK4Group()
{
    DefineManufacturerName("Kelvoy", FourCC("KLVY"));
    DefineProductName("Kelvoy PK4", 1);
    AddGestalt(14);
    AddGestalt(25);
}

CGenusAdapter CPK4Group::MakeGenus()
{
    const CCycleCount cycles(12, 334, 337);
    CSpeciesAdapter species(c_speciesName, 0, 0);
    species.SetChipSpec(DSPChip::c_x26.family, DSPChip::c_x26.mask);
    // The second figure is third - second + first: 337 - 334 + 12 = 15.
    species.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
    species.SetRAMTypes(
        {DSPRAMType::c_internal, DSPRAMType::c_internal, DSPRAMType::c_internal, DSPRAMType::c_internal});
    // The copy keeps the name, cycles and RAM types and changes only the chip, so a setting meant
    // for both chips belongs above this line.
    CSpeciesAdapter species29(species);
    species29.SetChipSpec(DSPChip::c_x29a.family, DSPChip::c_x29a.mask);

    CGenusAdapter genus(c_genusID, c_genusName, 1);
    genus.AddSpecies(species);
    genus.AddSpecies(species29);
    // Sizes are for one channel and equal the highest word number plus one: the compress word is
    // 18, so block 0 takes 19, and the last coefficient word is 25, so block 1 takes 26. A word
    // added to that layout needs its block enlarged here.
    genus.AddMemBlock(Block(CMemAdapter::e_kindSharedRAM, CPK4MuSh::c_flagBlock, 19));
    genus.AddMemBlock(Block(CMemAdapter::e_kindInstanceRAM, CPK4MuSh::c_coefficientBlock, 26));
    genus.AddMemBlock(Block(CMemAdapter::e_kindLongRAM, CPK4MuSh::c_stateBlock, 7));
    genus.AddMemBlock(Block(CMemAdapter::e_kindLongRAM, CPK4MuSh::c_followerBlock, 6));
    return genus;
}

int32_t CPK4Group::CreateEffectTypes()
{
    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("k4R1"), FourCC("qpk4"), 2);
    rtas->DefineTypeName("Kelvoy PK4");
    rtas->AddGestalt(48);
    rtas->AddGestalt(30);
    rtas->RemoveGestalt(7);
    rtas->SetTypeValue(0);
    rtas->DefineSecondaryID(FourCC("qpk4"));
    rtas->DefineStemFormats(0, 0, c_sideChainFormat);
    rtas->DefineProcessFactory(&CreatePK4RTASProcess);
    // Taken before release(), which leaves rtas null; the copy below still needs the type.
    CEffectType* first = rtas.get();
    AddType(rtas.release());

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("k4T1"), FourCC("qpk4"), 2);
    mush->CopySettingsFrom(*first);
    // The genus is built before the type's list is touched.
    const CGenusAdapter genus = MakeGenus();
    mush->ClearGenera();
    mush->AddGenus(genus);
    mush->DefineProcessFactory(&CreatePK4MuShProcess);
    mush->SetTypeValueForChipFamily(6, 29);
    mush->SetTypeValueForChipFamily(6, 26);
    AddType(mush.release());
    return 0;
}
