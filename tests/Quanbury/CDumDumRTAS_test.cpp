/*
 * Checks the three-channel placeholder effect: Render must copy input to output, frame for frame,
 * and no further than the block length. The fixture initialises the bundle group, finds the type
 * by its code, has the group create a process and fills the buffers that the rendering tests use.
 */
#include "Quanbury/CDumDumRTAS.h"

#include <array>
#include <gtest/gtest.h>

#include "HostABI/FourCC.h"
#include "Quanbury/CQuanburyAvid.h"

namespace {

struct Placeholder : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(group.Initialize(), 0);
        group.SetGroupValue(48000);
        const CEffectType* type = group.FindTypeByID(zovud::FourCC("dlcr"));
        ASSERT_NE(type, nullptr);
        // CreateProcess takes an index, not a type, hence the way back through IndexOfType. The
        // cast gives null for another class of process, which the assertion catches.
        process = dynamic_cast<CEffectProcessRTAS*>(group.CreateProcess(group.IndexOfType(type)));
        ASSERT_NE(process, nullptr);
        for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < 8; ++i) {
                // Each sample differs by channel and frame (channel 2, frame 7 gives 208), so a
                // mix-up shows; -1 marks output not yet written.
                in[c][i] = float(c * 100 + i + 1);
                out[c][i] = -1.0f;
            }
    }
    CQuanburyAvid group;
    CEffectProcessRTAS* process = nullptr;
    std::array<std::array<float, 8>, 3> in{};
    std::array<std::array<float, 8>, 3> out{};
};

} // namespace

TEST_F(Placeholder, IsAThreeChannelHostCPUProcess)
{
    EXPECT_EQ(process->GetNumInputs(), 3);
    EXPECT_EQ(process->GetNumOutputs(), 3);
    EXPECT_EQ(process->GetProcessKind(), 3);
}

TEST_F(Placeholder, CopiesExactlyTheBlockOnEveryChannel)
{
    const float* inputs[3] = {in[0].data(), in[1].data(), in[2].data()};
    float* outputs[3] = {out[0].data(), out[1].data(), out[2].data()};
    // Five frames of the eight held, so frames 5 to 7 must keep their -1.
    ASSERT_EQ(process->Render(inputs, 3, outputs, 3, 5), 0);
    for (size_t c = 0; c < 3; ++c) {
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(out[c][i], in[c][i]) << "channel " << c << " frame " << i;
        for (size_t i = 5; i < 8; ++i)
            EXPECT_EQ(out[c][i], -1.0f) << "channel " << c << " frame " << i << " is past the block";
    }
}

TEST_F(Placeholder, EmptyBlockWritesNothingAndInPlaceIsUnchanged)
{
    const float* inputs[3] = {in[0].data(), in[1].data(), in[2].data()};
    float* outputs[3] = {out[0].data(), out[1].data(), out[2].data()};
    ASSERT_EQ(process->Render(inputs, 3, outputs, 3, 0), 0);
    for (const auto& channel : out)
        for (const float sample : channel)
            EXPECT_EQ(sample, -1.0f);

    // Input and output are now the same buffers.
    float* same[3] = {in[0].data(), in[1].data(), in[2].data()};
    const auto before = in;
    ASSERT_EQ(process->Render(const_cast<const float* const*>(same), 3, same, 3, 8), 0);
    EXPECT_EQ(in, before);
}
