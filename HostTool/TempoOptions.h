#pragma once
// --tempo BPM and --midi-clock BPM: the session's tempo and a MIDI clock
// stream while rendering, both through the workstation's DirectMIDI service,
// which the host offers when either is given.
#include <memory>
#include <optional>
#include <string>

namespace hostsim {
class Host;
class SessionMidi;
} // namespace hostsim

namespace hosttool {

struct TempoOptions {
    std::optional<double> tempo;
    std::optional<double> midiClock;

    // Takes the option when it is one of the two (its value from i_value);
    // false for any other option. Throws UsageError for a bad tempo.
    bool Take(const std::string& i_option, const std::string& i_value);
    bool Any() const { return tempo || midiClock; }
    // The service for a host (before it loads), or null when neither option
    // was given. The host keeps it alive.
    hostsim::SessionMidi* Install(hostsim::Host& io_host, int32_t i_sampleRate) const;
};

} // namespace hosttool
