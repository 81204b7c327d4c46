// The host's MIDI clock reaching the tape delay through its render: the
// clock stream's intervals, the tempo the delay measures from it, and the
// events' sample stamps across blocks.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "tests/Effects/TapeDelay/TapeDelayFixture.h"

namespace {

using tapedelaytest::HostCPU;

void Render(HostCPU& io_host, int32_t i_blocks, int32_t i_frames)
{
    std::vector<float> in(static_cast<size_t>(i_frames), 0.0f), out(static_cast<size_t>(i_frames));
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    for (int32_t b = 0; b < i_blocks; ++b) {
        io_host.midi.BeginBlock(i_frames);
        ASSERT_EQ(io_host.process->Render(inputs, 1, outputs, 1, i_frames), 0);
    }
}

TEST(TapeDelayClock, A120BpmClockAt44100HzIsMeasuredAs120ThroughTheRender)
{
    HostCPU host(44100);
    host.midi.clockTempo = 120.0;
    host.Set(CTapeDelay::e_tempoLock, 1);
    Render(host, 200, 512);  // 2.3 s, blocks that do not divide the interval
    const std::vector<int64_t>& times = host.midi.ClockTimes();
    ASSERT_GT(times.size(), 100u);
    std::set<int64_t> intervals;
    for (size_t i = 1; i < times.size(); ++i)
        intervals.insert(times[i] - times[i - 1]);
    EXPECT_EQ(intervals, (std::set<int64_t>{918, 919}));
    // The process saw the same intervals, stamped with its sample count.
    EXPECT_EQ(host.process->GetClockIntervals().Count(), 24);
    EXPECT_NEAR(host.process->GetClockTempo(), 120.0, 0.01);
    EXPECT_NEAR(host.process->GetHostTempo(), 120.0, 0.01);
}

TEST(TapeDelayClock, ClockStampsWrapWithTheSampleCounter)
{
    // 2^19 samples pass in under 12 s at 44.1 kHz: the intervals across the
    // wrap stay those of the clock.
    HostCPU host(44100);
    host.midi.clockTempo = 150.0;
    host.Set(CTapeDelay::e_tempoLock, 1);
    Render(host, 1100, 512);
    EXPECT_GT(host.process->GetSampleCounter(), 1u << 19);
    EXPECT_NEAR(host.process->GetClockTempo(), 150.0, 1e-9);  // 735 samples exactly
    EXPECT_NEAR(host.process->GetDelay(), 0.2, 1e-9);         // an 8th at 150
}

} // namespace
