// The limiter's DSP-card process: the genus it declares, the layout and
// parameter words it writes into the card's blocks, its latency, connection
// record and the meter words it reads back. Expected words are computed here
// from the word formats (x 2^23 truncated, x 2^47 for the 64-bit items).
#include "Effects/Limiter/CMaximizerMuSh.h"

#include "HostLibrary/CDSPMemory.h"
#include "tests/Effects/Limiter/MaximizerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace maximizer_test;
using zovud::FourCC;

namespace {

// The members are built in declaration order, so the stereo type is there before a test makes a
// process from it. The two read helpers go through the process's DSP memory, which gives a test
// the words as the card would see them.
struct MaximizerCard : ::testing::Test {
    std::unique_ptr<CEffectTypeMuSh> stereo = MakeType<CEffectTypeMuSh>(FourCC("qj2M"));

    // Builds a process and attaches it to instance 0 of a genus made from the same type and rate.
    // Both must agree, because the genus sizes the blocks by channel count and rate while the
    // process fills them. A null type means the stereo one.
    std::unique_ptr<CMaximizerMuSh> Placed(int32_t i_rate = 44100, const CEffectType* i_type = nullptr)
    {
        const CEffectType& type = i_type ? *i_type : *stereo;
        auto process = MakeProcess<CMaximizerMuSh>(type, i_rate);
        process->AttachDSPInstance(CMaximizerGroup::MakeGenus(type.OutputChannels(), i_rate), 0);
        return process;
    }

    // With i_instance true the index counts in the block's per-instance words, with false in its
    // shared words, so index 0 of block 0 names two different words. The 64-bit result holds both
    // word formats with their sign.
    static int64_t Word(const CMaximizerMuSh& i_process, int32_t i_block, int32_t i_index, bool i_instance = true)
    {
        int64_t value = 0;
        i_process.GetDSPMemory()->Read(i_block, i_index, &value, 1, i_instance);
        return value;
    }
    static std::vector<int64_t> Words(const CMaximizerMuSh& i_process, int32_t i_block, bool i_instance = true)
    {
        // The size is asked of the memory because it changes with the layout: block 2 has 128
        // words for stereo at 44.1 kHz and 64 for one channel.
        std::vector<int64_t> values(size_t(i_process.GetDSPMemory()->BlockSize(i_block, i_instance)));
        i_process.GetDSPMemory()->Read(i_block, 0, values.data(), int32_t(values.size()), i_instance);
        return values;
    }
};

} // namespace

TEST_F(MaximizerCard, GenusIs702WithItsBlocksAndCyclesForTheRate)
{
    // At 96 kHz the look-ahead is 9 blocks, which is the 9 in the cycle count below, and each
    // channel's line is 256 words, so blocks 2 and 3 hold 2 x 256 = 512.
    const CGenusAdapter genus = CMaximizerGroup::MakeGenus(2, 96000);
    EXPECT_EQ(genus.ID(), 702);
    EXPECT_EQ(genus.Name(), "Limiter mono/stereo");
    ASSERT_EQ(genus.Species().size(), 3u);
    const int families[] = {21, 26, 29};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(genus.Species()[i].Name(), "LMem");
        EXPECT_EQ(genus.Species()[i].ChipFamily(), families[i]);
        EXPECT_EQ(genus.Species()[i].InstanceCycles(), 587);  // 434 + 17 x 9
        EXPECT_EQ(genus.Species()[i].SharedCycles(), 45);
        EXPECT_EQ(genus.Species()[i].RAMTypes(), std::vector<int32_t>(7, 32));
    }
    // The rows stand in the order the genus declares its blocks, which is not the order of the
    // block numbers: block 2 comes second and block 5 last. Code that wants a block by number has
    // to use FindMemBlock, not the position in this list.
    const struct {
        int32_t kind, block, words, shared, alignment;
    } blocks[] = {{64, 0, 10, 7, 0}, {64, 2, 512, 0, 8}, {65, 1, 16, 0, 4}, {65, 3, 512, 0, 8},
                  {67, 4, 4, 0, 0},  {67, 6, 6, 0, 0},   {67, 5, 10, 0, 0}};
    ASSERT_EQ(genus.MemBlocks().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const CMemAdapter& block = genus.MemBlocks()[i];
        EXPECT_EQ(block.Kind(), blocks[i].kind);
        EXPECT_EQ(block.BlockNumber(), blocks[i].block);
        EXPECT_EQ(block.WordsPerInstance(), blocks[i].words);
        EXPECT_EQ(block.SharedWords(), blocks[i].shared);
        EXPECT_EQ(block.Alignment(), blocks[i].alignment);
    }
    // At 44.1 kHz: 64-word lines.
    EXPECT_EQ(CMaximizerGroup::MakeGenus(2, 44100).FindMemBlock(2)->WordsPerInstance(), 128);
}

TEST_F(MaximizerCard, StereoLayoutAt44100)
{
    auto process = Placed();
    EXPECT_EQ(process->GetThresholdWord(), 7);
    EXPECT_EQ(Word(*process, 0, 8), 131072);  // 2^23 / 64
    // Block 3 starts out in two halves of one 64-word line each, the first at zero and the second
    // at positive full scale, while block 2 starts silent. Swapped halves would still have the
    // right size, so every word is compared.
    const std::vector<int64_t> ring = Words(*process, 3);
    ASSERT_EQ(ring.size(), 128u);
    for (size_t k = 0; k < 128; ++k)
        ASSERT_EQ(ring[k], k < 64 ? 0 : 0x7fffff) << k;
    EXPECT_EQ(Words(*process, 2), std::vector<int64_t>(128, 0));
    // With B look-ahead blocks these are B - 1, the power of two that holds B, 16 x B - 1, the
    // line length and the line length less one. At 44.1 kHz B is 4, which gives 3, 4, 63, 64 and
    // 63.
    const int32_t shared[] = {3, 4, 63, 64, 63};
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Word(*process, 0, k, false), shared[k]) << k;
    // Shared words 5 and 6 tell the program where blocks 2 and 3 lie. The memory decides the
    // addresses, so the expected values are asked of it.
    EXPECT_EQ(Word(*process, 0, 5, false), process->GetDSPMemory()->BlockAddress(2, false));
    EXPECT_EQ(Word(*process, 0, 6, false), process->GetDSPMemory()->BlockAddress(3, false));
    EXPECT_EQ(Word(*process, 0, 0), 0x7f0000);
    int32_t latency = 0;
    EXPECT_EQ(process->GetLatency(&latency), 0);
    EXPECT_EQ(latency, 66);
}

TEST_F(MaximizerCard, LayoutWordsFollowTheRate)
{
    // For 9 blocks at 96 kHz the ring needs 16 blocks, so a line is 16 x 16 = 256 words although
    // only 144 samples are looked ahead. The latency is the look-ahead plus 2 samples: 144 + 2 =
    // 146, and 272 + 2 = 274 at 192 kHz.
    const struct {
        int32_t rate;
        int32_t words[5];
        int32_t latency;
    } rates[] = {{96000, {8, 16, 143, 256, 255}, 146}, {192000, {16, 32, 271, 512, 511}, 274}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.rate);
        auto process = Placed(rate.rate);
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_EQ(Word(*process, 0, k, false), rate.words[k]) << k;
        int32_t latency = 0;
        process->GetLatency(&latency);
        EXPECT_EQ(latency, rate.latency);
    }
}

// A gain of 1.0 times 2^23 is 0x800000, which a signed 24-bit word reads as -1.0, so the threshold
// has to stop one below it. The ceiling avoids this by its factor: 8388608 x 8191 / 8192 =
// 8387584.
TEST_F(MaximizerCard, ParameterWordsOfTheControls)
{
    auto process = Placed();
    // Threshold 0 dB is the largest positive word, never -1.0.
    EXPECT_EQ(Word(*process, 0, 7), 0x7fffff);
    // Ceiling 0 dB times 8191/8192, negated, on both channels.
    EXPECT_EQ(Word(*process, 0, 2), -8387584);
    EXPECT_EQ(Word(*process, 0, 5), -8387584);

    ASSERT_EQ(SetContinuous(*process, 1, DbToGain(-12.0)), 0);
    // The control moves in steps, so it may hold a gain slightly off the one asked for. The word
    // is compared with the held value.
    const double threshold = process->GetContinuousControlValue(1);
    EXPECT_EQ(Word(*process, 0, 7), int64_t(std::trunc(threshold * 8388608.0)));

    // Smooth's sensitivity is 1.917372226715088, too large for a fractional word, so word 9
    // carries half of it, 0.958686113357544, in the 2^47 format. The compensation in word 2 is
    // halved too, since it passes 1.0 at higher rates.
    ASSERT_EQ(SetStep(*process, 3, e_modeSmooth), 0);
    EXPECT_EQ(Word(*process, 5, 9), int64_t(std::trunc(0.958686113357544 * 140737488355328.0)));
    // The crossover frequency becomes the filter coefficient 2 sin(pi f / rate), with Smooth's
    // 3161.479 Hz as f. Word 1 holds the same coefficient negated.
    const double fc = 2.0 * std::sin(3161.4794921875 * 3.14159265358979 / 44100.0);
    EXPECT_EQ(Word(*process, 5, 0), int64_t(std::trunc(fc * 8388608.0)));
    EXPECT_EQ(Word(*process, 5, 1), -Word(*process, 5, 0));
    EXPECT_EQ(Word(*process, 5, 2), 4194304);  // half of a compensation of 1.0
    EXPECT_EQ(Word(*process, 5, 3), int64_t(std::trunc(0.0004863585054408759 * 140737488355328.0)));

    // A release change writes the mode's items again with its factor.
    process->GetDSPMemory()->ClearWrites();
    ASSERT_EQ(SetStep(*process, 4, e_releaseFast), 0);
    size_t items = 0;
    for (const CDSPMemory::SWrite& write : process->GetDSPMemory()->Writes())
        items += write.block == 5 ? 1 : 0;
    EXPECT_EQ(items, 10u);
    // The factor is widened from float, as 0.4f is not exactly 0.4 and the difference would show
    // in a word scaled by 2^47.
    EXPECT_EQ(Word(*process, 5, 4), int64_t(std::trunc(0.0007405684445984662 * double(0.4f) * 140737488355328.0)));
}

TEST_F(MaximizerCard, AOneChannelInstanceUsesTheShortLayout)
{
    // With one channel the threshold moves from word 7 to 4 and the gain read-back from word 9 to
    // 6, so a fixed stereo index would hit the wrong word.
    const auto mono = MakeType<CEffectTypeMuSh>(FourCC("qj2M"), 0);
    auto process = Placed(44100, mono.get());
    EXPECT_EQ(process->GetThresholdWord(), 4);
    EXPECT_EQ(Word(*process, 0, 4), 0x7fffff);
    EXPECT_EQ(Word(*process, 0, 5), 131072);
    EXPECT_EQ(Word(*process, 0, 6), 0x7fffff);
    EXPECT_EQ(Words(*process, 2).size(), 64u);
    // Words 1 and 3 are the input and output peaks here. A peak's meter value is its magnitude
    // times 256: 0x400000 gives 0x40000000, and -0x200000 gives 0x20000000.
    process->StoreDSPWordFromProgram(0, 1, 0x400000, 1);
    process->StoreDSPWordFromProgram(0, 3, -0x200000, 1);
    int32_t values[3] = {};
    char clips[3] = {};
    process->GetMeters(values, clips);
    EXPECT_EQ(values[0], 0x40000000);
    EXPECT_EQ(values[1], 0x20000000);
    EXPECT_EQ(values[2], 2147483647);
}

TEST_F(MaximizerCard, MeterReadBackIsComputedWideAndSaturated)
{
    auto process = Placed();
    int32_t values[5] = {};
    char clips[5] = {};
    // Nothing written by the program: the preset full-scale gain is no
    // reduction, however large the product.
    process->GetMeters(values, clips);
    EXPECT_EQ(values[4], 2147483647);
    // The program reads back 1/32 of the gain: at a threshold of -12 dB a
    // word of T / 32 is a reduction of T (the mean at its floor).
    ASSERT_EQ(SetContinuous(*process, 1, DbToGain(-12.0)), 0);
    const double t = process->GetContinuousControlValue(1);
    // The meter multiplies the word by 32 and by the threshold, so this word is worked back from a
    // reading of 0.5. With T near 0.251 it is about 521800, and truncating it costs less than the
    // 1e-5 allowed.
    const int32_t halfGain = int32_t(std::trunc(0.5 / t / 32.0 * 8388608.0));
    process->StoreDSPWordFromProgram(0, 9, halfGain, 1);
    // Its magnitude times 256 is 2^31, one more than an int32_t holds, so the meter has to
    // saturate or it would turn negative.
    process->StoreDSPWordFromProgram(0, 1, -0x800000, 1);  // the most negative word
    process->GetMeters(values, clips);
    EXPECT_NEAR(values[4] / 2147483648.0, 0.5, 1e-5);
    EXPECT_EQ(values[0], 2147483647);
    // The exchange put full scale back for the next read.
    EXPECT_EQ(Word(*process, 0, 9), 0x7fffff);

    // The static helpers are given values beyond the 24-bit range: too large a gain stops at full
    // scale, a negative one at 0, and the magnitude of the smallest int32_t does not wrap.
    EXPECT_EQ(CMaximizerMuSh::GainMeterValue(std::numeric_limits<int32_t>::max(), 1.0f), 2147483647);
    EXPECT_EQ(CMaximizerMuSh::GainMeterValue(-5, 1.0f), 0);
    EXPECT_EQ(CMaximizerMuSh::PeakMeterValue(std::numeric_limits<int32_t>::min()), 2147483647);
}

TEST_F(MaximizerCard, WithoutAnInstanceNothingIsWrittenAndMetersShowNoReduction)
{
    // This process is not attached, yet its controls must still accept values. The meters are
    // preset to 1 to show that GetMeters writes all five: zero for the levels and full scale,
    // meaning no reduction, for the gain.
    auto process = MakeProcess<CMaximizerMuSh>(*stereo, 44100);
    ASSERT_EQ(SetContinuous(*process, 1, 0.5), 0);
    int32_t values[5] = {1, 1, 1, 1, 1};
    char clips[5] = {};
    process->GetMeters(values, clips);
    EXPECT_EQ(std::vector<int32_t>(values, values + 5), (std::vector<int32_t>{0, 0, 0, 0, 2147483647}));
}

TEST_F(MaximizerCard, ConnectionRecordCarriesTheProgramsWords)
{
    auto process = Placed();
    // Each host word is 1000 plus its index, so the record shows which ones were picked: 1023 is
    // word 23, then come 22, 17, 0, 1, 4, 5 and 6. Eight words of four bytes make the 32-byte
    // record.
    std::vector<int32_t> host(24);
    for (int32_t k = 0; k < 24; ++k)
        host[size_t(k)] = 1000 + k;
    process->ConnectDSPInstance(host.data(), 24);
    const std::vector<uint8_t>& record = process->GetDSPConnectionRecord();
    ASSERT_EQ(record.size(), 32u);
    std::vector<int32_t> words(8);
    std::memcpy(words.data(), record.data(), 32);
    EXPECT_EQ(words, (std::vector<int32_t>{1023, 1022, 1017, 1000, 1001, 1004, 1005, 1006}));
}
