#pragma once
// Audio through an instance as a workstation runs it: host-CPU render of a
// whole signal in blocks of any size, and AudioSuite processing and analysis
// passes over a selection delivered in pieces. Signals are one vector of
// samples per channel, all of one length.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hostsim {

class Instance;
class LoadedBundle;

using Channels = std::vector<std::vector<float>>;

// Renders i_input (at least the instance's main inputs; a side-chain input
// the signal lacks gets silence) into o_output (resized to the instance's
// outputs), i_blockSize frames per render call, the last block shorter.
// Answers the first failing status. i_afterBlock, when given, runs after
// every block (a workstation reads its meters there).
int32_t RenderSignal(Instance& io_instance, const Channels& i_input, Channels& o_output, int32_t i_blockSize,
                     const std::function<void()>& i_afterBlock = {});

// One AudioSuite pass over the whole selection, handed over in deliveries
// of i_delivery frames (the whole selection at once when 0 or less).
// *o_frames receives the frames the instance reported handling. The
// analysis pass writes no output.
int32_t ProcessSelection(Instance& io_instance, const Channels& i_input, Channels& o_output, int32_t i_delivery,
                         int64_t* o_frames);
int32_t AnalyzeSelection(Instance& io_instance, const Channels& i_input, int32_t i_delivery, int64_t* o_frames);

// One delivery of an AudioSuite pass: i_frames frames of each buffer, the
// instance's inputs (side chain included) and outputs. A workstation hands a
// long selection over as a series of these, from its selection buffers.
int32_t DeliverSelection(Instance& io_instance, int32_t i_pass, const std::vector<const float*>& i_inputs,
                         const std::vector<float*>& o_outputs, int32_t i_frames, int32_t* o_handled);

// The host's bypass / enable notification and the latency.
int32_t SetBypass(Instance& io_instance, bool i_flag);
int32_t Latency(Instance& io_instance, int32_t* o_samples);
// The workstation's playback start: the instance's algorithm resets.
int32_t ResetAtPlaybackStart(Instance& io_instance);

// Why the bundle's last failing entry failed ("" when it said nothing).
std::string LastBundleError(const LoadedBundle& i_bundle);

} // namespace hostsim
