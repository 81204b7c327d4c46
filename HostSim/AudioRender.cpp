/*
 * Drives audio through an instance by cutting whole signals into pieces. RenderSignal and
 * RunPasses both shape the inputs with InputsFor, size the outputs to the signal's length, then
 * walk the signal with arrays of channel pointers moved on to each piece's start. RenderSignal
 * hands its pieces to Instance::Render, while ProcessSelection and AnalyzeSelection share
 * RunPasses, which hands them to the bundle through DeliverSelection. A nonzero status ends either
 * walk and goes back to the caller.
 */
#include "HostSim/AudioRender.h"

#include <algorithm>

#include "HostABI/AudioEntries.h"
#include "HostABI/ProcessEntries.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

namespace {

// The first channel speaks for the rest, which holds because InputsFor throws when another one
// differs.
size_t LengthOf(const Channels& i_signal) { return i_signal.empty() ? 0 : i_signal.front().size(); }

// The instance's inputs from the signal: its channels, then silence for the
// ones it lacks (the side chain).
std::vector<std::vector<float>> InputsFor(const Instance& i_instance, const Channels& i_input)
{
    const size_t length = LengthOf(i_input);
    for (const auto& channel : i_input)
        if (channel.size() != length)
            throw HostError("the signal's channels differ in length");
    // A negative count is raised to 0 before the cast, which would otherwise make it huge. Signal
    // channels beyond the instance's inputs are left out.
    Channels inputs(size_t(std::max(i_instance.NumInputs(), 0)), std::vector<float>(length, 0.0f));
    for (size_t c = 0; c < inputs.size() && c < i_input.size(); ++c)
        inputs[c] = i_input[c];
    return inputs;
}

int32_t RunPasses(Instance& io_instance, int32_t i_pass, const Channels& i_input, Channels* o_output,
                  int32_t i_delivery, int64_t* o_frames)
{
    const Channels inputs = InputsFor(io_instance, i_input);
    const size_t length = LengthOf(i_input);
    Channels scratch;
    // Analysis passes no output, but the entry still gets full-length buffers to write to; what
    // lands in scratch is dropped.
    Channels& outputs = o_output ? *o_output : scratch;
    outputs.assign(size_t(std::max(io_instance.NumOutputs(), 0)), std::vector<float>(length, 0.0f));
    // At least 1 even for an empty selection, so the loop's step is never 0.
    const size_t delivery = i_delivery > 0 ? size_t(i_delivery) : std::max<size_t>(length, 1);
    int64_t total = 0;
    std::vector<const float*> in(inputs.size());
    std::vector<float*> out(outputs.size());
    // Ten frames in deliveries of 4 start at 0, 4 and 8 and carry 4, 4 and 2 frames. An empty
    // selection still makes one delivery, of 0 frames, and the break below ends it.
    for (size_t start = 0; start < length || (start == 0 && length == 0); start += delivery) {
        const size_t frames = std::min(delivery, length - start);
        for (size_t c = 0; c < inputs.size(); ++c)
            in[c] = inputs[c].data() + start;
        for (size_t c = 0; c < outputs.size(); ++c)
            out[c] = outputs[c].data() + start;
        int32_t handled = 0;
        const int32_t status = DeliverSelection(io_instance, i_pass, in, out, int32_t(frames), &handled);
        // Frames reported by the failing delivery are not added; the total covers the deliveries
        // before it.
        if (status != 0) {
            if (o_frames)
                *o_frames = total;
            return status;
        }
        total += handled;
        if (length == 0)
            break;
    }
    if (o_frames)
        *o_frames = total;
    return 0;
}

} // namespace

int32_t DeliverSelection(Instance& io_instance, int32_t i_pass, const std::vector<const float*>& i_inputs,
                         const std::vector<float*>& o_outputs, int32_t i_frames, int32_t* o_handled)
{
    const auto run = io_instance.Bundle().Require<ZvRunAudioSuiteFn>(ZV_ENTRY_RUN_AUDIOSUITE);
    // A local count lets callers pass null for o_handled; otherwise it is handed on even when the
    // status is a failure.
    int32_t handled = 0;
    const int32_t status = run(io_instance.Handle(), i_pass, i_inputs.data(), int32_t(i_inputs.size()),
                               o_outputs.data(), int32_t(o_outputs.size()), i_frames, &handled);
    if (o_handled)
        *o_handled = handled;
    return status;
}

int32_t RenderSignal(Instance& io_instance, const Channels& i_input, Channels& o_output, int32_t i_blockSize,
                     const std::function<void()>& i_afterBlock)
{
    // A size of 0 would never move the loop forward.
    if (i_blockSize < 1)
        throw HostError("the block size must be at least 1");
    const Channels inputs = InputsFor(io_instance, i_input);
    const size_t length = LengthOf(i_input);
    // The inputs are already copied and the length read, so o_output may be the same object as
    // i_input.
    o_output.assign(size_t(std::max(io_instance.NumOutputs(), 0)), std::vector<float>(length, 0.0f));
    std::vector<const float*> in(inputs.size());
    std::vector<float*> out(o_output.size());
    // Unlike RunPasses, an empty signal makes no call at all.
    for (size_t start = 0; start < length; start += size_t(i_blockSize)) {
        const size_t frames = std::min(size_t(i_blockSize), length - start);
        for (size_t c = 0; c < inputs.size(); ++c)
            in[c] = inputs[c].data() + start;
        for (size_t c = 0; c < o_output.size(); ++c)
            out[c] = o_output[c].data() + start;
        if (const int32_t status = io_instance.Render(in, out, int32_t(frames)))
            return status;
        if (i_afterBlock)
            i_afterBlock();
    }
    return 0;
}

int32_t ProcessSelection(Instance& io_instance, const Channels& i_input, Channels& o_output, int32_t i_delivery,
                         int64_t* o_frames)
{
    return RunPasses(io_instance, ZV_PASS_PROCESS, i_input, &o_output, i_delivery, o_frames);
}

int32_t AnalyzeSelection(Instance& io_instance, const Channels& i_input, int32_t i_delivery, int64_t* o_frames)
{
    return RunPasses(io_instance, ZV_PASS_ANALYZE, i_input, nullptr, i_delivery, o_frames);
}

int32_t SetBypass(Instance& io_instance, bool i_flag)
{
    return io_instance.Bundle().Require<ZvSetProcessBypassFn>(ZV_ENTRY_SET_PROCESS_BYPASS)(io_instance.Handle(),
                                                                                           i_flag ? 1 : 0);
}

int32_t Latency(Instance& io_instance, int32_t* o_samples)
{
    return io_instance.Bundle().Require<ZvGetLatencyFn>(ZV_ENTRY_GET_LATENCY)(io_instance.Handle(), o_samples);
}

int32_t ResetAtPlaybackStart(Instance& io_instance)
{
    return io_instance.Bundle().Require<ZvResetProcessFn>(ZV_ENTRY_RESET_PROCESS)(io_instance.Handle());
}

std::string LastBundleError(const LoadedBundle& i_bundle)
{
    // Looked up with Find and tested, so a bundle lacking this entry gives an empty text.
    const auto text = i_bundle.Find<ZvGetLastErrorTextFn>(ZV_ENTRY_GET_LAST_ERROR_TEXT);
    if (!text)
        return "";
    char buffer[256] = {};
    if (text(buffer, int32_t(sizeof buffer)) != 0)
        return "";
    return buffer;
}

} // namespace hostsim
