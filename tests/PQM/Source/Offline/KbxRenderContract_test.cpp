// The drum tool's render pass under the render terms, delivery by delivery
// through the offline entry as the workstation hands a selection over: an
// empty delivery is taken and writes nothing, output may be the input
// buffer, and after the pass's first delivery nothing is allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HostABI/AudioEntries.h"
#include "HostABI/AudioSuiteEntries.h"
#include "HostSim/AudioRender.h"
#include "HostSim/LoadedBundle.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "Support/CountingAllocator.h"
#include "Support/DrumToolHost.h"
#include "tests/PQM/Source/KbxSampleFixtures.h"

namespace {

class KbxRenderContract : public kbxtest::DrumToolHost {
protected:
    // A tool with a sample loaded and triggers found on a clicky track.
    kbxtest::DrumTool Prepared(const hostsim::Channels& i_track)
    {
        kbxtest::DrumTool tool = Make();
        tool.session->SetTrack(i_track);
        EXPECT_EQ(tool.session->Select(0, int64_t(i_track[0].size())), 0);
        EXPECT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
        RunToEnd(tool);
        std::vector<float> hit(300);
        for (size_t k = 0; k < hit.size(); ++k)
            hit[k] = float(std::exp(-double(k) / 40.0) * (k % 2 ? -0.5 : 0.5));
        CKBXSamples& sets = tool.PlugIn().GetSamples();
        CKbxSetsLockScope hold(sets.GetLock());
        kbxtest::AddAndRefresh(sets, kbxtest::MakeSample("/k/hit.wav", hit, hit, 0), 0);
        return tool;
    }

    // One render pass over the whole track in deliveries of the sizes given
    // (cycled), written into its own buffers or, aliased, into the input.
    hostsim::Channels Pass(kbxtest::DrumTool& io_tool, hostsim::Channels i_track, const std::vector<int32_t>& i_sizes,
                           bool i_aliased, int64_t* o_allocations)
    {
        hostsim::Instance& instance = *io_tool.instance;
        const auto& bundle = instance.Bundle();
        const auto run = bundle.Require<ZvRunAudioSuiteFn>(ZV_ENTRY_RUN_AUDIOSUITE);
        const int64_t length = int64_t(i_track[0].size());
        EXPECT_EQ(bundle.Require<ZvSetPassModeFn>(ZV_ENTRY_SET_PASS_MODE)(instance.Handle(), ZV_PASS_MODE_NORMAL), 0);
        std::vector<ZvConnectionRange> inputs(size_t(instance.NumInputs()), ZvConnectionRange{0, length});
        std::vector<ZvConnectionRange> outputs(size_t(instance.NumOutputs()));
        EXPECT_EQ(bundle.Require<ZvInitOutputBoundsFn>(ZV_ENTRY_INIT_OUTPUT_BOUNDS)(
                      instance.Handle(), inputs.data(), int32_t(inputs.size()), outputs.data(), int32_t(outputs.size())),
                  0);
        EXPECT_EQ(hostsim::SetBypass(instance, true), 0);
        hostsim::Channels output(size_t(instance.NumOutputs()), std::vector<float>(size_t(length), 0.0f));
        std::vector<const float*> in(i_track.size());
        std::vector<float*> out(output.size());
        int64_t counted = 0;
        size_t at = 0;
        for (size_t d = 0; at < size_t(length); ++d) {
            const int32_t frames = int32_t(std::min<size_t>(size_t(i_sizes[d % i_sizes.size()]), size_t(length) - at));
            for (size_t c = 0; c < in.size(); ++c)
                in[c] = i_track[c].data() + at;
            for (size_t c = 0; c < out.size(); ++c)
                out[c] = (i_aliased && c < i_track.size() ? i_track[c].data() : output[c].data()) + at;
            int32_t handled = 0;
            const int64_t before = testsupport::CountedAllocations();
            {
                testsupport::CCountAllocations counting;
                EXPECT_EQ(run(instance.Handle(), ZV_PASS_PROCESS, in.data(), int32_t(in.size()), out.data(),
                              int32_t(out.size()), frames, &handled),
                          0);
            }
            // The pass's first delivery may set the pass up.
            if (d > 0)
                counted += testsupport::CountedAllocations() - before;
            at += size_t(frames);
        }
        EXPECT_EQ(hostsim::SetBypass(instance, false), 0);
        if (o_allocations)
            *o_allocations = counted;
        if (i_aliased)
            for (size_t c = 0; c < output.size() && c < i_track.size(); ++c)
                output[c] = i_track[c];
        return output;
    }

    static hostsim::Channels Track()
    {
        hostsim::Channels track(2, std::vector<float>(22050, 0.0f));
        for (size_t at = 1000; at + 200 < track[0].size(); at += 4000)
            for (size_t k = 0; k < 200; ++k)
                track[0][at + k] = track[1][at + k] = float(std::exp(-double(k) / 20.0) * (k % 2 ? -0.9 : 0.9));
        return track;
    }
};

} // namespace

TEST_F(KbxRenderContract, EmptyDeliveriesAliasedBuffersAndNoAllocation)
{
    const hostsim::Channels track = Track();
    kbxtest::DrumTool plain = Prepared(track);
    ASSERT_GT(plain.PlugIn().GetEventManager().GetEventsInRange(ZebDataBounds{0, 22050}).size(), 0u);
    int64_t allocations = -1;
    const hostsim::Channels expected = Pass(plain, track, {1024}, false, &allocations);
    EXPECT_EQ(allocations, 0);
    bool changed = false;
    for (size_t f = 0; f < track[0].size(); ++f)
        changed = changed || expected[0][f] != track[0][f];
    EXPECT_TRUE(changed) << "the pass should render the sample in";

    // Empty deliveries among uneven ones, then the same pass in place.
    kbxtest::DrumTool uneven = Prepared(track);
    EXPECT_EQ(Pass(uneven, track, {1024, 0, 1, 333, 0, 1000}, false, &allocations), expected);
    EXPECT_EQ(allocations, 0);
    kbxtest::DrumTool inPlace = Prepared(track);
    EXPECT_EQ(Pass(inPlace, track, {1024}, true, nullptr), expected);
}
