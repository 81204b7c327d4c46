// The compressor's DSP-card process: the words it writes into the card's
// four blocks, checked against the word formulas (24-bit fractions,
// trunc(8c x 2^47) follower entries) computed here from the algorithm's
// coefficients and from first principles.
#include "Effects/Compressor/CPK4MuSh.h"

#include "Common/DSP/DspFixedPoint.h"
#include "Effects/Compressor/CPK4.h"
#include "HostLibrary/CDSPMemory.h"
#include "HostLibrary/ShowErrorAlert.h"
#include "tests/Effects/Compressor/PK4TestSupport.h"
#include "tests/Support/DesktopHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace pk4_test;
using zovud::FourCC;

namespace {

constexpr double c_scale = 8388608.0;

// Turns a real coefficient into the integer word of a 24-bit fraction, truncating towards zero:
// -0.025 x 8388608 = -209715.2 gives -209715. The cap at 1.0 still yields 8388608, one above the
// largest positive 24-bit word, so a caller that can reach 1.0 has to clamp to 8388607 itself.
// Negative input has no lower cap.
int32_t Fraction(double i_x)
{
    return int32_t(std::trunc(std::min(i_x, 1.0) * c_scale));
}

struct PK4Card : ::testing::Test {
    std::unique_ptr<CEffectTypeMuSh> mono = MakeType<CEffectTypeMuSh>(FourCC("k4T1"), 0);

    // Attaching the genus is what gives the process its card memory, so it has to come before the
    // first Word() read. The rate is fixed at creation, and the filter and follower words depend
    // on it.
    std::unique_ptr<CPK4MuSh> Placed(int32_t i_rate = 44100)
    {
        auto process = MakeProcess<CPK4MuSh>(*mono, i_rate);
        process->AttachDSPInstance(CPK4Group::MakeGenus(), 0);
        return process;
    }

    // Reads back one word as a signed value. It is 64 bits wide because the follower entries in
    // block 3 are scaled by 2^47 and would not fit an int32_t.
    static int64_t Word(const CPK4MuSh& i_process, int32_t i_block, int32_t i_index)
    {
        int64_t value = 0;
        i_process.GetDSPMemory()->Read(i_block, i_index, &value, 1, true);
        return value;
    }
};

} // namespace

TEST_F(PK4Card, GenusDeclaresTheFourBlocksAndTheCycles)
{
    const CGenusAdapter genus = CPK4Group::MakeGenus();
    EXPECT_EQ(genus.ID(), 401);
    EXPECT_EQ(genus.Name(), "Mono");
    ASSERT_EQ(genus.Species().size(), 2u);
    EXPECT_EQ(genus.Species()[0].Name(), "LMem");
    EXPECT_EQ(genus.Species()[0].ChipFamily(), 26);
    EXPECT_EQ(genus.Species()[1].ChipFamily(), 29);
    EXPECT_EQ(genus.Species()[1].ChipMask(), 0x7ffff321u);
    for (const CSpeciesAdapter& species : genus.Species()) {
        EXPECT_EQ(species.InstanceCycles(), 322);
        EXPECT_EQ(species.SharedCycles(), 15);
        EXPECT_EQ(species.RAMTypes(), (std::vector<int32_t>{32, 32, 32, 32}));
    }
    const struct {
        int32_t kind, block, words;
    } blocks[] = {{64, 0, 19}, {65, 1, 26}, {67, 2, 7}, {67, 3, 6}};
    // The size has to hold before the loop indexes the list. The word counts are one more than the
    // highest index used in a block: 19 words in block 0 make index 18, the compress word, the
    // last one.
    ASSERT_EQ(genus.MemBlocks().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(genus.MemBlocks()[i].Kind(), blocks[i].kind);
        EXPECT_EQ(genus.MemBlocks()[i].BlockNumber(), blocks[i].block);
        EXPECT_EQ(genus.MemBlocks()[i].WordsPerInstance(), blocks[i].words);
    }
}

TEST_F(PK4Card, ControlWordsFollowTheHostsSets)
{
    auto process = Placed();
    // Defaults: blend 100 is full scale, output 1.0 is 1/64.
    EXPECT_EQ(Word(*process, 1, 17), 8388607);
    // Output is stored divided by 64 to leave headroom above unity: 8388608 / 64 = 131072. The
    // largest gain, 31 dB or about 35.5, then becomes about 0.55 of full scale and still fits the
    // fraction.
    EXPECT_EQ(Word(*process, 1, 18), 131072);
    // Largest output gain.
    ASSERT_EQ(SetValue(*process, CPK4::e_output, std::pow(10.0, 31.0 / 20.0)), 0);
    EXPECT_EQ(Word(*process, 1, 18), int32_t(std::trunc(std::pow(10.0, 31.0 / 20.0) * 131072.0)));
    // Compress 10: k = 10 x 0.25, the word -(k / 32).
    ASSERT_EQ(SetValue(*process, CPK4::e_compress, 10.0), 0);
    // Compress 10 is +20 dB, a gain of 10, so k = 2.5 and k / 32 = 0.078125, which is 655360 in 24
    // bits. The word is stored negated.
    EXPECT_EQ(Word(*process, 0, 18), -655360);
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    // Limit mode multiplies k by 12: 2.5 x 12 = 30, and 30 / 32 = 0.9375 gives 7864320. Dividing
    // by 32 is what keeps this largest setting below 1. Word 0 of the same block carries the mode
    // flag.
    EXPECT_EQ(Word(*process, 0, 18), -7864320);
    EXPECT_EQ(Word(*process, 0, 0), 1);
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 0), 0);
    EXPECT_EQ(Word(*process, 0, 0), 0);
    // Flags: the side chain needs a connection, listen too.
    EXPECT_EQ(Word(*process, 0, 11), 0);
    // The side-chain control is already at its "In" default, so connecting is enough to raise word
    // 11 without touching a control.
    process->SideChainConnected();
    EXPECT_EQ(Word(*process, 0, 11), 1);
    ASSERT_EQ(SetStep(*process, CPK4::e_listen, 1), 0);
    EXPECT_EQ(Word(*process, 0, 12), 1);
    ASSERT_EQ(SetValue(*process, CPK4::e_blend, 50.0), 0);
    // The blend gain is rounded to 24-bit precision before it is scaled, so the expected value has
    // to take the same two steps or it could differ in the last bit.
    EXPECT_EQ(Word(*process, 1, 17), Fraction(DspQuantize24(CPK4::BlendGain(50.0))));
}

TEST_F(PK4Card, BypassWritesNeutralGains)
{
    auto process = Placed();
    ASSERT_EQ(SetValue(*process, CPK4::e_compress, 7.0), 0);
    ASSERT_EQ(SetValue(*process, CPK4::e_output, 2.0), 0);
    process->GetPlugInShell()->NotifyBypassChanged(true);
    // Neutral means no detector gain, unity output (131072 is 1.0 / 64) and no wet signal. The
    // control values themselves survive bypass, which is why output 2.0 and the default blend come
    // back below without being set again.
    EXPECT_EQ(Word(*process, 0, 18), 0);
    EXPECT_EQ(Word(*process, 1, 18), 131072);
    EXPECT_EQ(Word(*process, 1, 17), 0);
    process->GetPlugInShell()->NotifyBypassChanged(false);
    EXPECT_EQ(Word(*process, 1, 18), int32_t(std::trunc(2.0 * 131072.0)));
    EXPECT_EQ(Word(*process, 1, 17), 8388607);
}

TEST_F(PK4Card, CoefficientWordsAreTheAlgorithmsFiltersHalved)
{
    auto process = Placed();
    const auto biquad = [&](int32_t i_first, const CBiquadT<double>& i_section) {
        // The card's order is b0, b1, b2, then the negated feedback terms. Halving brings
        // coefficients of magnitude up to 2 into the range of a fraction; a b0 of 2 would land
        // exactly on 1.0, hence the extra clamp to 8388607.
        const double halves[5] = {i_section.m_b0 * 0.5, i_section.m_b1 * 0.5, i_section.m_b2 * 0.5, -i_section.m_a1 * 0.5,
                                  -i_section.m_a2 * 0.5};
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(Word(*process, 1, i_first + i), std::min(Fraction(halves[i]), 8388607)) << i_first + i;
    };
    biquad(0, process->GetAllPass());
    biquad(7, process->GetLowPass());
    biquad(20, process->GetHighPass());
    EXPECT_EQ(Word(*process, 1, 13), Fraction(-0.025));
    // This frequency is 17.23 in single precision, written out as a double. The rounded value has
    // to be used here too, or the truncated words could be off by one.
    const double dc = process->OnePole(17.229999542236328);
    EXPECT_EQ(Word(*process, 1, 14), Fraction(dc * 128.0));
    EXPECT_EQ(Word(*process, 1, 15), Fraction(1.0 - dc));
    // The casts to float repeat a rounding to single precision before scaling; leaving them out
    // can change the truncated result.
    EXPECT_EQ(Word(*process, 1, 16), Fraction(float(process->OnePole(100.0))));
    EXPECT_EQ(Word(*process, 1, 6), Fraction(float(1.0 - process->OnePole(0.15))));
    EXPECT_EQ(Word(*process, 1, 19), Fraction(float(1.0 - process->OnePole(1.5))));
    // These are the words directly after the five coefficients of each section, which start at 0,
    // 7 and 20.
    for (const int32_t zero : {5, 12, 25})
        EXPECT_EQ(Word(*process, 1, zero), 0) << zero;
    // Limit mode moves the detector's high-pass and the mix.
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    // The section is fetched again after the mode change, so the words are compared with the new
    // filter rather than the one compared above. The mix word moves from -209715 to -125829.
    biquad(20, process->GetHighPass());
    EXPECT_EQ(Word(*process, 1, 13), Fraction(-0.015));
}

TEST_F(PK4Card, FollowerEntriesHoldEightTimesTheCoefficient)
{
    auto process = Placed();
    // The multiplier is 2^47, so an entry stays below full scale while c is under 1/8. The result
    // needs 64-bit arithmetic.
    const auto expected = [](double i_c) { return int64_t(std::trunc(8.0 * i_c * 140737488355328.0)); };
    // Normal mode, attack and release Fast.
    const double entries[6] = {process->OnePole(10.7051), process->OnePole(0.936025), process->OnePole(477.001),
                               process->OnePole(1.58662), process->OnePole(0.631121), process->OnePole(0.409832)};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Word(*process, 3, i), expected(entries[i])) << i;
    // Limit mode, attack 0: all six from the limit tables, no overflow at
    // 44.1 kHz.
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    // The normal-mode entries above come from literal frequencies, while these come from the
    // process itself. Entry 4 is therefore pinned to a literal frequency first, so that the loop
    // does not merely compare the process with its own numbers.
    const std::array<double, 6> limit = process->GetFollowerCoefficients();
    EXPECT_DOUBLE_EQ(limit[4], process->OnePole(88.643));
    EXPECT_LT(8.0 * limit[4], 1.0);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Word(*process, 3, i), expected(limit[size_t(i)])) << i;
}

TEST_F(PK4Card, AMonoInstanceStaysInsideItsDeclaredWords)
{
    auto process = Placed();
    ASSERT_EQ(SetValue(*process, CPK4::e_compress, 9.0), 0);
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    process->SideChainConnected();
    // Highest permitted index per block, one less than the word counts the genus declares (19, 26,
    // 7 and 6). The block number is asserted to be 0 to 3 before it indexes this table.
    const int32_t limits[4] = {18, 25, 6, 5};
    std::set<int32_t> blocks;
    for (const CDSPMemory::SWrite& write : process->GetDSPMemory()->Writes()) {
        ASSERT_GE(write.block, 0);
        ASSERT_LE(write.block, 3);
        EXPECT_LE(write.index, limits[write.block]) << "block " << write.block;
        EXPECT_TRUE(write.instance);
        blocks.insert(write.block);
    }
    // Guards against a hollow pass: the index limits would also hold if a block had received no
    // writes.
    EXPECT_EQ(blocks.size(), 4u);
}

TEST_F(PK4Card, MetersReadTheReductionAndPeakWords)
{
    auto process = Placed();
    process->StoreDSPWordFromProgram(0, 5, 4194304, 1);   // half reduction
    process->StoreDSPWordFromProgram(0, 13, -2097152, 1);  // quarter scale peak
    int32_t meters[2] = {};
    process->GetMeters(meters);
    // The factor is 2147483647 / 8388608, which stretches a 24-bit word to the 32-bit meter range.
    // Reduction is shown inverted, so no reduction reads 2147483647 and the half-scale word reads
    // 1073741824. The peak word may be negative and is metered by its magnitude, giving 536870911
    // here.
    EXPECT_EQ(meters[0], 2147483647 - int32_t(std::trunc(4194304.0 * 255.9999998807907)));
    EXPECT_EQ(meters[1], int32_t(std::trunc(2097152.0 * 255.9999998807907)));
    EXPECT_FALSE(process->HasClipped());
    // A full-scale peak sets the clip flag of meter 1, the output; the reduction meter's byte
    // stays clear.
    process->StoreDSPWordFromProgram(0, 13, 8388607, 1);
    process->GetMeters(meters);
    EXPECT_TRUE(process->HasClipped());
    EXPECT_EQ(process->GetClipBytes()[1], 1);
    EXPECT_EQ(process->GetClipBytes()[0], 0);
}

TEST_F(PK4Card, LatencyIsThreeOnTheCardAndOneOnTheHost)
{
    auto process = Placed();
    int32_t samples = 0;
    ASSERT_EQ(process->GetLatency(&samples), 0);
    EXPECT_EQ(samples, 3);
    auto rtasType = MakeType<CEffectTypeRTAS>(FourCC("k4R1"), 0);
    auto host = MakeProcess<CPK4RTAS>(*rtasType, 44100);
    ASSERT_EQ(host->GetLatency(&samples), 0);
    EXPECT_EQ(samples, 1);
}

TEST_F(PK4Card, WithoutAnInstanceNothingIsWrittenAndMetersReadZero)
{
    auto process = MakeProcess<CPK4MuSh>(*mono, 44100);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(SetValue(*process, CPK4::e_compress, 10.0), 0);
    EXPECT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    // Starting from -1 shows that GetMeters fills both entries even with no card memory to read.
    // The idle reduction meter rests at its maximum because it is inverted.
    int32_t meters[2] = {-1, -1};
    process->GetMeters(meters);
    EXPECT_EQ(meters[0], 2147483647);
    EXPECT_EQ(meters[1], 0);
    process->AttachDSPInstance(CPK4Group::MakeGenus(), 0);
    // Placing it writes everything from the current controls.
    EXPECT_EQ(Word(*process, 0, 18), -7864320);
    EXPECT_EQ(Word(*process, 0, 0), 1);
}

TEST_F(PK4Card, TracesGoToStandardErrorOnly)
{
    testing::internal::CaptureStdout();
    // Both captures start before the process is placed, so the traces of placement are collected
    // along with those of the control change.
    testing::internal::CaptureStderr();
    auto process = Placed();
    ASSERT_EQ(SetValue(*process, CPK4::e_compress, 10.0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("MUSH: "), std::string::npos);
    // The trace shows the compress value before negation: 2.5 / 32.
    EXPECT_NE(err.find("dspComp: 0.078125\n"), std::string::npos);
}

TEST_F(PK4Card, OverflowingLimitCoefficientsRaiseAStopAlertAndAreStillWritten)
{
    // Created before the process so that alerts raised while it runs are recorded in host.Sim().
    zovud::test::DesktopHost host;
    // At 4 kHz the limit curve's fastest follower needs 8c above 1.
    testing::internal::CaptureStderr();
    auto process = Placed(4000);
    ASSERT_EQ(SetStep(*process, CPK4::e_limit, 1), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::array<double, 6> coefficients = process->GetFollowerCoefficients();
    ASSERT_GE(8.0 * coefficients[4], 1.0);
    // The entry is written unclamped: with 8c at or above 1 the value reaches 2^47 or more, and
    // the word must still match it exactly.
    EXPECT_EQ(Word(*process, 3, 4), int64_t(std::trunc(8.0 * coefficients[4] * 140737488355328.0)));
    // The loop below would pass on an empty list, so at least one alert is required first.
    ASSERT_FALSE(host.Sim().alerts.empty());
    for (const auto& alert : host.Sim().alerts) {
        EXPECT_EQ(alert.text, "Coefficient overflow");
        EXPECT_EQ(alert.type, c_stopAlertType);
    }
    // The normal-mode followers at this rate overflow too: traced only.
    EXPECT_NE(err.find("OVERFLOW A2\n"), std::string::npos);
}
