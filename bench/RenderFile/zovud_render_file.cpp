// zovud_render_file TYPE IN -b N -r R [--set NAME=VALUE ...] [--against BUNDLE]
//
// The host's render loop over a whole file, timed: the bundle loaded as a
// workstation loads it, one instance of TYPE at the file's rate, the
// settings applied as `zovud-host process --set` applies them (a bare
// number as the bundle's own text reading takes it), the file read
// into memory first (interleaved, as it is stored), then R renders of all of
// it in blocks of N frames through the render entry, each block
// deinterleaved into the instance's inputs and its outputs interleaved back
// (the next block's input fetched from memory while the instance renders,
// the output stored past the cache, as a host bouncing to a file would).
// One instance runs all repeats, so its state carries from one to the next as
// a workstation looping the file would have it.
//
// Prints one line: the channels in and out, the frames, each repeat's
// seconds, their median and the median's frames per second in millions
// (frames, not channel-frames; multiply by the outputs for those).
//
// With --against, a second bundle (another build's) is loaded beside the
// first, with its own instance set up alike, and each repeat renders the
// file through both, taking turns every few blocks (which goes first
// alternates) and timing each side's turns alone. Both sides then meet the
// same machine within a fraction of a millisecond of each other, so the
// ratio of their times holds still where two runs one after the other would
// each catch another phase of a busy machine. Prints each side's median
// rate and the ratio (the first bundle's time over the other's, so above 1
// the other build is faster), its median over the repeats and its range.
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "HostABI/FourCC.h"
#include "HostABI/GroupEntries.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/TypeLookup.h"

namespace {

using hostsim::HostError;

struct Options {
    std::string type, in;
    int32_t block = 512;
    int32_t repeats = 5;
    std::vector<std::string> sets;
    std::string against;
};

[[noreturn]] void Usage(const std::string& i_why)
{
    std::cerr << "zovud_render_file: " << i_why << "\n"
              << "usage: zovud_render_file TYPE IN -b FRAMES -r REPEATS [--set NAME=VALUE ...] [--against BUNDLE]\n";
    std::exit(2);
}

int32_t Count(const std::string& i_option, const std::string& i_text, int32_t i_most)
{
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(i_text, &used);
    } catch (...) {
        used = 0;
    }
    if (used != i_text.size() || value < 1 || value > i_most)
        Usage("option '" + i_option + "' needs a count from 1 to " + std::to_string(i_most) + ", not '" + i_text +
              "'");
    return int32_t(value);
}

Options Parse(int argc, char** argv)
{
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                Usage("option '" + option + "' needs a value");
            return argv[++i];
        };
        if (option == "-b")
            options.block = Count(option, value(), 1 << 20);
        else if (option == "-r")
            options.repeats = Count(option, value(), 1000);
        else if (option == "--set")
            options.sets.push_back(value());
        else if (option == "--against")
            options.against = value();
        else if (option.size() > 1 && option[0] == '-')
            Usage("unknown option '" + option + "'");
        else
            positional.push_back(option);
    }
    if (positional.size() != 2)
        Usage("needs a type ID and an input file");
    options.type = positional[0];
    options.in = positional[1];
    return options;
}

struct Sound {
    int32_t rate = 0;
    size_t channels = 0;
    size_t frames = 0;
    std::vector<float> samples;  // interleaved
};

Sound ReadWhole(const std::string& i_path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (!file)
        throw HostError("cannot read audio file '" + i_path + "': " + sf_strerror(nullptr));
    Sound sound;
    sound.rate = info.samplerate;
    sound.channels = size_t(info.channels);
    sound.samples.resize(size_t(info.frames) * sound.channels);
    sound.frames = size_t(sf_readf_float(file, sound.samples.data(), info.frames));
    sf_close(file);
    sound.samples.resize(sound.frames * sound.channels);
    if (sound.frames == 0)
        throw HostError("audio file '" + i_path + "' holds no audio");
    return sound;
}

// Mono and stereo, the usual cases, copy four frames a step with vector
// shuffles (at -O2 the compiler leaves the strided stereo loops scalar, one
// sample a move); a host's copy loop is no slower than these.
void Deinterleave(const float* i_from, size_t i_channels, size_t i_frames, std::vector<std::vector<float>>& o_to)
{
    if (i_channels == 1) {
        std::copy_n(i_from, i_frames, o_to[0].data());
    } else if (i_channels == 2) {
        float* left = o_to[0].data();
        float* right = o_to[1].data();
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= i_frames; i += 4) {
            const __m128 a = _mm_loadu_ps(i_from + 2 * i);      // L0 R0 L1 R1
            const __m128 b = _mm_loadu_ps(i_from + 2 * i + 4);  // L2 R2 L3 R3
            _mm_storeu_ps(left + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storeu_ps(right + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
        }
#endif
        for (; i < i_frames; ++i) {
            left[i] = i_from[2 * i];
            right[i] = i_from[2 * i + 1];
        }
    } else {
        for (size_t c = 0; c < i_channels; ++c)
            for (size_t i = 0; i < i_frames; ++i)
                o_to[c][i] = i_from[i * i_channels + c];
    }
}

// The next block's input set on its way from memory while the instance
// renders this one. The files are far larger than the caches; left to
// itself, each block's deinterleave would wait on its lines as it reached
// them, with nothing else for the processor to do.
void PrefetchInput(const float* i_from, size_t i_count)
{
#if defined(__SSE2__)
    const char* const bytes = reinterpret_cast<const char*>(i_from);
    for (size_t b = 0; b < i_count * sizeof(float); b += 64)
        _mm_prefetch(bytes + b, _MM_HINT_T0);
#else
    (void)i_from;
    (void)i_count;
#endif
}

// The rendered file is written once and never read while the loop runs, so
// its stores go straight to memory rather than through the cache: an
// ordinary store first fetches the line it writes, which doubles the
// traffic, and the lines would only push the instance's own out of the
// cache. Frames before the first 16-byte boundary and after the last whole
// four go one by one. The caller fences the stores (StoreFence) before the
// buffer is read.
void Interleave(const std::vector<std::vector<float>>& i_from, size_t i_channels, size_t i_frames, float* o_to)
{
    auto aligned = [](const float* i_at) { return (reinterpret_cast<uintptr_t>(i_at) & 15) == 0; };
    if (i_channels == 1) {
        const float* from = i_from[0].data();
        size_t i = 0;
#if defined(__SSE2__)
        for (; i < i_frames && !aligned(o_to + i); ++i)
            o_to[i] = from[i];
        for (; i + 4 <= i_frames; i += 4)
            _mm_stream_ps(o_to + i, _mm_loadu_ps(from + i));
#endif
        for (; i < i_frames; ++i)
            o_to[i] = from[i];
    } else if (i_channels == 2) {
        const float* left = i_from[0].data();
        const float* right = i_from[1].data();
        size_t i = 0;
#if defined(__SSE2__)
        for (; i < i_frames && !aligned(o_to + 2 * i); ++i) {
            o_to[2 * i] = left[i];
            o_to[2 * i + 1] = right[i];
        }
        for (; i + 4 <= i_frames; i += 4) {
            const __m128 l = _mm_loadu_ps(left + i);
            const __m128 r = _mm_loadu_ps(right + i);
            _mm_stream_ps(o_to + 2 * i, _mm_unpacklo_ps(l, r));      // L0 R0 L1 R1
            _mm_stream_ps(o_to + 2 * i + 4, _mm_unpackhi_ps(l, r));  // L2 R2 L3 R3
        }
#endif
        for (; i < i_frames; ++i) {
            o_to[2 * i] = left[i];
            o_to[2 * i + 1] = right[i];
        }
    } else {
        for (size_t c = 0; c < i_channels; ++c)
            for (size_t i = 0; i < i_frames; ++i)
                o_to[i * i_channels + c] = i_from[c][i];
    }
}

void StoreFence()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// One bundle's instance of the type, set up as zovud-host sets one up, with
// its block buffers.
class Side {
public:
    Side(const Options& i_options, const Sound& i_sound, const std::string& i_bundle)
        : m_host(i_bundle)
    {
        m_host.Load();
        const hostsim::TypeInfo& type = hosttool::FindTypeNamed(m_host, i_options.type);
        m_typeName = zovud::FourCCToString(type.typeID);
        if (type.kind != ZV_KIND_HOST_CPU)
            throw HostError("type '" + m_typeName + "' has no host-CPU render");
        if (size_t(type.inputChannels) != i_sound.channels)
            throw HostError("audio file '" + i_options.in + "' has " + std::to_string(i_sound.channels) +
                            " channels; type '" + m_typeName + "' takes " + std::to_string(type.inputChannels));
        if (m_host.SetSampleRate(i_sound.rate) != 0)
            throw HostError("the bundle refuses the rate " + std::to_string(i_sound.rate) + " Hz");
        m_instance = m_host.CreateInstance(type.typeID);
        // A bare number as the bundle reads it, as the speed peers' settings
        // are written ("Frequency=6000" in Hz).
        for (const std::string& setting : i_options.sets)
            if (const std::string note = hosttool::ApplySetting(*m_instance, setting, false); !note.empty())
                std::cerr << "zovud_render_file: " << note << "\n";

        const size_t block = size_t(i_options.block);
        // Inputs the file lacks (a side chain) hear silence.
        const size_t inputs = std::max(size_t(std::max(m_instance->NumInputs(), 0)), i_sound.channels);
        m_outputs = size_t(std::max(m_instance->NumOutputs(), 0));
        m_in.assign(inputs, std::vector<float>(block, 0.0f));
        m_out.assign(m_outputs, std::vector<float>(block, 0.0f));
        for (size_t c = 0; c < inputs; ++c)
            m_inPointers.push_back(m_in[c].data());
        for (size_t c = 0; c < m_outputs; ++c)
            m_outPointers.push_back(m_out[c].data());
        // The rendered file begins on a cache line, so that a block's
        // streamed stores fill whole lines (the spare floats leave room to
        // move it there).
        m_renderedCount = i_sound.frames * m_outputs;
        m_rendered.assign(m_renderedCount + c_lineFloats, 0.0f);
        const uintptr_t at = reinterpret_cast<uintptr_t>(m_rendered.data());
        m_renderedAt = m_rendered.data() + ((64 - at % 64) % 64) / sizeof(float);
    }

    const std::string& TypeName() const { return m_typeName; }
    size_t Outputs() const { return m_outputs; }

    // Frames [i_first, i_end) of the sound in blocks of i_block.
    void Render(const Sound& i_sound, size_t i_block, size_t i_first, size_t i_end)
    {
        const size_t channels = i_sound.channels;
        for (size_t first = i_first; first < i_end; first += i_block) {
            const size_t frames = std::min(i_block, i_end - first);
            Deinterleave(i_sound.samples.data() + first * channels, channels, frames, m_in);
            if (const size_t next = first + frames; next < i_sound.frames)
                PrefetchInput(i_sound.samples.data() + next * channels,
                              std::min(i_block, i_sound.frames - next) * channels);
            if (const int32_t status = m_instance->Render(m_inPointers, m_outPointers, int32_t(frames)))
                throw HostError("rendering through type '" + m_typeName +
                                    "' failed: " + hosttool::DescribeStatus(*m_instance, status),
                                status);
            Interleave(m_out, m_outputs, frames, m_renderedAt + first * m_outputs);
        }
        StoreFence();
    }

    // Read once, so that the interleaving into it is never optimised away.
    void Sink() const
    {
        volatile float sink = m_renderedCount == 0 ? 0.0f : m_renderedAt[m_renderedCount / 2];
        (void)sink;
    }

private:
    hostsim::Host m_host;
    std::unique_ptr<hostsim::Instance> m_instance;
    std::string m_typeName;
    size_t m_outputs = 0;
    std::vector<std::vector<float>> m_in, m_out;
    std::vector<const float*> m_inPointers;
    std::vector<float*> m_outPointers;
    static constexpr size_t c_lineFloats = 64 / sizeof(float);
    std::vector<float> m_rendered;
    float* m_renderedAt = nullptr;
    size_t m_renderedCount = 0;
};

double Median(std::vector<double> i_values)
{
    std::sort(i_values.begin(), i_values.end());
    const size_t n = i_values.size();
    return n % 2 ? i_values[n / 2] : (i_values[n / 2 - 1] + i_values[n / 2]) / 2.0;
}

double Seconds(std::chrono::steady_clock::time_point i_start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - i_start).count();
}

int Run(const Options& i_options)
{
    const Sound sound = ReadWhole(i_options.in);
    Side side(i_options, sound, hostsim::DefaultBundlePath());
    const size_t block = size_t(i_options.block);
    const double frames = double(sound.frames);
    auto header = [&]() {
        std::printf("%s ch=%zu/%zu frames=%zu block=%zu rate=%d", side.TypeName().c_str(), sound.channels,
                    side.Outputs(), sound.frames, block, sound.rate);
    };

    if (i_options.against.empty()) {
        std::vector<double> seconds;
        for (int32_t repeat = 0; repeat < i_options.repeats; ++repeat) {
            const auto start = std::chrono::steady_clock::now();
            side.Render(sound, block, 0, sound.frames);
            seconds.push_back(Seconds(start));
        }
        header();
        for (const double s : seconds)
            std::printf(" %.4fs", s);
        const double median = Median(seconds);
        std::printf(" median=%.4fs Mframes/s=%.3f\n", median, frames / median / 1e6);
        side.Sink();
        return 0;
    }

    // A bundle opens once in a process: the other build's must be a copy of
    // its own, not the same files.
    Side other(i_options, sound, i_options.against);
    // Turns of about 4096 frames: long enough that a side's caches are its
    // own again after a few blocks, short enough to share the machine's phase.
    const size_t turn = std::max(block, (size_t(4096) + block - 1) / block * block);
    std::vector<double> mine, theirs, ratios;
    int32_t turns = 0;
    for (int32_t repeat = 0; repeat < i_options.repeats; ++repeat) {
        double a = 0.0, b = 0.0;
        for (size_t first = 0; first < sound.frames; first += turn, ++turns) {
            const size_t end = std::min(sound.frames, first + turn);
            for (int32_t k = 0; k < 2; ++k) {
                const bool ours = (k == 0) == (turns % 2 == 0);
                const auto start = std::chrono::steady_clock::now();
                (ours ? side : other).Render(sound, block, first, end);
                (ours ? a : b) += Seconds(start);
            }
        }
        mine.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / b);
    }
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    header();
    std::printf(" against=%s Mframes/s=%.3f against_Mframes/s=%.3f ratio=%.4f range=%.4f-%.4f\n",
                i_options.against.c_str(), frames / Median(mine) / 1e6, frames / Median(theirs) / 1e6,
                Median(ratios), *low, *high);
    side.Sink();
    other.Sink();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::cerr << "zovud_render_file: " << error.what() << "\n";
        return 1;
    }
}
