/*
 * Exercises CPlugInAlgorithm through two small subclasses: Process copies inputs to outputs,
 * optionally through delay lines, and feeds the peaks of the buffers to the meter cache the class
 * inherits. Initialize has to run before Process, since it sets the channel counts and the sample
 * rate and sizes the meters. The meter tests then call PushBlock with the same frame count,
 * because GetMeter reads closed slots only. Buffers supplies the arrays of channel pointers that
 * Process expects.
 */
#include "Common/QPlugIn/CPlugInAlgorithm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
// Adds nothing to the base processing, so the tests see what Process does by itself. The counters
// record the notifications, and -1 marks that none has come yet.
class CPassThrough : public CPlugInAlgorithm {
public:
    void Reset() override {}
    int32_t GetLatency() override { return 0; }
    void OnChannelsChanged(int32_t i_inputs, int32_t i_channels) override
    {
        ++m_changes;
        m_lastInputs = i_inputs;
        m_lastChannels = i_channels;
    }
    int m_changes = 0;
    int32_t m_lastInputs = -1;
    int32_t m_lastChannels = -1;
};

class CDelayed : public CPlugInAlgorithm {
public:
    // m_latency must be set before the body runs, because InstallDelayLines is told the number of
    // lines but not their length and can learn the latency just through GetLatency. The call
    // reaches this override since the base part is already built.
    explicit CDelayed(int32_t i_latency, int32_t i_lines) : m_latency(i_latency) { InstallDelayLines(i_lines); }
    void Reset() override {}
    int32_t GetLatency() override { return m_latency; }
    using CPlugInAlgorithm::GetDelayLineCount;
    int32_t m_latency;
};

// Owns zeroed samples and the raw pointers into them. A copy of this struct would still point at
// the samples of the one it came from.
struct Buffers {
    Buffers(int32_t i_channels, int32_t i_frames) : data(size_t(i_channels), std::vector<float>(size_t(i_frames)))
    {
        // The pointers are taken once the channels have their final size; resizing a channel later
        // could leave its pointer dangling.
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

float PeakOf(const std::vector<float>& i_samples)
{
    float peak = 0.0f;
    for (float s : i_samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}
} // namespace

TEST(CPlugInAlgorithm, ConstructionAndInitialize)
{
    CPassThrough algorithm;
    EXPECT_EQ(algorithm.GetSampleRate(), 44100);
    EXPECT_EQ(algorithm.GetChannelCount(), 0);
    EXPECT_FLOAT_EQ(algorithm.GetMinimum(), -1.0f);
    EXPECT_DOUBLE_EQ(algorithm.GetMaximum(), 1.0);
    algorithm.SetFlag(true);
    algorithm.Initialize(1, 2, 96000, false);
    EXPECT_FALSE(algorithm.IsBypassed());
    EXPECT_EQ(algorithm.GetInputCount(), 1);
    EXPECT_EQ(algorithm.GetChannelCount(), 2);
    EXPECT_EQ(algorithm.GetSampleRate(), 96000);
    // The algorithm is its own meter cache, with one meter per channel.
    CMeterCache& meters = algorithm;
    EXPECT_EQ(meters.GetMeterCount(), 2);
    // 512 is the short-history block at 96000, so both the rate and the last argument, false, have
    // reached the meter setup; long history would give 1024.
    EXPECT_EQ(meters.GetBlockLength(), 512);
}

TEST(CPlugInAlgorithm, ProcessCopiesEveryChannelExactlyAndMetersInputs)
{
    const int32_t channels = 8;
    // An odd length leaves a remainder for a copy that works in groups of samples, and it is
    // longer than the 256-frame meter block, so one slot has to hold the peak of the whole buffer.
    const int32_t frames = 777;
    CPassThrough algorithm;
    algorithm.Initialize(channels, channels, 44100, false);
    Buffers in(channels, frames);
    Buffers out(channels, frames);
    std::mt19937 random(42);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    for (auto& channel : in.data)
        for (float& s : channel)
            s = sample(random);
    // The outputs start at a value the inputs are not expected to hold, so a sample that was never
    // written shows up in the comparison.
    for (auto& channel : out.data)
        std::fill(channel.begin(), channel.end(), 0.123f);
    algorithm.SetFlag(true); // the copy does not depend on the flag
    algorithm.Process(in.pointers.data(), out.pointers.data(), frames, channels);
    algorithm.PushBlock(frames);
    for (int32_t c = 0; c < channels; ++c) {
        ASSERT_EQ(out.data[size_t(c)], in.data[size_t(c)]) << "channel " << c;
        EXPECT_FLOAT_EQ(algorithm.GetMeter(c), PeakOf(in.data[size_t(c)])) << "channel " << c;
    }
}

TEST(CPlugInAlgorithm, OutputMetersNeedMetersBeyondTheChannels)
{
    const int32_t frames = 256;
    CPassThrough algorithm;
    algorithm.Initialize(2, 2, 44100, false);
    Buffers in(2, frames);
    Buffers out(2, frames);
    in.data[0][10] = 0.5f;
    in.data[1][20] = -0.25f;
    algorithm.Process(in.pointers.data(), out.pointers.data(), frames, 2);
    algorithm.PushBlock(frames);
    EXPECT_FLOAT_EQ(algorithm.GetMeter(0), 0.5f);
    EXPECT_FLOAT_EQ(algorithm.GetMeter(1), 0.25f);
    EXPECT_FLOAT_EQ(algorithm.GetMeter(2), 0.0f); // only two meters

    CPassThrough wide;
    wide.Initialize(2, 2, 44100, false);
    // Setting up four meters for two channels leaves indices 2 and 3 for the outputs, after the
    // inputs at 0 and 1.
    wide.Setup(4, 44100, false);
    Buffers fresh(2, frames);
    fresh.data[0][30] = 0.75f;
    wide.Process(in.pointers.data(), fresh.pointers.data(), frames, 2);
    wide.PushBlock(frames);
    // Output meters see the output buffer as it was before the copy.
    EXPECT_FLOAT_EQ(wide.GetMeter(2), 0.75f);
    EXPECT_FLOAT_EQ(wide.GetMeter(3), 0.0f);
    EXPECT_EQ(fresh.data[0], in.data[0]);
}

TEST(CPlugInAlgorithm, InPlaceProcessingKeepsTheSignal)
{
    CPassThrough algorithm;
    algorithm.Initialize(1, 1, 44100, false);
    Buffers io(1, 64);
    for (int k = 0; k < 64; ++k)
        io.data[0][size_t(k)] = float(k) / 64.0f;
    const std::vector<float> before = io.data[0];
    algorithm.Process(io.pointers.data(), io.pointers.data(), 64, 1);
    EXPECT_EQ(io.data[0], before);
}

TEST(CPlugInAlgorithm, DelayLinesDelayTheCopyByTheLatencyAcrossBlocks)
{
    const int32_t latency = 3;
    CDelayed algorithm(latency, 2);
    algorithm.Initialize(2, 2, 44100, false);
    ASSERT_EQ(algorithm.GetDelayLineCount(), 2);
    std::vector<float> input[2];
    std::vector<float> output[2];
    // The values run from 1 to 20 and the second channel is negated, so a misplaced frame or a
    // delay line shared between channels changes the result.
    for (int k = 0; k < 20; ++k) {
        input[0].push_back(float(k + 1));
        input[1].push_back(-float(k + 1));
    }
    // Blocks of 1, 2, 7 and 10 frames.
    int32_t start = 0;
    // The first two blocks are shorter than the latency of 3 and the others are longer, so the
    // lines must carry samples over in both cases.
    for (int32_t length : {1, 2, 7, 10}) {
        Buffers in(2, length);
        Buffers out(2, length);
        for (int c = 0; c < 2; ++c)
            std::copy(input[c].begin() + start, input[c].begin() + start + length, in.data[size_t(c)].begin());
        algorithm.Process(in.pointers.data(), out.pointers.data(), length, 2);
        for (int c = 0; c < 2; ++c)
            output[c].insert(output[c].end(), out.data[size_t(c)].begin(), out.data[size_t(c)].end());
        start += length;
    }
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 20; ++k) {
            // Frames 0 to 2 are the silence the lines start with; frame 3 gives input 0, which is
            // 1, and frame 19 gives input 16, which is 17.
            const float expected = k < latency ? 0.0f : input[c][size_t(k - latency)];
            ASSERT_EQ(output[c][size_t(k)], expected) << "channel " << c << " frame " << k;
        }
    }
}

TEST(CPlugInAlgorithm, ZeroLatencyInstallsNoDelayLines)
{
    CDelayed algorithm(0, 2);
    EXPECT_EQ(algorithm.GetDelayLineCount(), 0);
}

TEST(CPlugInAlgorithm, SetChannelCountsNotifiesOnlyOnChange)
{
    CPassThrough algorithm;
    algorithm.Initialize(2, 2, 44100, false);
    algorithm.SetChannelCounts(2, 2);
    EXPECT_EQ(algorithm.m_changes, 0);
    algorithm.SetChannelCounts(1, 2);
    EXPECT_EQ(algorithm.m_changes, 1);
    EXPECT_EQ(algorithm.m_lastInputs, 1);
    algorithm.SetChannelCounts(1, 4);
    EXPECT_EQ(algorithm.m_changes, 2);
    EXPECT_EQ(algorithm.m_lastChannels, 4);
    EXPECT_EQ(algorithm.GetChannelCount(), 4);
}
