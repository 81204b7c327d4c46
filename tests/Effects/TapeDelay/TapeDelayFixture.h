#pragma once
// A tape delay process (host-CPU or DSP-card kind) at a sample rate, with or
// without the host's DirectMIDI service (a session tempo and a MIDI clock),
// built as the library builds it. No token server: user edits are set at
// once.
#include <cstdint>
#include <memory>

#include "Effects/TapeDelay/CTapeDelayMuSh.h"
#include "Effects/TapeDelay/CTapeDelayRTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "HostSim/ServiceTable.h"
#include "HostSim/SessionMidi.h"
#include "Platform/HostServices.h"

namespace tapedelaytest {

template <class TProcess>
class TapeDelayHost {
public:
    explicit TapeDelayHost(int32_t i_rate = 44100, bool i_directMidi = true)
    {
        midi.sampleRate = i_rate;
        if (i_directMidi)
            midi.Install(services);
        m_interface = services.Interface();
        zovud::SetHostInterface(&m_interface);
        type.DefineStemFormats(0, 0, 0);
        process = std::make_unique<TProcess>();
        process->SetUpFromType(type, i_rate);
        process->InitializeEffect();
    }
    ~TapeDelayHost()
    {
        process.reset();
        zovud::SetHostInterface(nullptr);
    }
    TapeDelayHost(const TapeDelayHost&) = delete;
    TapeDelayHost& operator=(const TapeDelayHost&) = delete;

    // A control set as the host sets it.
    void Set(int32_t i_number, double i_value)
    {
        const CPluginControl* control = process->GetControl(i_number);
        if (const auto* c = dynamic_cast<const CPluginControl_Continuous*>(control))
            process->SetControlValue(i_number, c->ContinuousToLong(i_value));
        else if (const auto* d = dynamic_cast<const CPluginControl_Discrete*>(control))
            process->SetControlValue(i_number, d->DiscreteToLong(int32_t(i_value)));
    }
    double Value(int32_t i_number)
    {
        return process->GetControl(i_number) && process->GetControl(i_number)->IsContinuous()
                   ? process->GetContinuousControlValue(i_number)
                   : double(process->GetDiscreteControlValue(i_number));
    }
    // i_ticks host idle ticks: the idle clients, then the process.
    void Idle(int32_t i_ticks = 1)
    {
        for (int32_t t = 0; t < i_ticks; ++t) {
            ++tick;
            process->PollSessionTempo();
            process->CallIdle(tick);
        }
    }

    hostsim::ServiceTable services;
    hostsim::SessionMidi midi;
    CEffectTypeRTAS type{zovud::FourCC("wqR1"), zovud::FourCC("wqX3"), 16};
    std::unique_ptr<TProcess> process;
    uint32_t tick = 0;

private:
    ZvHostInterface m_interface{};
};

using HostCPU = TapeDelayHost<CTapeDelayRTAS>;
using Card = TapeDelayHost<CTapeDelayMuSh>;

} // namespace tapedelaytest
