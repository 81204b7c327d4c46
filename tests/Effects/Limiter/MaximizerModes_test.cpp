/*
 * Checks the functions that turn a sample rate, a mode and a release choice into the numbers the
 * limiter runs on. The rate alone sets the look-ahead, the chunk length and a compensation factor.
 * The mode picks a row of coefficients, which is then scaled by the rate and, for the releases, by
 * the factor of the release choice. The functions are called directly with no shared setup, so the
 * tests can run in any order.
 */
#include "Effects/Limiter/MaximizerModes.h"

#include <gtest/gtest.h>

namespace {

TEST(MaximizerModes, LookAheadAndChunkLengthByRate)
{
    // Look-ahead is counted in blocks of 16 samples, rounded to the nearest: 96 kHz needs 4 x
    // 96000 / 44100 = 8.7, so 9. The chunk is 1024 samples scaled by the rate and truncated: 48
    // kHz gives 1114.6, so 1114.
    struct {
        int32_t rate, blocks, chunk;
        double ms;
    } const cases[] = {{44100, 4, 1024, 1.45},  {48000, 4, 1114, 1.33},   {88200, 8, 2048, 1.45},
                       {96000, 9, 2229, 1.50},  {176400, 16, 4096, 1.45}, {192000, 17, 4458, 1.42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(LookAheadBlocksForRate(c.rate), c.blocks);
        EXPECT_EQ(MaximizerChunkLength(c.rate), c.chunk);
        EXPECT_NEAR(1000.0 * 16.0 * c.blocks / c.rate, c.ms, 0.005);
    }
    // Other rates keep the look-ahead near 1.45 ms, within what the engine holds.
    EXPECT_EQ(LookAheadBlocksForRate(32000), 3);
    EXPECT_EQ(LookAheadBlocksForRate(22050), 2);
    EXPECT_EQ(LookAheadBlocksForRate(384000), c_maxLookAheadBlocks);
    // A zero or negative rate still gives one block, so the look-ahead is never empty.
    EXPECT_EQ(LookAheadBlocksForRate(0), 1);
    EXPECT_EQ(LookAheadBlocksForRate(-5), 1);
    // The chunk never ends up empty, and very high rates do not overflow.
    EXPECT_EQ(MaximizerChunkLength(10), 1);
    EXPECT_EQ(MaximizerChunkLength(0), 1);
    // 1024 x 2822400 is about 2.89 billion, more than 32 signed bits hold, so the product has to
    // be formed in a wider type.
    EXPECT_EQ(MaximizerChunkLength(2822400), 65536);
}

TEST(MaximizerModes, RateCompensation)
{
    EXPECT_EQ(MaximizerRateCompensation(44100), 1.0);
    EXPECT_EQ(MaximizerRateCompensation(48000), 1.081434);
    EXPECT_EQ(MaximizerRateCompensation(88200), 1.1402236);
    EXPECT_EQ(MaximizerRateCompensation(96000), 1.2632811);
    EXPECT_EQ(MaximizerRateCompensation(176400), 1.3772095);
    EXPECT_EQ(MaximizerRateCompensation(192000), 1.3883533);
    // A rate without an entry of its own gets 1.0, which means no compensation.
    EXPECT_EQ(MaximizerRateCompensation(32000), 1.0);
}

TEST(MaximizerModes, ModeTablesScaledByRateAndReleaseFactor)
{
    const auto loud = MaximizerModeSettings(e_modeLoud, 44100, 1.0f);
    ASSERT_TRUE(loud.has_value());
    // At 44.1 kHz with a factor of 1.0 nothing is scaled, so the table values must come back
    // exactly.
    EXPECT_EQ(loud->m_lowAttack, 0.0012463848106563091);
    EXPECT_EQ(loud->m_lowRelease, 4.9619477067608386e-05);
    EXPECT_EQ(loud->m_crossover, 2204.797119140625f);
    EXPECT_EQ(loud->m_sensitivity, 1.4184819459915161);

    // At 88.2 kHz every coefficient halves, so each time constant in seconds
    // stays; releases take the factor as well, attacks do not.
    const auto vibrant = MaximizerModeSettings(e_modeVibrant, 88200, 0.4f);
    ASSERT_TRUE(vibrant.has_value());
    EXPECT_DOUBLE_EQ(vibrant->m_bandAttack, 0.03099590726196766 * 0.5);
    EXPECT_DOUBLE_EQ(vibrant->m_bandRelease, 0.0001823347993195057 * 0.5 * double(0.4f));
    EXPECT_DOUBLE_EQ(vibrant->m_highRelease, 6.373057112796232e-05 * 0.5 * double(0.4f));
    // The crossover is a frequency in Hz and does not change with the rate.
    EXPECT_EQ(vibrant->m_crossover, 1233.6578369140625f);

    const auto smooth = MaximizerModeSettings(e_modeSmooth, 48000, 0.09f);
    ASSERT_TRUE(smooth.has_value());
    EXPECT_DOUBLE_EQ(smooth->m_highRelease, 0.0007405684445984662 * (44100.0 / 48000.0) * double(0.09f));
    EXPECT_EQ(smooth->m_crossover, 3161.4794921875f);
    EXPECT_EQ(smooth->m_sensitivity, 1.917372226715088);

    const auto mellow = MaximizerModeSettings(e_modeMellow, 44100, 1.0f);
    ASSERT_TRUE(mellow.has_value());
    EXPECT_EQ(mellow->m_sensitivity, 1.5527037382125854);
    EXPECT_EQ(mellow->m_lowRelease, 5.765932655776851e-05);

    // Values just outside the modes give an empty result, so a caller has to check before using
    // it.
    EXPECT_FALSE(MaximizerModeSettings(4, 44100, 1.0f).has_value());
    EXPECT_FALSE(MaximizerModeSettings(-1, 44100, 1.0f).has_value());
}

TEST(MaximizerModes, ReleaseFactors)
{
    // The second argument is the fallback for an unknown choice. A known one ignores it, as here,
    // while 7 below returns the 0.4 passed in.
    EXPECT_EQ(MaximizerReleaseFactor(e_releaseNormal, 0.2f), 1.0f);
    EXPECT_EQ(MaximizerReleaseFactor(e_releaseFast, 1.0f), 0.4f);
    EXPECT_EQ(MaximizerReleaseFactor(e_releaseMedium, 1.0f), 0.2f);
    EXPECT_EQ(MaximizerReleaseFactor(e_releaseSlow, 1.0f), 0.09f);
    EXPECT_EQ(MaximizerReleaseFactor(7, 0.4f), 0.4f);
}

}  // namespace
