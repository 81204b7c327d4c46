#include "HostTool/TempoOptions.h"

#include <algorithm>
#include <cmath>

#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/SessionMidi.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

double ParseTempo(const std::string& i_option, const std::string& i_text)
{
    size_t used = 0;
    double bpm = 0.0;
    try {
        bpm = std::stod(i_text, &used);
    } catch (...) {
        used = 0;
    }
    if (used != i_text.size() || !std::isfinite(bpm) || bpm < 5.0 || bpm > 500.0)
        throw UsageError("option '" + i_option + "' needs a tempo from 5 to 500 BPM, not '" + i_text + "'");
    return bpm;
}

} // namespace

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
    midi->tempo = tempo.value_or(0.0);
    midi->clockTempo = midiClock.value_or(0.0);
    midi->sampleRate = i_sampleRate;
    midi->Install(io_host.Services());
    io_host.Services().KeepAlive(midi);
    return midi.get();
}

std::vector<uint32_t> TempoSourceControls(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                                          hostsim::Instance& i_instance)
{
    std::vector<uint32_t> without;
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
        if (equals == std::string::npos || equals == 0)
            continue;
        const int32_t number = FindControlNamed(i_instance, setting.substr(0, equals));
        int32_t value = 0;
        if (std::find(following.begin(), following.end(), controls.ID(number)) == following.end() ||
            controls.ValueFromText(number, setting.substr(equals + 1), &value) != 0 ||
            value == controls.Default(number))
            continue;
        throw UsageError("control '" + controls.Name(number).substr(0, controls.Name(number).find('\n')) +
                         "' follows the session's tempo: give --tempo BPM or --midi-clock BPM");
    }
}

} // namespace hosttool
