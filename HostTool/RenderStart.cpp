/*
 * Leads instances through the idle stretch before playback and then resets them. On each tick,
 * real-time instances with a running MIDI clock first render silence, and the caller's idle tick
 * follows. Other kinds return before the reset. One set of buffers, sized from the first instance,
 * serves them all, so they must agree in rate and channel counts; what they render is discarded.
 */
#include "HostTool/RenderStart.h"

#include <algorithm>
#include <vector>

#include "HostABI/GroupEntries.h"
#include "HostSim/AudioRender.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/SessionMidi.h"
#include "HostTool/ControlSettings.h"

namespace hosttool {

void StartPlayback(const std::vector<hostsim::Instance*>& io_instances, hostsim::SessionMidi* io_midi,
                   const std::function<void()>& i_idleTick)
{
    // The list must hold at least one instance, since front() of an empty vector is undefined.
    hostsim::Instance& first = *io_instances.front();
    const bool realTime = first.Type().kind == ZV_KIND_HOST_CPU;
    const bool clock = realTime && io_midi && io_midi->clockTempo > 0.0;
    const int32_t rate = first.SampleRate();
    // The largest tick: at 22050 Hz ticks alternate between 367 and 368 frames, and 22050 / 60 + 1
    // gives 368.
    const size_t most = size_t(rate / 60 + 1);
    std::vector<float> silence(most, 0.0f);
    std::vector<std::vector<float>> out(size_t(std::max(first.NumOutputs(), 0)), std::vector<float>(most));
    const std::vector<const float*> inPointers(size_t(std::max(first.NumInputs(), 0)), silence.data());
    std::vector<float*> outPointers;
    for (auto& channel : out)
        outPointers.push_back(channel.data());
    int64_t rendered = 0;
    for (int32_t tick = 1; tick <= c_idleBeforePlayback; ++tick) {
        if (clock) {
            // Taking the difference of running totals keeps rounding from piling up, so 60 ticks
            // render exactly one second.
            const int32_t frames = int32_t(int64_t(tick) * rate / 60 - rendered);
            rendered += frames;
            io_midi->BeginBlock(frames);
            for (hostsim::Instance* instance : io_instances)
                if (const int32_t status = instance->Render(inPointers, outPointers, frames))
                    throw hostsim::HostError("rendering silence before playback failed: " +
                                                 DescribeStatus(*instance, status),
                                             status);
        }
        i_idleTick();
    }
    if (!realTime)
        return;
    for (hostsim::Instance* instance : io_instances)
        if (const int32_t status = hostsim::ResetAtPlaybackStart(*instance))
            throw hostsim::HostError("resetting the instance at playback start failed: " +
                                         DescribeStatus(*instance, status),
                                     status);
}

} // namespace hosttool
