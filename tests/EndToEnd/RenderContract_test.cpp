// The render entry's terms, held for every product through the loaded
// bundle: an empty block is taken and changes nothing, input and output may
// be one buffer, and a render allocates nothing (counted by this program's
// allocator, which the bundle's allocations reach too).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "Support/CountingAllocator.h"
#include "Support/HostSignals.h"

namespace {

// Collects the products once per test; each test then loops over them with fresh instances.
struct RenderContract : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
        // Takes only types that have a factory and run on the host's processor, so card types stay
        // out of these tests.
        for (const hostsim::TypeInfo& type : host.Types())
            if (type.hasFactory && type.kind == ZV_KIND_HOST_CPU)
                types.push_back(type.typeID);
        // With an empty list each loop over the types would pass without testing anything.
        ASSERT_GE(types.size(), 7u);
    }

    // Renders i_input in blocks of the sizes given (cycled), into buffers of
    // its own or, aliased, into the input buffers themselves.
    static hostsim::Channels Run(hostsim::Instance& io_instance, const hostsim::Channels& i_input,
                                 const std::vector<int32_t>& i_blocks, bool i_aliased, int64_t* o_allocations = nullptr)
    {
        // i_blocks needs at least one positive size. A zero in the list renders an empty block and
        // moves on to the next size, but a list of zeros alone would never end.
        const size_t frames = i_input.empty() ? 0 : i_input[0].size();
        hostsim::Channels output(size_t(io_instance.NumOutputs()), std::vector<float>(frames, 99.0f));
        // A copy, because an aliased run writes its output over these buffers and the caller still
        // needs its input unchanged.
        hostsim::Channels work = i_input;
        std::vector<const float*> in(work.size());
        std::vector<float*> out(output.size());
        const int64_t before = testsupport::CountedAllocations();
        size_t at = 0;
        for (size_t b = 0; at < frames; ++b) {
            // The last block shrinks to what is left. With 6000 frames and sizes 1, 64, 333, 1024,
            // 7, four rounds take 5716 frames, then come 1, 64 and finally 219 instead of 333.
            const int32_t block = std::min<int32_t>(i_blocks[b % i_blocks.size()], int32_t(frames - at));
            for (size_t c = 0; c < work.size(); ++c)
                in[c] = work[c].data() + at;
            // Output c shares the buffer of input c when there is one; further outputs keep
            // buffers of their own.
            for (size_t c = 0; c < output.size(); ++c)
                out[c] = (i_aliased && c < work.size() ? work[c].data() : output[c].data()) + at;
            int32_t status = 0;
            {
                // Counts only while Render runs. The pointer lists were sized before the loop, and
                // the check on the status comes after the counting has ended.
                testsupport::CCountAllocations counting;
                status = io_instance.Render(in, out, block);
            }
            EXPECT_EQ(status, 0);
            at += size_t(block);
        }
        if (o_allocations)
            *o_allocations = testsupport::CountedAllocations() - before;
        // The aliased results lie in the work buffers, so they are moved into the channels that
        // the caller compares.
        if (i_aliased)
            for (size_t c = 0; c < output.size() && c < work.size(); ++c)
                output[c] = work[c];
        return output;
    }

    // One channel per input of the type, each with its own seed, so mixed-up channels change the
    // result.
    hostsim::Channels Input(hostsim::Instance& i_instance, size_t i_frames) const
    {
        hostsim::Channels input;
        for (int32_t c = 0; c < i_instance.NumInputs(); ++c)
            input.push_back(testsupport::Noise(i_frames, uint32_t(31 + c), 0.7f));
        return input;
    }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    std::vector<uint32_t> types;
};

} // namespace

TEST_F(RenderContract, AnEmptyBlockIsTakenAndChangesNothing)
{
    for (const uint32_t type : types) {
        SCOPED_TRACE(zovud::FourCCToString(type));
        auto plain = host.CreateInstance(type);
        auto probed = host.CreateInstance(type);
        const hostsim::Channels input = Input(*plain, 4096);
        // Zero-frame blocks between every block of the probed instance.
        const hostsim::Channels expected = Run(*plain, input, {256}, false);
        const size_t frames = input[0].size();
        hostsim::Channels output(size_t(probed->NumOutputs()), std::vector<float>(frames, 0.0f));
        std::vector<const float*> in(input.size());
        std::vector<float*> out(output.size());
        // 4096 is 16 * 256, so the steps come out even and no shorter last block is needed.
        for (size_t at = 0; at < frames; at += 256) {
            for (size_t c = 0; c < input.size(); ++c)
                in[c] = input[c].data() + at;
            // Every output pointer of the empty call leads to this one small buffer, so a write by
            // any channel changes its sevens.
            std::vector<float> untouched(16, 7.0f);
            std::vector<float*> empty(output.size(), untouched.data());
            ASSERT_EQ(probed->Render(in, empty, 0), 0);
            ASSERT_EQ(untouched, std::vector<float>(16, 7.0f)) << "an empty block wrote output";
            for (size_t c = 0; c < output.size(); ++c)
                out[c] = output[c].data() + at;
            ASSERT_EQ(probed->Render(in, out, 256), 0);
        }
        // Equal to the bit, so an empty block may not move any internal state on. The buffers
        // started at 0 here and at 99 in Run(), so a sample that neither render wrote would differ
        // too.
        EXPECT_EQ(output, expected);
    }
}

TEST_F(RenderContract, InputAndOutputMayBeOneBuffer)
{
    for (const uint32_t type : types) {
        SCOPED_TRACE(zovud::FourCCToString(type));
        auto separate = host.CreateInstance(type);
        auto aliased = host.CreateInstance(type);
        const hostsim::Channels input = Input(*separate, 6000);
        // Mixes single frames, odd sizes and a long block. Both runs use the same list, so
        // aliasing is the only difference between them.
        const std::vector<int32_t> blocks = {1, 64, 333, 1024, 7};
        const hostsim::Channels expected = Run(*separate, input, blocks, false);
        const hostsim::Channels got = Run(*aliased, input, blocks, true);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t c = 0; c < got.size(); ++c) {
            if (c >= input.size())
                continue;  // an output without an input of its own is not aliased
            EXPECT_EQ(got[c], expected[c]) << "channel " << c;
        }
    }
}

TEST_F(RenderContract, ARenderAllocatesNothing)
{
    for (const uint32_t type : types) {
        SCOPED_TRACE(zovud::FourCCToString(type));
        auto instance = host.CreateInstance(type);
        // The first block may take what the instance sets up once (the
        // host's own look-up of the render entry among it).
        Run(*instance, Input(*instance, 1024), {1024}, false);
        // Starts at a value that fails the check, so a count that was never stored cannot pass for
        // zero.
        int64_t allocations = -1;
        // Blocks of 4096 are larger than the 1024 of the first run, so a buffer that grows with
        // the block size would be counted here.
        const hostsim::Channels output = Run(*instance, Input(*instance, 20000), {1, 17, 256, 1024, 4096, 0}, false,
                                             &allocations);
        EXPECT_EQ(allocations, 0);
        for (const auto& channel : output)
            for (const float sample : channel)
                ASSERT_TRUE(std::isfinite(sample));
    }
}

// Tests the counter itself, since a counter stuck at zero would let the test above pass.
TEST(RenderContractCounter, CountsTheAllocationsOfTheRenderingThreadOnly)
{
    const int64_t before = testsupport::CountedAllocations();
    {
        testsupport::CCountAllocations counting;
        // The volatile pointer keeps the compiler from removing the new and delete pair. One is
        // expected in total: the delete does not count, nor does the later new outside the scope.
        int* volatile counted = new int(3);
        delete counted;
    }
    int* volatile uncounted = new int(4);
    delete uncounted;
    EXPECT_EQ(testsupport::CountedAllocations() - before, 1);
}
