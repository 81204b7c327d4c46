#include "HostTool/TempoOptions.h"

#include <cmath>

#include "HostSim/Host.h"
#include "HostSim/SessionMidi.h"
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
    if (!Any())
        return nullptr;
    auto midi = std::make_shared<hostsim::SessionMidi>();
    midi->tempo = tempo.value_or(0.0);
    midi->clockTempo = midiClock.value_or(0.0);
    midi->sampleRate = i_sampleRate;
    midi->Install(io_host.Services());
    io_host.Services().KeepAlive(midi);
    return midi.get();
}

} // namespace hosttool
