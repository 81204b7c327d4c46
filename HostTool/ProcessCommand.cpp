#include "HostTool/ProcessCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sndfile.h>
#include <stdexcept>

#include "HostABI/FourCC.h"
#include "HostABI/GroupEntries.h"
#include "HostABI/ProcessEntries.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/StateChunks.h"
#include "HostTool/ControlSettings.h"

namespace hosttool {

namespace {

using hostsim::HostError;

struct Options {
    std::string type, in, out, state, saveState, sideChain;
    std::vector<std::string> sets;
    std::optional<int32_t> block;
};

class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

Options Parse(const std::vector<std::string>& i_arguments)
{
    Options options;
    for (size_t i = 0; i < i_arguments.size(); ++i) {
        const std::string& option = i_arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= i_arguments.size())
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
        else if (option == "--block") {
            const std::string& text = value();
            size_t used = 0;
            long block = 0;
            try {
                block = std::stol(text, &used);
            } catch (...) {
                used = 0;
            }
            if (used != text.size() || block < 1 || block > 1 << 20)
                throw UsageError("--block needs a frame count from 1 to 1048576, not '" + text + "'");
            options.block = int32_t(block);
        } else
            throw UsageError("process: unknown option '" + option + "'");
    }
    if (options.type.empty() || options.in.empty() || options.out.empty())
        throw UsageError("process needs --type ID, --in FILE and --out FILE");
    if (options.type.size() != 4)
        throw UsageError("--type needs a four-character type ID, not '" + options.type + "'");
    return options;
}

struct SoundFile {
    SNDFILE* file = nullptr;
    ~SoundFile()
    {
        if (file)
            sf_close(file);
    }
};

struct MeterPeaks {
    std::vector<std::string> names;
    std::vector<int32_t> peaks;
};

// Reads the meters (the bundle keeps each meter's highest reading).
void ReadMeters(hostsim::Instance& io_instance, MeterPeaks& io_meters)
{
    const auto& bundle = io_instance.Bundle();
    const auto count = bundle.Find<ZvCountMetersFn>(ZV_ENTRY_COUNT_METERS);
    const auto read = bundle.Find<ZvReadMetersFn>(ZV_ENTRY_READ_METERS);
    int32_t meters = 0;
    if (!count || !read || count(io_instance.Handle(), &meters) != 0 || meters <= 0)
        return;
    if (io_meters.names.size() != size_t(meters)) {
        io_meters.names.assign(size_t(meters), "");
        const auto info = bundle.Find<ZvGetMeterInfoFn>(ZV_ENTRY_GET_METER_INFO);
        for (int32_t i = 0; i < meters; ++i) {
            char name[128] = {};
            int32_t kind = 0, flag = 0;
            if (info && info(io_instance.Handle(), i, name, int32_t(sizeof name), &kind, &flag) == 0) {
                std::string text = name;
                text = text.substr(0, text.find('\n'));
                io_meters.names[size_t(i)] = text.empty() ? "meter " + std::to_string(i + 1) : text;
            }
        }
    }
    io_meters.peaks.assign(size_t(meters), 0);
    read(io_instance.Handle(), nullptr, io_meters.peaks.data(), meters);
}

// Integer formats go through 32-bit integers scaled by 2^31 (exact both
// ways for up to 24 bits); float formats through floats. libsndfile's own
// float scaling differs between reading and writing, which would change
// every sample of a file that is only passed through.
bool IsIntegerFormat(int i_format)
{
    switch (i_format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return true;
    default:
        return false;
    }
}

constexpr double c_intScale = 2147483648.0;

bool ReadFrames(SNDFILE* i_file, int i_format, std::vector<float>& o_samples, size_t i_frames)
{
    if (!IsIntegerFormat(i_format))
        return sf_readf_float(i_file, o_samples.data(), sf_count_t(i_frames)) == sf_count_t(i_frames);
    std::vector<int32_t> samples(o_samples.size());
    if (sf_readf_int(i_file, samples.data(), sf_count_t(i_frames)) != sf_count_t(i_frames))
        return false;
    for (size_t i = 0; i < samples.size(); ++i)
        o_samples[i] = float(double(samples[i]) / c_intScale);
    return true;
}

bool WriteFrames(SNDFILE* i_file, int i_format, const std::vector<float>& i_samples, size_t i_frames)
{
    if (!IsIntegerFormat(i_format))
        return sf_writef_float(i_file, i_samples.data(), sf_count_t(i_frames)) == sf_count_t(i_frames);
    std::vector<int32_t> samples(i_samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double scaled = std::nearbyint(double(i_samples[i]) * c_intScale);
        samples[i] = std::isnan(scaled) ? 0 : int32_t(std::clamp(scaled, -c_intScale, c_intScale - 1.0));
    }
    return sf_writef_int(i_file, samples.data(), sf_count_t(i_frames)) == sf_count_t(i_frames);
}

// The side-chain file: one channel at the main input's rate; a shorter
// file is followed by silence, a longer one is cut at the main input's end.
std::vector<float> ReadSideChain(const std::string& i_path, const SF_INFO& i_main, size_t i_frames)
{
    SF_INFO format{};
    SoundFile file;
    file.file = sf_open(i_path.c_str(), SFM_READ, &format);
    if (!file.file)
        throw HostError("cannot read audio file '" + i_path + "': " + sf_strerror(nullptr));
    if (format.channels != 1)
        throw HostError("side-chain file '" + i_path + "' has " + std::to_string(format.channels) +
                        " channels; the side chain takes 1");
    if (format.samplerate != i_main.samplerate)
        throw HostError("side-chain file '" + i_path + "' runs at " + std::to_string(format.samplerate) +
                        " Hz; the input runs at " + std::to_string(i_main.samplerate) + " Hz");
    if (format.frames < 0 || format.frames > (int64_t(1) << 31))
        throw HostError("side-chain file '" + i_path + "' has no usable audio");
    const size_t frames = std::min(size_t(format.frames), i_frames);
    std::vector<float> samples(i_frames, 0.0f);
    if (frames > 0 && !ReadFrames(file.file, format.format, samples, frames))
        throw HostError("cannot read all of side-chain file '" + i_path + "'");
    return samples;
}

} // namespace

int RunProcess(const std::string& i_bundle, const std::vector<std::string>& i_arguments)
{
    Options options;
    try {
        options = Parse(i_arguments);
    } catch (const UsageError& error) {
        std::cerr << "zovud-host: " << error.what() << "\n";
        return 2;
    }

    SF_INFO format{};
    SoundFile input;
    input.file = sf_open(options.in.c_str(), SFM_READ, &format);
    if (!input.file)
        throw HostError("cannot read audio file '" + options.in + "': " + sf_strerror(nullptr));
    if (format.channels < 1 || format.frames < 0 || format.frames > (int64_t(1) << 31))
        throw HostError("audio file '" + options.in + "' has no usable audio");

    hostsim::Host host(i_bundle);
    host.Load();
    const uint32_t typeID = zovud::FourCC({options.type[0], options.type[1], options.type[2], options.type[3], 0});
    const hostsim::TypeInfo* type = host.FindType(typeID);
    if (!type)
        throw HostError("the bundle has no type '" + options.type + "'");
    if (type->kind != ZV_KIND_HOST_CPU && type->kind != ZV_KIND_AUDIOSUITE)
        throw HostError("type '" + options.type + "' runs on DSP cards; it renders nothing on this computer");
    if (type->inputChannels != format.channels)
        throw HostError("audio file '" + options.in + "' has " + std::to_string(format.channels) +
                        " channels; type '" + options.type + "' takes " + std::to_string(type->inputChannels));
    hostsim::Check(host.SetSampleRate(format.samplerate), "setting the sample rate");
    if (!options.sideChain.empty() && type->sideChainFormat == 0)
        throw HostError("type '" + options.type + "' takes no side-chain input");
    std::unique_ptr<hostsim::Instance> instance = host.CreateInstance(typeID);
    if (!options.sideChain.empty()) {
        if (const int32_t status = instance->SetSideChain(true))
            throw HostError("connecting the side chain: " + DescribeStatus(*instance, status), status);
    }

    if (!options.state.empty()) {
        const auto session = hostsim::ReadSession(options.state);
        const hostsim::SessionInstance* saved = nullptr;
        for (const auto& entry : session)
            if (entry.typeID == typeID) {
                saved = &entry;
                break;
            }
        if (!saved)
            throw HostError("state file '" + options.state + "' holds no state of type '" + options.type + "'");
        // A refused chunk throws (one line, non-zero exit); values the
        // instance clamped into range are said, and the run goes on.
        std::vector<std::string> clamped;
        hostsim::RestoreState(*instance, saved->chunks, &clamped);
        for (const std::string& note : clamped)
            std::cerr << "zovud-host: state file '" << options.state << "': " << note << "\n";
    }
    for (const std::string& setting : options.sets)
        ApplySetting(*instance, setting);

    const size_t frames = size_t(format.frames);
    std::vector<float> interleaved(frames * size_t(format.channels));
    if (!ReadFrames(input.file, format.format, interleaved, frames))
        throw HostError("cannot read all of audio file '" + options.in + "'");
    hostsim::Channels in(size_t(format.channels), std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < in.size(); ++c)
            in[c][i] = interleaved[i * in.size() + c];

    if (!options.sideChain.empty())
        in.push_back(ReadSideChain(options.sideChain, format, frames));

    hostsim::Channels out;
    MeterPeaks meters;
    int32_t status = 0;
    if (type->kind == ZV_KIND_HOST_CPU) {
        status = hostsim::RenderSignal(*instance, in, out, options.block.value_or(512),
                                       [&] { ReadMeters(*instance, meters); });
    } else {
        int64_t handled = 0;
        status = hostsim::ProcessSelection(*instance, in, out, options.block.value_or(0), &handled);
        if (status == 0 && handled != int64_t(frames))
            throw HostError("type '" + options.type + "' processed " + std::to_string(handled) + " of " +
                            std::to_string(frames) + " frames");
        ReadMeters(*instance, meters);
    }
    if (status != 0)
        throw HostError("rendering through type '" + options.type + "' failed: " + DescribeStatus(*instance, status),
                        status);

    SF_INFO outFormat = format;
    outFormat.channels = int(out.size());
    outFormat.frames = 0;
    if (outFormat.channels < 1)
        throw HostError("type '" + options.type + "' has no outputs");
    SoundFile output;
    output.file = sf_open(options.out.c_str(), SFM_WRITE, &outFormat);
    if (!output.file)
        throw HostError("cannot write audio file '" + options.out + "': " + sf_strerror(nullptr));
    std::vector<float> result(frames * out.size());
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < out.size(); ++c)
            result[i * out.size() + c] = out[c][i];
    if (!WriteFrames(output.file, outFormat.format, result, frames))
        throw HostError("cannot write all of audio file '" + options.out + "'");

    if (!options.saveState.empty())
        hostsim::WriteSession(options.saveState, {{typeID, hostsim::SaveState(*instance)}});

    for (size_t i = 0; i < meters.peaks.size(); ++i) {
        const double peak = double(meters.peaks[i]) / 2147483647.0;
        char line[256];
        if (peak <= 0.0)
            std::snprintf(line, sizeof line, "%s: peak -inf dB", meters.names[i].c_str());
        else
            std::snprintf(line, sizeof line, "%s: peak %.2f dB", meters.names[i].c_str(), 20.0 * std::log10(peak));
        std::cout << line << "\n";
    }
    return 0;
}

} // namespace hosttool
