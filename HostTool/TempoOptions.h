#pragma once
// --tempo BPM and --midi-clock BPM: the session's tempo and a MIDI clock
// stream while rendering, both through the workstation's DirectMIDI service,
// which the host offers when either is given.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {
class Host;
class Instance;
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
    // The service for a host (before it loads), with the tempo and clock
    // given (none when neither was: the session then has no tempo, but its
    // instances keep the controls that follow one). The host keeps it alive.
    hostsim::SessionMidi* Install(hostsim::Host& io_host, int32_t i_sampleRate) const;

    // Without a tempo source given, a setting that turns on a control that
    // follows one is refused (UsageError saying which options give one).
    void CheckSettings(hostsim::Host& io_host, hostsim::SessionMidi& io_midi, hostsim::Instance& i_instance,
                       const std::vector<std::string>& i_settings) const;

    // The same for a state restored from i_statePath (checked after the
    // settings, so that a --set may turn the control off again): without a
    // tempo source, a control that follows one and is on is refused
    // (UsageError naming the file), never left to go by the tempo the
    // state happened to keep.
    void CheckRestored(hostsim::Host& io_host, hostsim::SessionMidi& io_midi, hostsim::Instance& i_instance,
                       const std::string& i_statePath) const;

    // With a tempo source, the line saying the tempo each control that
    // follows one goes by ("Session Tempo Lock on: follows the session
    // tempo, 100 BPM (--tempo)"); "" when none is on.
    std::string FollowedTempo(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                              hostsim::Instance& i_instance) const;
};

// The IDs of the instance's controls that exist only with a tempo source:
// those a new instance of its type lacks while the service refuses clients.
std::vector<uint32_t> TempoSourceControls(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                                          hostsim::Instance& i_instance);

} // namespace hosttool
