/*
 * Checks how CKBXSamples groups sample files into sets of layers, measures their loudness and
 * turns a velocity into layers with gains. A test adds short synthetic samples to sets by index,
 * changes a setting such as blending, spacing or offset, and reads the outcome back through the
 * getters. Layer order matters when reading the expectations: GetSampleAt counts from the loudest
 * layer, while FindSampleByPath, GetLevelTable and the pool run from the quietest. Where a query
 * comes both before and after a change, it shows whether an old answer outlived that change.
 */
#include "PQM/Source/Engine/CKBXSamples.h"

#include "PQM/Source/KbxSampleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace kbxtest;

namespace {

class SampleSets : public ::testing::Test {
protected:
    void SetUp() override { m_sets.SetSampleRate(c_rate); }
    CKBXSamples m_sets;
};

double Db(double i_gain) { return 20.0 * std::log10(i_gain); }

}  // namespace

TEST_F(SampleSets, LoudnessIsTheSmoothedPowerPeakOfTheHighPassedMix)
{
    // A sine's mean power is A^2/2: the measured level is 20 log10(A / sqrt 2).
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", SineAtLevel(-12.0)), 0);
    // A stereo file is measured on (L + R) / 2: opposite channels cancel.
    std::vector<float> left = SineAtLevel(-6.0);
    std::vector<float> right = left;
    for (float& v : right)
        v = -v;
    AddAndRefresh(m_sets, MakeSample("/k/b.wav", left, right), 1);
    // A low rumble below the 120 Hz high-pass measures far quieter than its peak.
    std::vector<float> rumble(static_cast<size_t>(c_rate));
    for (int i = 0; i < c_rate; ++i)
        rumble[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * 20.0 * i / c_rate));
    AddAndRefresh(m_sets, MakeSample("/k/c.wav", rumble), 2);

    EXPECT_NEAR(m_sets.GetSampleAt(0, 0)->m_measuredLevel, -12.0, 0.05);
    EXPECT_LT(m_sets.GetSampleAt(1, 0)->m_measuredLevel, -100.0);
    // 0.5 / sqrt 2 is about -9.03 dB, so the filtered level has to lie below about -34.03 dB.
    EXPECT_LT(m_sets.GetSampleAt(2, 0)->m_measuredLevel, Db(0.5 / std::sqrt(2.0)) - 25.0);
    // The pool keeps its copies quietest first.
    const std::vector<SSample>& pool = m_sets.GetPool();
    for (size_t i = 1; i < pool.size(); ++i)
        EXPECT_LE(pool[i - 1].m_measuredLevel, pool[i].m_measuredLevel);
    // No frames: the silent floor.
    AddAndRefresh(m_sets, MakeSample("/k/empty.wav", {}), 3);
    EXPECT_EQ(m_sets.GetSampleAt(3, 0)->m_measuredLevel, CKBXSamples::c_silentLevel);
}

// A sample with nothing to measure still plays at finite gains, whatever the
// spacing: with minus infinity its gains were NaN and so was the render.
TEST_F(SampleSets, SilentAndCancellingSamplesPlayAtFiniteGains)
{
    std::vector<float> left = SineAtLevel(-6.0, 600);
    std::vector<float> right = left;
    for (float& v : right)
        v = -v;
    AddAndRefresh(m_sets, MakeSample("/k/cancel.wav", left, right), 0);
    AddAndRefresh(m_sets, MakeSample("/k/zero.wav", std::vector<float>(600, 0.0f)), 1);
    AddAndRefresh(m_sets, MakeSample("/k/loud.wav", SineAtLevel(-6.0, 600)), 2);
    for (const float spacing : {CKBXSamples::c_natural, CKBXSamples::c_normalized}) {
        m_sets.SetIntervalSpacing(spacing);
        for (int32_t set = 0; set < 3; ++set)
            for (const float velocity : {0.0f, 0.5f, 1.0f}) {
                const SLayerPair pair = m_sets.GetLayerPair(set, velocity);
                EXPECT_TRUE(std::isfinite(pair.m_upperGain) && std::isfinite(pair.m_lowerGain))
                    << "set " << set << " velocity " << velocity << " spacing " << spacing;
            }
        // Just the two silent sets are scanned, and channel 1 is asked even of the mono zero.wav.
        // ASSERT ends the test at the first bad value, which avoids hundreds of repeats from a
        // 600-frame channel.
        for (int32_t set = 0; set < 2; ++set)
            for (int32_t c = 0; c < 2; ++c)
                for (const float v : m_sets.GetSampleAt(set, 0)->Active(c))
                    ASSERT_TRUE(std::isfinite(v)) << "set " << set << " channel " << c;
    }
}

TEST_F(SampleSets, LeftAndRightFilesMergeIntoOneStereoLayer)
{
    AddAndRefresh(m_sets, MakeSample("/drums/kick.L.wav", SineAtLevel(-10.0, 100)), 0);
    // Both names reduce to the key kick.(L/R).wav, so this file fills channel 1 of the existing
    // layer instead of adding a second layer. Its impulse at frame 3 identifies the right file's
    // audio.
    AddAndRefresh(m_sets, MakeSample("/drums/kick.R.wav", Impulse(150, 3, 0.25f)), 0);

    ASSERT_EQ(m_sets.GetLayerCount(0), 1);
    ASSERT_EQ(m_sets.GetPool().size(), 1u);
    SSample* s = m_sets.GetSampleAt(0, 0);
    EXPECT_EQ(s->GetKey(), "kick.(L/R).wav");
    EXPECT_EQ(s->GetChannelPath(0), "/drums/kick.L.wav");
    EXPECT_EQ(s->GetChannelPath(1), "/drums/kick.R.wav");
    EXPECT_EQ(m_sets.GetPool()[0].GetChannelPath(1), "/drums/kick.R.wav");
    // Channels of unequal length: the longer one counts, the shorter reads 0.
    EXPECT_EQ(s->m_frames, 150);
    EXPECT_FLOAT_EQ(float(s->GetValue(3, 1)), 0.25f);
    EXPECT_FLOAT_EQ(float(s->GetValue(120, 0)), 0.0f);
    EXPECT_EQ(m_sets.GetChannelFileCount(), 2);
    // A marker in a folder name is not a channel marker.
    AddAndRefresh(m_sets, MakeSample("/x.L.y/snare.wav", Impulse(10, 0)), 0);
    EXPECT_EQ(m_sets.GetLayerCount(0), 2);
}

TEST_F(SampleSets, AddingAKnownPathKeepsOrMovesThatLayer)
{
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", SineAtLevel(-10.0, 200)), 0);
    AddAndRefresh(m_sets, MakeSample("/k/b.wav", SineAtLevel(-20.0, 200)), 1);
    SSample* a = m_sets.GetSampleAt(0, 0);
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", SineAtLevel(-3.0, 200)), 0);
    EXPECT_EQ(m_sets.GetLayerCount(0), 1);
    EXPECT_EQ(m_sets.GetSampleAt(0, 0), a);

    // The frames passed are empty, yet a still has to rank above b at -20 dB afterwards: a known
    // path moves the layer that exists. The target index 1 counts the sets before the emptied set
    // 0 disappears, which is why the checks below look in set 0.
    m_sets.AddSample(MakeSample("/k/a.wav", {}), 1);
    EXPECT_EQ(m_sets.GetSetCount(), 1u);  // set 0 emptied, set 1 moved down into its place
    EXPECT_EQ(m_sets.GetLayerCount(0), 2);
    int32_t set = -1, layer = -1;
    ASSERT_TRUE(m_sets.FindSampleByPath("/k/a.wav", &set, &layer));
    EXPECT_EQ(set, 0);
    EXPECT_EQ(layer, 1);  // counted from the quietest
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetChannelPath(0), "/k/a.wav");  // counted from the loudest
    // A move onto the set it is in, or into a set that already holds its key,
    // loses nothing.
    m_sets.MoveSample("/k/a.wav", 0, 0);
    EXPECT_EQ(m_sets.GetLayerCount(0), 2);
    // The key leaves out the folder, so /other/a.wav and /k/a.wav share the key a.wav and cannot
    // both be in set 0. The refused move leaves the layer in set 1.
    AddAndRefresh(m_sets, MakeSample("/other/a.wav", SineAtLevel(-10.0, 200)), 1);
    m_sets.MoveSample("/other/a.wav", 1, 0);
    EXPECT_EQ(m_sets.GetLayerCount(0), 2);
    EXPECT_EQ(m_sets.GetLayerCount(1), 1);
    // A second file of the same name is refused by the set that holds one,
    // and not kept.
    const size_t pooled = m_sets.GetPool().size();
    m_sets.AddSample(MakeSample("/third/a.wav", SineAtLevel(-10.0, 200)), 0);
    EXPECT_EQ(m_sets.GetLayerCount(0), 2);
    EXPECT_EQ(m_sets.GetPool().size(), pooled);
}

TEST_F(SampleSets, SetSelectionOffsetsAndRemoval)
{
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", SineAtLevel(-10.0, 200)), 0);
    // With one set, index 1 is the free slot just after it and may be selected; 2 and 6 lie beyond
    // that slot and leave the selection at 1.
    m_sets.SelectSet(1);
    EXPECT_EQ(m_sets.GetCurrentSet(), 1);
    m_sets.SelectSet(2);
    m_sets.SelectSet(6);
    EXPECT_EQ(m_sets.GetCurrentSet(), 1);
    m_sets.SelectSet(0);

    const int32_t preRoll = c_rate / 250;
    EXPECT_EQ(m_sets.GetPreRoll(), preRoll);
    // The three nudges show where an offset stops: -1000 is held at -preRoll, 5000 passed with
    // false is added in full to give 5000 - preRoll, and 100000 by path is held at +preRoll.
    m_sets.NudgeOffset(-1000, true);
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetOffset(), -preRoll);
    m_sets.NudgeOffset(5000, false);
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetOffset(), 5000 - preRoll);
    m_sets.NudgeOffsetByPath(100000, "/k/a.wav");
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetOffset(), preRoll);
    m_sets.ResetOffset(true);
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetOffset(), 0);

    // The last layer takes its set with it. The level getters still answer for set 0, with upper
    // -1000 below lower 0, and GetSelectedSample gives null, which callers have to check.
    m_sets.RemoveSample("/k/a.wav", 0, true);
    EXPECT_EQ(m_sets.GetSetCount(), 0u);
    EXPECT_DOUBLE_EQ(m_sets.GetUpperLevel(0), -1000.0);
    EXPECT_DOUBLE_EQ(m_sets.GetLowerLevel(0), 0.0);
    EXPECT_TRUE(m_sets.GetPool().empty());
    EXPECT_EQ(m_sets.GetSelectedSample(0), nullptr);
}

// Two layers at -20 and -10 dB; the gains of the upper and lower layer at
// each velocity, without and with blending.
TEST_F(SampleSets, TwoLayersSpanTheVelocityRange)
{
    AddAndRefresh(m_sets, MakeSample("/k/soft.wav", SineAtLevel(-20.0)), 0);
    AddAndRefresh(m_sets, MakeSample("/k/hard.wav", SineAtLevel(-10.0)), 0);
    SSample* soft = m_sets.GetSampleAt(0, 1);
    SSample* hard = m_sets.GetSampleAt(0, 0);
    // Exact levels replace the measured ones, so the expected gains are plain powers of ten.
    // RefreshSet follows because the fields were written directly.
    soft->m_measuredLevel = soft->m_level = -20.0f;
    hard->m_measuredLevel = hard->m_level = -10.0f;
    m_sets.RefreshSet(0);

    struct Case {
        int32_t blending;
        float velocity;
        SSample* upper;
        double upperGain;
        double lowerGain;
    };
    // Without blending, the 10 dB gap between the layers is repeated below the soft one, so
    // velocity v asks for -30 + 20v dB and the quietest layer that reaches it plays. For 0.75 that
    // is -15 dB: soft at -20 is too quiet, so hard plays at -5 dB. With blending, v asks for -20 +
    // 10v dB and the layers are mixed, the upper with gain v and the lower with 1 - v.
    const Case cases[] = {
        {0, 0.0f, soft, std::pow(10.0, -10.0 / 20.0), 0.0},
        {0, 0.5f, soft, 1.0, 0.0},
        {0, 0.75f, hard, std::pow(10.0, -5.0 / 20.0), 0.0},
        {0, 1.0f, hard, 1.0, 0.0},
        {1, 0.0f, hard, 0.0, 1.0},
        {1, 0.5f, hard, 0.5, 0.5},
        {1, 1.0f, hard, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        m_sets.SetLayerBlending(c.blending);
        const SLayerPair pair = m_sets.GetLayerPair(0, c.velocity);
        SCOPED_TRACE(testing::Message() << "blending " << c.blending << " velocity " << c.velocity);
        EXPECT_EQ(pair.m_upper, c.upper);
        EXPECT_NEAR(pair.m_upperGain, c.upperGain, 1e-5);
        EXPECT_NEAR(pair.m_lowerGain, c.lowerGain, 1e-5);
    }
    m_sets.SetLayerBlending(0);
    // The table gives, quietest layer first, the velocity at which a layer reaches full gain: -30
    // + 20v meets soft's -20 dB at 0.5 and hard's -10 dB at 1.
    EXPECT_EQ(m_sets.GetLevelTable(0), (std::vector<float>{0.5f, 1.0f}));
    m_sets.SetLayerBlending(1);
    EXPECT_EQ(m_sets.GetLevelTable(0), (std::vector<float>{0.0f, 1.0f}));

    // The rendered value is the crossfade of the two layers' audio.
    const float expected = 0.5f * hard->m_loaded[0][10] + 0.5f * soft->m_loaded[0][10];
    EXPECT_NEAR(m_sets.GetSampleValue(0, 0.5f, 10, 0), expected, 1e-6);
}

TEST_F(SampleSets, OneLayerSpansThirtyDecibels)
{
    // A single layer has no neighbour to take a gap from, so a fixed 30 dB range stands in:
    // velocity 0 gives 10^(-1.5), about 0.0316. Gains are relative to the layer, so its own -8 dB
    // does not enter.
    AddAndRefresh(m_sets, MakeSample("/k/one.wav", SineAtLevel(-8.0)), 0);
    EXPECT_NEAR(m_sets.GetLayerPair(0, 1.0f).m_upperGain, 1.0, 1e-6);
    EXPECT_NEAR(m_sets.GetLayerPair(0, 0.0f).m_upperGain, std::pow(10.0, -30.0 / 20.0), 1e-5);
    // A mono layer answers channel 1 from channel 0.
    EXPECT_EQ(m_sets.GetSampleValue(0, 1.0f, 7, 1), m_sets.GetSampleValue(0, 1.0f, 7, 0));
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetValue(7, 1), m_sets.GetSampleAt(0, 0)->GetValue(7, 0));
}

TEST_F(SampleSets, LayersOfEqualLevelBlendEvenly)
{
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", Impulse(20, 0, 0.4f)), 0);
    AddAndRefresh(m_sets, MakeSample("/k/b.wav", Impulse(20, 0, 0.8f)), 0);
    // The impulses differ by 6 dB, so their levels are overwritten with one value. That makes the
    // gap exactly 0, where a position inside it would be 0 / 0. Even halves are expected instead:
    // 0.5 * 0.4 + 0.5 * 0.8 = 0.6.
    for (int32_t i = 0; i < 2; ++i)
        m_sets.GetSampleAt(0, i)->m_measuredLevel = m_sets.GetSampleAt(0, i)->m_level = -12.0f;
    m_sets.RefreshSet(0);
    m_sets.SetLayerBlending(1);
    for (float velocity : {0.0f, 0.3f, 1.0f}) {
        const SLayerPair pair = m_sets.GetLayerPair(0, velocity);
        EXPECT_FLOAT_EQ(pair.m_upperGain, 0.5f);
        EXPECT_FLOAT_EQ(pair.m_lowerGain, 0.5f);
        EXPECT_NEAR(m_sets.GetSampleValue(0, velocity, 0, 0), 0.6f, 1e-6);
    }
    for (float v : m_sets.GetLevelTable(0))
        EXPECT_FALSE(std::isnan(v));
}

TEST_F(SampleSets, NormalizedSpacingSpacesLayersEvenlyAndNaturalRestoresThem)
{
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", SineAtLevel(-30.0)), 0);
    AddAndRefresh(m_sets, MakeSample("/k/b.wav", SineAtLevel(-12.0)), 0);
    AddAndRefresh(m_sets, MakeSample("/k/c.wav", SineAtLevel(-6.0)), 0);
    SSample* middle = m_sets.GetSampleAt(0, 1);
    const float loaded = middle->m_loaded[0][5];

    m_sets.SetIntervalSpacing(CKBXSamples::c_normalized);
    // The outer layers keep their levels and the span is shared evenly: 24 dB over two steps is 12
    // dB each, which puts the middle layer at -18, 6 dB under its measured -12.
    const double levels[] = {-6.0, -18.0, -30.0};  // loudest first
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(m_sets.GetSampleAt(0, i)->GetLevel(), levels[i], 0.05);
    const double gain = std::pow(10.0, (middle->GetLevel() - middle->m_measuredLevel) / 20.0);
    EXPECT_NEAR(middle->GetValue(5, 0), loaded * gain, 1e-6);
    EXPECT_NEAR(gain, std::pow(10.0, -6.0 / 20.0), 0.01);

    // The value after the return is compared without tolerance, so it has to come from the loaded
    // audio again; dividing the gain back out could leave a rounding error.
    m_sets.SetIntervalSpacing(CKBXSamples::c_natural);
    EXPECT_NEAR(middle->GetLevel(), -12.0, 0.05);
    EXPECT_EQ(middle->GetValue(5, 0), loaded);
}

TEST_F(SampleSets, CircularAndRandomPicks)
{
    for (int32_t s = 0; s < 3; ++s)
        AddAndRefresh(m_sets, MakeSample("/k/" + std::to_string(s) + ".wav", Impulse(10, 0)), s);
    ASSERT_EQ(m_sets.GetSetCount(), 3u);
    std::vector<int32_t> picks;
    for (int i = 0; i < 4; ++i)
        picks.push_back(m_sets.PickSet());
    EXPECT_EQ(picks, (std::vector<int32_t>{0, 1, 2, 0}));
    m_sets.SetPickCounter(0);
    EXPECT_EQ(m_sets.PickSet(), 0);

    m_sets.SetPlaybackMode(CKBXSamples::e_random);
    // Seeding twice with 77 replays one rand() sequence. The expectation holds while PickSet draws
    // exactly one number per pick and reduces it modulo the 3 sets.
    std::srand(77);
    std::vector<int32_t> expected;
    for (int i = 0; i < 8; ++i)
        expected.push_back(std::rand() % 3);
    std::srand(77);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(m_sets.PickSet(), expected[size_t(i)]);

    CKBXSamples empty;
    EXPECT_EQ(empty.PickSet(), 0);
}

TEST_F(SampleSets, NoStaleLayerAfterTheSetsChange)
{
    AddAndRefresh(m_sets, MakeSample("/k/soft.wav", Impulse(50, 0, 0.2f)), 0);
    AddAndRefresh(m_sets, MakeSample("/k/hard.wav", Impulse(50, 0, 0.9f)), 0);
    // This query also fills the memo for velocity 1.0; without it the removal below would have no
    // old answer to drop.
    const float before = m_sets.GetSampleValue(0, 1.0f, 0, 0);
    EXPECT_GT(before, 0.5f);
    m_sets.RemoveSample("/k/hard.wav", 0, true);
    // The memo's answer named the removed layer; a fresh answer plays the
    // one that is left.
    EXPECT_NEAR(m_sets.GetSampleValue(0, 1.0f, 0, 0), 0.2f, 1e-6);
    // An offset nudge is heard at once too.
    m_sets.NudgeOffsetByPath(3, "/k/soft.wav");
    EXPECT_EQ(m_sets.GetSampleValue(0, 1.0f, 0, 0), 0.0f);
    EXPECT_NEAR(m_sets.GetSampleValue(0, 1.0f, 3, 0), 0.2f, 1e-6);
    EXPECT_EQ(m_sets.GetVoiceOffset(0, 1.0f), 3);
}

TEST_F(SampleSets, PreviewAnswersInStepsOfOneOver128)
{
    std::vector<float> ramp(400);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(std::sin(double(i) * 0.05)) * 1.5f;  // clips both ways
    AddAndRefresh(m_sets, MakeSample("/k/r.wav", ramp), 0);
    const ZebDataBounds range = m_sets.GetRange();
    EXPECT_EQ(range.m_end, 400 + m_sets.GetPreRoll());
    double lowest = 0.0, highest = 0.0;
    for (int64_t p = range.m_start; p < range.m_end; ++p) {
        const double v = m_sets.GetValue(p, -1);
        // A multiple of 1/128 times 128 is whole, so rounding must not change it. The limits are
        // symmetric at 127/128, or 0.9921875, so -1 does not occur.
        EXPECT_DOUBLE_EQ(v * 128.0, std::round(v * 128.0));
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_DOUBLE_EQ(highest, 127.0 / 128.0);
    EXPECT_DOUBLE_EQ(lowest, -127.0 / 128.0);
    // The pre-roll leads the sample.
    EXPECT_EQ(m_sets.GetValue(m_sets.GetPreRoll() - 1, -1), 0.0);
    EXPECT_EQ(m_sets.GetSelectedSample(-1), m_sets.GetSampleAt(0, 0));
}

TEST_F(SampleSets, SwapAndMoveSetsCarryTheirLayers)
{
    for (int32_t s = 0; s < 3; ++s)
        AddAndRefresh(m_sets, MakeSample("/k/" + std::to_string(s) + ".wav", Impulse(10, 0)), s);
    m_sets.SelectSet(0);
    // The sets are rotated, not exchanged: 0, 1, 2 becomes 1, 2, 0, where an exchange would put
    // 2.wav first. The selection was on the moved set and follows it to index 2.
    m_sets.MoveSet(0, 2);
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetChannelPath(0), "/k/1.wav");
    EXPECT_EQ(m_sets.GetSampleAt(2, 0)->GetChannelPath(0), "/k/0.wav");
    EXPECT_EQ(m_sets.GetCurrentSet(), 2);
    m_sets.SwapSets(0, 6);
    EXPECT_EQ(m_sets.GetSampleAt(0, 0)->GetChannelPath(0), "/k/1.wav");
}
