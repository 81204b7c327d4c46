/*
 * Renders an audio input through one plug-in type to an output, and can save the type's state
 * beside it. RunProcess refuses what it can before it opens an output: arguments first, then type,
 * channels and rate, then settings and state. The instances it makes share one host and are fed
 * together by StreamRender; the first stands for all when settings are applied and state is saved.
 * Audio and state are staged and placed only after both are finished, and the summary comes last,
 * from the render's report.
 */
#include "HostTool/ProcessCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

#include "HostABI/FourCC.h"
#include "HostABI/GroupEntries.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/MeterWatch.h"
#include "HostSim/SafeFile.h"
#include "HostSim/HostError.h"
#include "HostSim/StateChunks.h"
#include "HostTool/AudioFiles.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/DecibelText.h"
#include "HostTool/DistinctOutputs.h"
#include "HostTool/DrumsCommand.h"
#include "HostTool/RenderStart.h"
#include "HostTool/SideChainFile.h"
#include "HostTool/StagedOutputs.h"
#include "HostTool/StreamRender.h"
#include "HostTool/TransportOption.h"
#include "HostTool/TempoOptions.h"
#include "HostTool/TypeLookup.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

using hostsim::HostError;

// Frames for each delivery when --block is absent: the second for an AudioSuite type, the first
// for the other kind that reaches a render.
constexpr int32_t c_renderBlock = 512;
constexpr int32_t c_selectionDelivery = 65536;

// An empty string means the option was not given, which holds because Parse refuses empty values;
// the optionals tell an absent option from a given one.
struct Options {
    std::string type, in, out, state, saveState, sideChain;
    std::vector<std::string> sets;
    std::optional<int32_t> block;
    std::optional<bool> transport;
    bool keepLatency = false;
    std::optional<int> bits;
    bool floating = false;
    TempoOptions tempo;
};

// The libsndfile encoding --bits and --float ask for; 0 for the input's.
int OutputEncoding(const Options& i_options)
{
    if (i_options.floating) {
        // --bits 32 beside --float says the same thing and passes; --bits 16 contradicts it.
        if (i_options.bits && *i_options.bits != 32)
            throw UsageError("option '--float' writes 32-bit samples, not " + std::to_string(*i_options.bits));
        return SF_FORMAT_FLOAT;
    }
    if (!i_options.bits)
        return 0;
    return *i_options.bits == 16 ? SF_FORMAT_PCM_16 : *i_options.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_32;
}

Options Parse(const std::vector<std::string>& i_arguments)
{
    Options options;
    for (size_t i = 0; i < i_arguments.size(); ++i) {
        const std::string& option = i_arguments[i];
        // Steps i onto the value, so the loop does not read it as an option; call it once for each
        // option. Only a missing or empty value is refused here, which leaves "-" usable as a file
        // name.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= i_arguments.size() || i_arguments[i + 1].empty())
                throw UsageError("option '" + option + "' needs a value");
            return i_arguments[++i];
        };
        if (option == "--type")
            options.type = value();
        else if (option == "--in")
            options.in = value();
        else if (option == "--out")
            options.out = value();
        else if (option == "--set")
            options.sets.push_back(value());
        else if (option == "--state")
            options.state = value();
        else if (option == "--save-state")
            options.saveState = value();
        else if (option == "--sidechain")
            options.sideChain = value();
        else if (option == "--transport")
            options.transport = ParseTransport(value());
        else if (option == "--tempo" || option == "--midi-clock")
            options.tempo.Take(option, value());
        else if (option == "--keep-latency")
            options.keepLatency = true;
        else if (option == "--float")
            options.floating = true;
        else if (option == "--bits") {
            const std::string& text = value();
            if (text != "16" && text != "24" && text != "32")
                throw UsageError("option '--bits' takes 16, 24 or 32, not '" + text + "'");
            options.bits = std::stoi(text);
        }
        else if (option == "--block") {
            const std::string& text = value();
            // stol stops at the first character it cannot use, so "512x" gives used 3 against a
            // size of 4 and is refused. A throw sets used to 0, which never equals the size, since
            // value() gives no empty text.
            size_t used = 0;
            long block = 0;
            try {
                block = std::stol(text, &used);
            } catch (...) {
                used = 0;
            }
            if (used != text.size() || block < 1 || block > 1 << 20)
                throw UsageError("option '--block' needs a frame count from 1 to 1048576, not '" + text + "'");
            options.block = int32_t(block);
        } else
            throw UsageError("unknown option '" + option + "'");
    }
    // Checked after the loop, so the options may come in any order. The pairs hold pointers, which
    // lets one loop name the missing option.
    for (const auto& [name, given] : {std::pair{"--type ID", &options.type}, std::pair{"--in FILE", &options.in},
                                      std::pair{"--out FILE", &options.out}})
        if (given->empty())
            throw UsageError(std::string("option ") + name + " is needed");
    // A stream can be read only once, and each reader would take bytes the other needs.
    if (options.in == "-" && options.sideChain == "-")
        throw UsageError("--in and --sidechain cannot both read standard input");
    RefuseSharedOutputs({{"--out", &options.out}, {"--save-state", &options.saveState}});
    if (options.type.size() != 4)
        throw UsageError("option '--type' needs a four-character type ID, not '" + options.type + "'");
    return options;
}

void WriteSummary(std::ostream& o_out, const hostsim::TypeInfo& i_type, const AudioReader& i_input,
                  const AudioWriter& i_output, const RenderReport& i_report, bool i_keepLatency,
                  const std::vector<std::string>& i_notes)
{
    for (const std::string& note : i_notes)
        o_out << note << "\n";
    o_out << zovud::FourCCToString(i_type.typeID) << " (" << i_type.typeName << "): " << i_report.frames
          << " frames at " << i_input.SampleRate() << " Hz, " << i_input.Channels() << " in, "
          << i_output.Info().channels << " out"
          << (i_report.meters.size() > 1 ? ", one instance per channel" : "") << "\n";
    char line[128];
    std::snprintf(line, sizeof line, "%-8s %12s %12s\n", "", "peak", "RMS");
    o_out << line;
    std::snprintf(line, sizeof line, "%-8s %12s %12s\n", "input", DecibelText(i_report.input.peak, 2).c_str(),
                  DecibelText(i_report.input.Rms(), 2).c_str());
    o_out << line;
    std::snprintf(line, sizeof line, "%-8s %12s %12s\n", "output", DecibelText(i_report.output.peak, 2).c_str(),
                  DecibelText(i_report.output.Rms(), 2).c_str());
    o_out << line;
    for (const auto& [name, stats] : {std::pair{"input", &i_report.input}, std::pair{"output", &i_report.output}})
        if (const uint64_t bad = stats->notFinite)
            o_out << bad << (bad == 1 ? " sample" : " samples") << " of the " << name
                  << " not finite (NaN or infinite), read as silence in its peak and RMS\n";
    // One count, two meanings: an output that clips has lost these peaks, a float one still holds
    // them.
    const uint64_t over = i_report.output.overFullScale;
    if (i_output.Clips())
        o_out << "clipped " << over << (over == 1 ? " sample" : " samples") << " at the output\n";
    else
        o_out << over << (over == 1 ? " sample" : " samples") << " beyond full scale (kept by the float output)\n";
    o_out << "latency " << i_report.latency << (i_report.latency == 1 ? " sample" : " samples")
          << (i_report.latency == 0 ? "" : i_keepLatency ? ", kept" : ", compensated") << "\n";
    // One list of meters per instance, so index k is channel k + 1 of a multi-mono render; a
    // single instance gets no channel in the text.
    for (size_t k = 0; k < i_report.meters.size(); ++k)
        for (const hostsim::MeterExtreme& meter : i_report.meters[k])
            o_out << "meter " << meter.name
                  << (i_report.meters.size() > 1 ? " (channel " + std::to_string(k + 1) + ")" : std::string())
                  << ": " << MeterExtremeText(meter) << "\n";
}

} // namespace

const std::vector<int32_t>& SupportedSampleRates()
{
    // A static, so that every call gives the same vector: RunProcess compares iterators from
    // separate calls, which would be undefined on copies.
    static const std::vector<int32_t> rates = {44100, 48000, 88200, 96000, 176400, 192000};
    return rates;
}

std::string RefusedRateMessage(const std::string& i_what, int32_t i_rate)
{
    const auto& rates = SupportedSampleRates();
    std::string list;
    for (size_t i = 0; i < rates.size(); ++i)
        list += (i == 0 ? "" : i + 1 == rates.size() ? " or " : ", ") + std::to_string(rates[i]);
    return i_what + " runs at " + std::to_string(i_rate) + " Hz; the bundle takes " + list + " Hz";
}

int RunProcess(const std::string& i_bundle, const std::vector<std::string>& i_arguments)
{
    const Options options = Parse(i_arguments);

    // Opened before the host is set up, because the tempo source is installed with the input's
    // sample rate.
    AudioReader input(options.in);
    const std::string inputName = options.in == "-" ? "standard input" : "audio file '" + options.in + "'";
    hostsim::Host host(i_bundle);
    hostsim::SessionMidi* midi = options.tempo.Install(host, input.SampleRate());
    host.Load();
    const hostsim::TypeInfo& type = FindTypeNamed(host, options.type);
    const std::string typeName = zovud::FourCCToString(type.typeID);
    if (type.typeID == c_drumToolType)
        throw UsageError("type '" + typeName + "' (" + type.typeName +
                         ") analyses and replaces drums through its window: use zovud-host drums");
    if (type.kind != ZV_KIND_HOST_CPU && type.kind != ZV_KIND_AUDIOSUITE)
        throw HostError("type '" + typeName + "' runs on DSP cards; it renders nothing on this computer");
    // A mono type on a file of several channels is a multi-mono insert:
    // one instance per channel, as a workstation puts it on a wider track.
    const bool multiMono = type.inputChannels == 1 && input.Channels() > 1;
    // A mono type on 6 channels passes and gets 6 instances; a stereo type on a mono file is
    // refused, as is any other mismatch.
    if (type.inputChannels != input.Channels() && !multiMono)
        throw HostError(inputName + " has " + ChannelCount(input.Channels()) + "; type '" + typeName +
                        "' takes " + std::to_string(type.inputChannels));
    if (!options.sideChain.empty() && type.sideChainFormat == 0)
        throw HostError("type '" + typeName + "' takes no side-chain input");

    const int32_t rate = input.SampleRate();
    // Not a refusal by itself: an unlisted rate only changes the message if creating an instance
    // fails below.
    const bool rateKnown = std::find(SupportedSampleRates().begin(), SupportedSampleRates().end(), rate) !=
                           SupportedSampleRates().end();
    if (host.SetSampleRate(rate) != 0)
        throw HostError(RefusedRateMessage(inputName, rate));
    // Declared after host, so the instances are destroyed before it, also when something below
    // throws.
    std::vector<std::unique_ptr<hostsim::Instance>> owned;
    try {
        for (int32_t c = 0; c < (multiMono ? input.Channels() : 1); ++c)
            owned.push_back(host.CreateInstance(type.typeID));
    } catch (const HostError&) {
        // At an unlisted rate the failure is put down to the rate; at a listed one the host's own
        // error goes on.
        if (!rateKnown)
            throw HostError(RefusedRateMessage(inputName, rate));
        throw;
    }
    std::vector<hostsim::Instance*> instances;
    for (const auto& each : owned)
        instances.push_back(each.get());
    hostsim::Instance* const instance = instances.front();

    std::unique_ptr<SideChainFile> sideChain;
    if (!options.sideChain.empty())
        sideChain = std::make_unique<SideChainFile>(options.sideChain, rate, instances);

    options.tempo.CheckSettings(host, *midi, *instance, options.sets);
    // The order matters: the saved state goes in first and the settings are applied on top, in
    // command-line order, so a --set can change what the state set up.
    if (!options.state.empty())
        RestoreSavedState(*instance, options.state);
    std::vector<std::string> notes;
    for (const std::string& setting : options.sets)
        if (std::string note = ApplySetting(*instance, setting); !note.empty())
            notes.push_back(note);
    // A tempo lock the state turns on is refused as a --set one is, and the
    // tempo a lock goes by is said.
    options.tempo.CheckRestored(host, *midi, *instance, options.state);
    if (std::string note = options.tempo.FollowedTempo(host, *midi, *instance); !note.empty())
        notes.push_back(note);
    // Every channel's instance with the first one's state and settings.
    for (size_t k = 1; k < instances.size(); ++k)
        hostsim::RestoreState(*instances[k], hostsim::SaveState(*instance), nullptr);
    ReportTransport(host, options.transport);
    // A user watching a gain-reduction meter has the editor open: such a
    // meter may move only then (the limiter's). It stays offscreen and is
    // not drawn again.
    std::vector<std::unique_ptr<hostsim::EditorWindow>> watching;
    // The first instance answers for all, since they are of one type.
    const std::vector<hostsim::MeterExtreme> declared = hostsim::MeterWatch(*instance).Meters();
    const bool reduces = std::any_of(declared.begin(), declared.end(),
                                     [](const hostsim::MeterExtreme& i_meter) { return i_meter.reduction; });
    // Each instance gets a window of its own, and none is opened when no reduction meter is
    // declared. The windows are declared after owned, so they close before their instances go.
    for (hostsim::Instance* each : instances)
        if (reduces && hostsim::OpensAnEditor(*each))
            watching.push_back(std::make_unique<hostsim::EditorWindow>(host, *each));
    for (const auto& window : watching)
        window->StopDrawing();
    StartPlayback(instances, midi, [&] { IdleTick(host, instances); });

    // Asked before anything is staged, so this refusal leaves no output behind, and a count of at
    // least 1 keeps the channel product below positive.
    if (instance->NumOutputs() < 1)
        throw HostError("type '" + typeName + "' has no outputs");
    // The audio and the state go in place together, once both are complete;
    // a failure in either keeps both earlier files.
    StagedOutputs::CheckAll({options.out, options.saveState});
    StagedOutputs staged;
    // Channels are the outputs of one instance times the instances: a mono type with one output on
    // a 6-channel file writes 6. An encoding of 0 keeps the input's.
    AudioWriter output(options.out, input.Info(), instance->NumOutputs() * int32_t(instances.size()),
                       OutputEncoding(options));
    staged.AlsoPlace(output.File());
    hostsim::SafeFile* const state = options.saveState.empty() ? nullptr : &staged.Open(options.saveState);
    RenderRequest request;
    request.audioSuite = type.kind == ZV_KIND_AUDIOSUITE;
    request.block = options.block.value_or(request.audioSuite ? c_selectionDelivery : c_renderBlock);
    request.compensate = !options.keepLatency;
    request.midi = midi;
    const RenderReport report =
        StreamRender(host, instances, request, input, sideChain ? &sideChain->Reader() : nullptr, output);

    // The audio is closed before the state is written, and the state is taken after the render, so
    // it holds whatever the run changed. Only the first instance's is saved.
    output.Close();
    if (state)
        hostsim::WriteSession(*state, {{type.typeID, hostsim::SaveState(*instance)}});
    // Reached only when nothing above threw; until then neither file has been put in place.
    staged.PlaceAll();
    // The summary keeps off standard output whenever a file goes there.
    std::ostream& summary = output.File().ToStandardOutput() || (state && state->ToStandardOutput()) ? std::cerr
                                                                                                    : std::cout;
    WriteSummary(summary, type, input, output, report, options.keepLatency, notes);
    // Standard output has no file name to report.
    if (!output.File().ToStandardOutput())
        summary << "wrote " << options.out << "\n";
    // The summary already tells of the clipping. This repeats it on standard error only when the
    // summary went to standard output, so that it is seen even if that is redirected, and is not
    // said twice on one stream.
    if (output.Clips() && report.output.overFullScale > 0 && &summary != &std::cerr)
        std::cerr << "zovud-host process: warning: " << report.output.overFullScale
                  << (report.output.overFullScale == 1 ? " sample" : " samples") << " clipped at the output\n";
    return 0;
}

} // namespace hosttool
