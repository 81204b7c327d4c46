/*
 * Registers the limiter as a product with two published effect types, one for the DSP card and one
 * for the host CPU, and works out the card resources it needs. CreateEffectTypes fills in shared
 * settings once, copies them into each type and gives each its own process factory.
 * DefineTDMGenera later picks a channel count and a rate for the card type and has MakeGenus turn
 * them into cycle counts and memory blocks. Those block sizes must agree with what
 * CMaximizerMuSh::LayOutDSPMemory writes, since both derive them from the look-ahead length.
 */
#include "Effects/Limiter/CMaximizerGroup.h"

#include <memory>

#include "Common/QPlugIn/CCycleCount.h"
#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/Limiter/CMaximizerMuSh.h"
#include "Effects/Limiter/CMaximizerRtas_Stereo.h"
#include "Effects/Limiter/MaximizerModes.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/DSPChipSpecs.h"
#include "Effects/Legacy/LegacyViewCreators.h"
#include "HostLibrary/CPictBackgroundTextEditor.h"
#include "HostLibrary/CStaticCustomText.h"
#include "HostLibrary/CViewRegistry.h"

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
    prototype->DefineProcessFactory(&CreateMaximizerMuShProcess);
    prototype->AddGestalt(60);
    prototype->RemoveGestalt(7);
    prototype->DefineSecondaryID(FourCC("qjm1"));
    prototype->SetTypeValue(6);
    prototype->SetTypeValueForChipFamily(6, 26);
    prototype->SetTypeValueForChipFamily(0, 21);

    auto mush = std::make_unique<CEffectTypeMuSh>(FourCC("qj2M"), FourCC("jq11"), 2);
    // The copy comes first, so the stem formats and factory set after it stand whatever the
    // prototype held.
    mush->CopySettingsFrom(*prototype);
    mush->DefineStemFormats(1, 1, 0);
    mush->DefineProcessFactory(&CreateMaximizerMuShProcess);
    // Until release() the unique_ptr frees the type if a setter throws; from here on the group has
    // the raw pointer.
    AddType(mush.release());

    auto rtas = std::make_unique<CEffectTypeRTAS>(FourCC("qj2R"), FourCC("jq11"), 2);
    rtas->CopySettingsFrom(*prototype);
    rtas->DefineStemFormats(1, 1, 0);
    // The prototype names the card factory, so the host-CPU type must be given its own here.
    rtas->DefineProcessFactory(&CreateMaximizerRTASProcess);
    rtas->AddGestalt(48);
    AddType(rtas.release());
    return 0;
}

CGenusAdapter CMaximizerGroup::MakeGenus(int32_t i_channels, int32_t i_sampleRate)
{
    // c is channels, x look-ahead sub-blocks of 16 samples, m the ring length and p the length of
    // the maxima list, both rounded up to powers of two. With x = 3 the look-ahead is 48 samples,
    // m is 64 and p is 4.
    const int32_t c = i_channels;
    const int32_t x = LookAheadBlocksForRate(i_sampleRate);
    const int32_t m = RoundUpToPowerOfTwo(16 * x);
    const int32_t p = RoundUpToPowerOfTwo(x);

    // The second and third figures both grow by 17 for each look-ahead sub-block and stay 6 apart,
    // so a higher look-ahead costs more cycles.
    const CCycleCount cycles(39, 473 + 17 * x, 479 + 17 * x);
    CSpeciesAdapter species("LMem", 0, 0);
    species.SetChipSpec(DSPChip::c_x21.family, DSPChip::c_x21.mask);
    species.SetCycles(cycles.GetCycles(), cycles.GetThird() - cycles.GetSecond() + cycles.GetFirst());
    // One RAM type for each of the seven memory blocks added below; the two counts have to change
    // together.
    species.SetRAMTypes(std::vector<int32_t>(7, DSPRAMType::c_internal));
    // Copied only once cycles and RAM types are set, so the three species differ in nothing but
    // the chip.
    CSpeciesAdapter species26(species);
    species26.SetChipSpec(DSPChip::c_x26.family, DSPChip::c_x26.mask);
    CSpeciesAdapter species29(species);
    species29.SetChipSpec(DSPChip::c_x29a.family, DSPChip::c_x29a.mask);

    CGenusAdapter genus(700 + c, "Limiter mono/stereo", 1);
    genus.AddSpecies(species);
    genus.AddSpecies(species26);
    genus.AddSpecies(species29);
    // Alignment is a power-of-two exponent, so m = 64 gives 6. For two channels and m = 64, block
    // 0 has 10 instance words and 7 shared ones, block 2 has 128 words (a ring per channel) and
    // block 3 has 128 (levels, then gain targets).
    const struct {
        int32_t kind, block, words, shared, alignment;
    } blocks[] = {
        {CMemAdapter::e_kindSharedRAM, 0, 3 * c + 4, 7, 0},
        {CMemAdapter::e_kindSharedRAM, 2, c * m, 0, CeilLog2(m)},
        {CMemAdapter::e_kindInstanceRAM, 1, p, 0, CeilLog2(p)},
        {CMemAdapter::e_kindInstanceRAM, 3, 2 * m, 0, CeilLog2(m)},
        {CMemAdapter::e_kindLongRAM, 4, 2 * c, 0, 0},
        {CMemAdapter::e_kindLongRAM, 6, 3 * c, 0, 0},
        {CMemAdapter::e_kindLongRAM, 5, 10, 0, 0},
    };
    for (const auto& block : blocks) {
        CMemAdapter memory(0, 0, 0);
        memory.SetKind(block.kind);
        memory.SetBlockNumber(block.block);
        memory.SetWordsPerInstance(block.words);
        memory.SetSharedWords(block.shared);
        memory.SetAlignment(block.alignment);
        genus.AddMemBlock(memory);
    }
    return genus;
}

void CMaximizerGroup::DefineTDMGenera(CEffectType* i_type, int32_t)
{
    // The cast also yields null for a null argument, so one test covers both cases.
    auto* type = dynamic_cast<CEffectTypeMuSh*>(i_type);
    if (!type)
        return;
    // Built before the type's list is touched, so a failure keeps the
    // previous genera.
    const CGenusAdapter genus = MakeGenus(type->OutputChannels(), GroupValue() > 0 ? GroupValue() : type->GroupValue());
    type->ClearGenera();
    type->AddGenus(genus);
}

int32_t CMaximizerGroup::Initialize()
{
    // The views are registered even when this returns an error; the status is only passed on at
    // the end.
    const int32_t status = CEffectGroupMuSh::Initialize();
    CViewRegistry::RegisterViewClass("LimiterMeter", &CreateLimiterMeter);
    CPictBackgroundTextEditor::RegisterViewClass();
    CViewRegistry::RegisterViewClass("CClickArea", &CreateClickArea);
    CViewRegistry::RegisterViewClass("ZView", &CreateZLibView);
    CStaticCustomText::RegisterViewClass();
    CViewRegistry::RegisterViewClass("HiddenTextEditor", &CreateHiddenTextEditor);
    CViewRegistry::RegisterViewClass("ToggleSwitch", &CreateToggleSwitch);
    CViewRegistry::RegisterViewClass("CustomText", &CreateCustomText);
    return status;
}
