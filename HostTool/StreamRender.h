#pragma once
// An audio file through an instance as a workstation plays it, block by
// block from file to file: host-CPU types are rendered, AudioSuite types get
// one process pass whose selection is handed over in bounded deliveries.
// The instance's reported latency is compensated (its first output frames
// are dropped and the tail is flushed with silence), unless asked not to;
// the instance idles at 60 ticks a second of rendered audio, and each tick
// reads the meters first (so that an editor watching them, whose refresh
// reads them in the instance's idle, takes nothing from the host's reading).
// Several instances make a multi-mono insert: instance k takes channel k of
// the file, each the same side chain.
#include <cstdint>
#include <vector>

#include "HostSim/MeterWatch.h"

namespace hostsim {
class Host;
class Instance;
class SessionMidi;
} // namespace hostsim

namespace hosttool {

class AudioReader;
class AudioWriter;

struct SignalStats {
    double peak = 0.0;
    double sumOfSquares = 0.0;
    uint64_t samples = 0;
    uint64_t overFullScale = 0;  // samples beyond +-1.0
    // NaN or infinite samples: counted here, read as silence by the rest.
    uint64_t notFinite = 0;

    // Frames i_offset .. i_offset + i_frames of the first i_count channels.
    void Add(const std::vector<std::vector<float>>& i_channels, size_t i_count, size_t i_offset, size_t i_frames);
    double Rms() const;
};

struct RenderRequest {
    bool audioSuite = false;
    int32_t block = 512;   // frames per render call or per delivery
    bool compensate = true;
    // The session's MIDI (clock events made for every block), or null.
    hostsim::SessionMidi* midi = nullptr;
};

struct RenderReport {
    int32_t latency = 0;
    int64_t frames = 0;  // written per channel
    SignalStats input, output;
    // Per instance (per channel of a multi-mono insert).
    std::vector<std::vector<hostsim::MeterExtreme>> meters;
};

// One of the workstation's idle ticks: the bundle's idle clients, then each
// instance's idle. Throws HostError when one fails.
void IdleTick(hostsim::Host& io_host, const std::vector<hostsim::Instance*>& io_instances);

// Renders i_input into o_output (side chain from io_sideChain when given:
// silence after its end, cut at the input's end). Throws HostError on any
// failure; the output is finished only when all went well.
RenderReport StreamRender(hostsim::Host& io_host, const std::vector<hostsim::Instance*>& io_instances,
                          const RenderRequest& i_request, AudioReader& io_input, AudioReader* io_sideChain,
                          AudioWriter& io_output);

} // namespace hosttool
