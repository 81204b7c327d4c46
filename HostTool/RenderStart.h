#pragma once
// A render starts as a workstation's playback does. The session has been
// open a while before the user presses play: the instance has its state and
// settings, and idles for about a second of host time with the session's
// tempo source running (the MIDI clock reaches a real-time instance only in
// its audio calls, so while it runs the engine renders silence beside the
// ticks). Then playback starts from a reset algorithm, which takes its
// settings at once instead of gliding to them. An AudioSuite pass resets its
// algorithm at the pass's start itself.
#include <cstdint>
#include <functional>
#include <vector>

namespace hostsim {
class Instance;
class SessionMidi;
} // namespace hostsim

namespace hosttool {

// Host ticks (sixtieths of a second) the session idles before playback.
constexpr int32_t c_idleBeforePlayback = 60;

// i_idleTick runs one of the workstation's idle ticks of the instances (of
// one type: the channels of a multi-mono insert). Throws HostError when an
// instance fails.
void StartPlayback(const std::vector<hostsim::Instance*>& io_instances, hostsim::SessionMidi* io_midi,
                   const std::function<void()>& i_idleTick);

} // namespace hosttool
