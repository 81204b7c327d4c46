#include "Effects/TapeSaturation/CTapeToneHost.h"

#include <algorithm>

CTapeToneHost::CTapeToneHost() = default;

CTapeToneHost::~CTapeToneHost() = default;

int32_t CTapeToneHost::InitializeEngine()
{
    m_engine.SetSampleRate(CEffectProcess::GetSampleRate());
    m_engine.ResetState();
    SetupFilter();
    ApplyControls({c_driveControl, c_trimControl, c_colourControl});
    return 0;
}

void CTapeToneHost::ApplyControlValue(int32_t i_number)
{
    CTapeTone::ApplyControlValue(i_number);
    switch (i_number) {
    case c_driveControl: m_engine.SetDriveGain(TapeToneDriveGain(GetContinuousControlValue(c_driveControl))); break;
    case c_trimControl: m_engine.SetOutputGain(TapeToneOutputGain(GetContinuousControlValue(c_trimControl))); break;
    default: break;
    }
}

void CTapeToneHost::SetupFilter()
{
    CTapeTone::SetupFilter();
    m_engine.SetupFilter(GetColourFrequency());
}

void CTapeToneHost::RenderEngine(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    if (i_frames <= 0)
        return;
    // Every output channel with an input of its own runs the engine; the
    // library has checked that the host's buffers cover the process.
    const int32_t channels = std::min(GetNumInputs(), GetNumOutputs());
    m_engine.ProcessSamples(i_inputs, o_outputs, i_frames, channels);
    for (int32_t ch = channels; ch < GetNumOutputs(); ++ch)
        std::fill(o_outputs[ch], o_outputs[ch] + i_frames, 0.0f);
}

void CTapeToneHost::ReadEngineMeters(int32_t* o_values, char* o_clips)
{
    o_values[0] = m_engine.GetMeter();
    // The engine never clips (its output is held to -1..1); the clip byte
    // is the indicator as the library keeps it.
    o_clips[0] = GetClipFlag() ? 1 : 0;
}
