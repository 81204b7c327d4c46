/*
 * Drives a small algorithm derived from CPlugInRTAS through the host's render and latency calls
 * and checks what reaches it and what comes back. The fixture defines the stem formats on an
 * effect type, then sets the process up from that type at 48000, before each test body runs.
 * During a render the algorithm records the channel count and the floating-point control word it
 * runs under. The tests compare that word with readings taken before and after the call, on the
 * normal path and when the algorithm throws.
 */
#include "Common/EffectLayerAddon/CPlugInRTAS.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "Common/QPlugIn/CDenormalScope.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"

using zovud::FourCC;

namespace {

// The whole register is read, sticky exception flags included, not just the mode bits. Without
// ZOVUD_HAS_MXCSR the result is a constant 0, so the before and after comparisons hold trivially.
uint32_t CurrentMode()
{
#ifdef ZOVUD_HAS_MXCSR
    return _mm_getcsr();
#else
    return 0;
#endif
}

// An effect's host part as the older effects build it: an algorithm of its
// own, reached through CPlugInRTAS.
class CHalfGainRTAS : public CPlugInRTAS {
public:
    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override
    {
        modeDuringProcess = CurrentMode();
        channelsSeen = i_channels;
        ++calls;
        // Throwing comes after the recording and before the buffers are touched, so a failing call
        // still leaves its mode and channel count behind.
        if (throwInProcess)
            throw std::runtime_error("engine failure");
        for (int32_t c = 0; c < i_channels; ++c)
            for (int32_t n = 0; n < i_frames; ++n)
                i_out[c][n] = 0.5f * i_in[c][n];
    }
    int32_t GetLatency() override { return 37; }
    void Reset() override {}

    uint32_t modeDuringProcess = 0;
    int32_t channelsSeen = -1;
    int calls = 0;
    bool throwInProcess = false;
};

struct PlugInRTASTest : ::testing::Test {
    PlugInRTASTest()
    {
        type.DefineStemFormats(1, 1, 0);  // stereo
        process.SetUpFromType(type, 48000);
    }
    // Declared before process, so it is built first and destroyed last, and the type outlives the
    // process set up from it.
    CEffectTypeRTAS type{FourCC("tsR1"), FourCC("tstp"), 0};
    CHalfGainRTAS process;
};

TEST_F(PlugInRTASTest, TheHostRenderReachesTheAlgorithmWithTheChannelCountAndFlushedDenormals)
{
    std::vector<float> left{1.0f, -2.0f, 4.0f}, right{8.0f, 0.0f, -1.0f};
    std::vector<float> outLeft(3), outRight(3);
    const float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};

    const uint32_t before = CurrentMode();
    ASSERT_EQ(process.Render(in, 2, out, 2, 3), 0);
    // Halving these inputs is exact in binary floating point, so the vectors can be compared for
    // equality.
    EXPECT_EQ(outLeft, (std::vector<float>{0.5f, -1.0f, 2.0f}));
    EXPECT_EQ(outRight, (std::vector<float>{4.0f, 0.0f, -0.5f}));
    EXPECT_EQ(process.channelsSeen, 2);
#ifdef ZOVUD_HAS_MXCSR
    // The expected value is the earlier word with the flush bits added: every other bit must reach
    // the algorithm unchanged.
    EXPECT_EQ(process.modeDuringProcess, before | CDenormalScope::c_flushBits);
#endif
    EXPECT_EQ(CurrentMode(), before);
}

TEST_F(PlugInRTASTest, TheModeIsRestoredWhenTheAlgorithmThrows)
{
    process.throwInProcess = true;
    float sample = 1.0f, result = 0.0f;
    // Both channels can share one sample because the algorithm throws before reading or writing
    // it.
    float* in[] = {&sample, &sample};
    float* out[] = {&result, &result};
    const uint32_t before = CurrentMode();
    EXPECT_THROW(process.RenderAudio(in, out, 1), std::runtime_error);
    EXPECT_EQ(CurrentMode(), before);
}

TEST_F(PlugInRTASTest, LatencyIsTheAlgorithmsAndAnswersZero)
{
    // The host library asks through its effect process.
    CEffectProcess& host = process;
    int32_t samples = -1;
    // The algorithm's own GetLatency without arguments hides the pointer form by name, so the call
    // goes through the base reference. Starting samples at -1 shows that 37 was really written.
    EXPECT_EQ(host.GetLatency(&samples), 0);
    EXPECT_EQ(samples, 37);
    EXPECT_EQ(host.GetLatency(nullptr), 0);
}

} // namespace
