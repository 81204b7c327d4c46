/*
 * Reads a session tempo and a MIDI clock tempo from the command line, hands them to a SessionMidi
 * service, and tells which controls of an instance depend on such a source. Install has to run
 * before the host loads; the SessionMidi it returns is then passed to the checks. CheckSettings,
 * CheckRestored and FollowedTempo all rest on TempoSourceControls, which finds the dependent
 * controls by comparing the instance with a probe created while the service refuses clients. The
 * two checks act only when no tempo was given, FollowedTempo only when one was.
 */
#include "HostTool/TempoOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/SessionMidi.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

// The whole text has to be a number: "120x" stops std::stod after 3 of 4 characters and is
// refused, while "1e2" passes as 100. An empty text makes std::stod throw and leaves used equal to
// the size 0, so there it is the zero bpm, below 5, that gets it refused.
double ParseTempo(const std::string& i_option, const std::string& i_text)
{
    size_t used = 0;
    double bpm = 0.0;
    try {
        bpm = std::stod(i_text, &used);
    } catch (...) {
        used = 0;
    }
    // NaN compares false with both limits, so only the isfinite test stops it.
    if (used != i_text.size() || !std::isfinite(bpm) || bpm < 5.0 || bpm > 500.0)
        throw UsageError("option '" + i_option + "' needs a tempo from 5 to 500 BPM, not '" + i_text + "'");
    return bpm;
}

// The first line of a control's name: its long name.
std::string LongName(const hostsim::InstanceControls& i_controls, int32_t i_number)
{
    const std::string name = i_controls.Name(i_number);
    // Without a line break find gives npos, and substr then returns the whole name.
    return name.substr(0, name.find('\n'));
}

// The host numbers of the controls that follow a tempo source and are off
// their default: on.
std::vector<int32_t> FollowingOn(hostsim::Host& io_host, hostsim::SessionMidi& io_midi, hostsim::Instance& i_instance)
{
    // Creates a probe instance on each call, so callers return early when they don't need the
    // answer. Numbers come out ascending, which makes front() the lowest-numbered control.
    const std::vector<uint32_t> following = TempoSourceControls(io_host, io_midi, i_instance);
    std::vector<int32_t> on;
    hostsim::InstanceControls controls(i_instance);
    for (int32_t n = 1; n <= controls.Count(); ++n)
        if (std::find(following.begin(), following.end(), controls.ID(n)) != following.end() &&
            controls.Value(n) != controls.Default(n))
            on.push_back(n);
    return on;
}

// %g keeps six significant digits and drops trailing zeros: 120.0 gives "120 BPM", 97.5 gives
// "97.5 BPM".
std::string Bpm(double i_bpm)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g BPM", i_bpm);
    return text;
}

} // namespace

// A repeated option replaces the earlier value; a bad one throws before the assignment, so the
// field keeps what it had.
bool TempoOptions::Take(const std::string& i_option, const std::string& i_value)
{
    if (i_option == "--tempo")
        tempo = ParseTempo(i_option, i_value);
    else if (i_option == "--midi-clock")
        midiClock = ParseTempo(i_option, i_value);
    else
        return false;
    return true;
}

hostsim::SessionMidi* TempoOptions::Install(hostsim::Host& io_host, int32_t i_sampleRate) const
{
    auto midi = std::make_shared<hostsim::SessionMidi>();
    // Zero stands for "not given" and can't clash with a tempo from the command line, since
    // ParseTempo takes nothing below 5.
    midi->tempo = tempo.value_or(0.0);
    midi->clockTempo = midiClock.value_or(0.0);
    midi->sampleRate = i_sampleRate;
    midi->Install(io_host.Services());
    // The returned pointer doesn't own the service: this shared reference is what keeps it valid
    // after the local one goes.
    io_host.Services().KeepAlive(midi);
    return midi.get();
}

std::vector<uint32_t> TempoSourceControls(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                                          hostsim::Instance& i_instance)
{
    std::vector<uint32_t> without;
    // The flag is shared by the whole session, so it must be cleared on both ways out; left set,
    // it would make later instances lack their tempo controls too. The probe lives inside the try
    // block and is gone before the flag is cleared.
    io_midi.refuseClients = true;
    try {
        const auto probe = io_host.CreateInstance(i_instance.Type().typeID);
        hostsim::InstanceControls controls(*probe);
        for (int32_t n = 1; n <= controls.Count(); ++n)
            without.push_back(controls.ID(n));
    } catch (...) {
        io_midi.refuseClients = false;
        throw;
    }
    io_midi.refuseClients = false;
    std::vector<uint32_t> only;
    hostsim::InstanceControls controls(i_instance);
    // Compared by ID and not by number, because the probe has fewer controls and the same number
    // may mean another control there.
    for (int32_t n = 1; n <= controls.Count(); ++n)
        if (std::find(without.begin(), without.end(), controls.ID(n)) == without.end())
            only.push_back(controls.ID(n));
    return only;
}

void TempoOptions::CheckSettings(hostsim::Host& io_host, hostsim::SessionMidi& io_midi, hostsim::Instance& i_instance,
                                 const std::vector<std::string>& i_settings) const
{
    if (Any() || i_settings.empty())
        return;
    const std::vector<uint32_t> following = TempoSourceControls(io_host, io_midi, i_instance);
    if (following.empty())
        return;
    hostsim::InstanceControls controls(i_instance);
    for (const std::string& setting : i_settings) {
        const size_t equals = setting.find('=');
        // A setting without '=' or without a name is passed over here; this check judges only
        // tempo controls.
        if (equals == std::string::npos || equals == 0)
            continue;
        const int32_t number = FindControlNamed(i_instance, setting.substr(0, equals));
        int32_t value = 0;
        // The order matters: the text is converted only for a control that follows a tempo, and
        // value is compared only after a conversion that returned 0. A setting that equals the
        // default passes, so turning such a control off needs no tempo.
        if (std::find(following.begin(), following.end(), controls.ID(number)) == following.end() ||
            controls.ValueFromText(number, setting.substr(equals + 1), &value) != 0 ||
            value == controls.Default(number))
            continue;
        throw UsageError("control '" + LongName(controls, number) + "' follows the session's tempo: give --tempo BPM or --midi-clock BPM");
    }
}

void TempoOptions::CheckRestored(hostsim::Host& io_host, hostsim::SessionMidi& io_midi, hostsim::Instance& i_instance,
                                 const std::string& i_statePath) const
{
    if (Any() || i_statePath.empty())
        return;
    // Reads the values the instance holds now, so a setting applied after the state was restored
    // counts.
    const std::vector<int32_t> on = FollowingOn(io_host, io_midi, i_instance);
    if (on.empty())
        return;
    hostsim::InstanceControls controls(i_instance);
    const int32_t number = on.front();
    // Ends with a setting the user can paste, built from the control's ID and the text of its
    // default value.
    throw UsageError("state file '" + i_statePath + "' has control '" + LongName(controls, number) + "' " +
                     controls.ValueText(number, controls.Value(number)) +
                     ", which follows the session's tempo: give --tempo BPM or --midi-clock BPM, or --set " +
                     zovud::FourCCToString(controls.ID(number)) + "=" +
                     controls.ValueText(number, controls.Default(number)));
}

std::string TempoOptions::FollowedTempo(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                                        hostsim::Instance& i_instance) const
{
    if (!Any())
        return "";
    const std::vector<int32_t> on = FollowingOn(io_host, io_midi, i_instance);
    if (on.empty())
        return "";
    hostsim::InstanceControls controls(i_instance);
    std::string names;
    // Joins names as a sentence would: one stands alone, two give "A and B", three give "A, B and
    // C", each followed by its value text.
    for (size_t i = 0; i < on.size(); ++i)
        names += (i == 0 ? "" : i + 1 == on.size() ? " and " : ", ") + LongName(controls, on[i]) + " " +
                 controls.ValueText(on[i], controls.Value(on[i]));
    std::string sources;
    if (tempo)
        sources = "the session tempo, " + Bpm(*tempo) + " (--tempo)";
    // The std::string in the middle is needed, as two character pointers can't be added. With both
    // sources given the text reads "the session tempo, 100 BPM (--tempo), and the MIDI clock, 120
    // BPM (--midi-clock)".
    if (midiClock)
        sources += (sources.empty() ? "" : ", and ") + std::string("the MIDI clock, ") + Bpm(*midiClock) +
                   " (--midi-clock)";
    return names + ": " + (on.size() == 1 ? "follows " : "follow ") + sources;
}

} // namespace hosttool
