/*
 * Describes the card program's one memory block to the host and turns control values and meter
 * reads into accesses to its words. MakeGenus and LayOutDSPMemory both take the block number and
 * word count from the header's constants, so the two stay in step.
 */
#include "Effects/LegacyProbe/CLegacyProbeMuSh.h"

#include "Effects/Legacy/CreateLegacyProcess.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/DSPChipSpecs.h"

namespace {
constexpr int32_t c_genusID = 990;
constexpr int32_t c_fullScale = 8388607;
} // namespace

CLegacyProbeMuSh::CLegacyProbeMuSh() = default;

CLegacyProbeMuSh::~CLegacyProbeMuSh() = default;

CGenusAdapter CLegacyProbeMuSh::MakeGenus()
{
    CSpeciesAdapter species("All IRAM", 0, 0);
    species.SetChipSpec(DSPChip::c_x26.family, DSPChip::c_x26.mask);
    CMemAdapter words(0, 0, 0);
    words.SetKind(CMemAdapter::e_kindInstanceRAM);
    words.SetBlockNumber(c_block);
    words.SetWordsPerInstance(c_words);
    CGenusAdapter genus(c_genusID, "legacy probe", 1);
    genus.AddSpecies(species);
    genus.AddMemBlock(words);
    return genus;
}

int32_t CLegacyProbeMuSh::LayOutDSPMemory()
{
    WriteDSPWord(c_block, 0, 0, c_words, 1);
    return 0;
}

void CLegacyProbeMuSh::ReadCardMeters(int32_t* o_values, char* o_clips)
{
    const int32_t word = ReadWord(c_block, c_peakWord);
    o_values[0] = MeterValueOfCardWord(word);
    // Full scale goes through the same conversion as the peak, so both compare in one unit and
    // exactly 8388607 already clips.
    o_clips[0] = MeterValueOfCardWord(word) >= MeterValueOfCardWord(c_fullScale) ? 1 : 0;
}

void CLegacyProbeMuSh::ClearCardPeaks()
{
    WriteWord(c_block, c_peakWord, 0);
}

void CLegacyProbeMuSh::SetGain(double i_gain)
{
    // Halving lets gains from 1 up to just under 2 fit a fraction: 1.5 is stored as 0.75.
    WriteFraction(c_block, c_gainWord, i_gain * 0.5);
}

void CLegacyProbeMuSh::SetMode(int32_t i_mode)
{
    WriteWord(c_block, c_modeWord, i_mode);
}

CEffectProcess* CreateLegacyProbeMuShProcess()
{
    return CreateLegacyProcess<CLegacyProbeMuSh>();
}
