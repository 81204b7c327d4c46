/*
 * Passes the host's calls on to the engine member and picks, once per set-up, which of the
 * engine's two loops RenderEngine runs through a member pointer. Control values reach the engine
 * through the setter overrides at the end, which keep no copy of their own. Until InitializeEngine
 * has run, the pointer is null and rendering gives silence.
 */
#include "Effects/Distortion/CDistortionHost.h"

#include <algorithm>

#include "Effects/Distortion/DistortionDesign.h"

CDistortionHost::CDistortionHost() = default;

CDistortionHost::~CDistortionHost() = default;

int32_t CDistortionHost::InitializeEngine()
{
    m_engine.Initialize(CEffectProcess::GetSampleRate());
    ApplyControls({c_driveControl, c_levelControl, c_filterControl, c_feedbackControl});
    m_loop = m_engine.UsesLowRateLoop() ? &CDistortionEngine::ProcessLowRate : &CDistortionEngine::ProcessHighRate;
    return 0;
}

void CDistortionHost::RenderEngine(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    // Without an output or frames, o_outputs[0] is not even read.
    if (GetNumOutputs() < 1 || i_frames <= 0)
        return;
    float* out = o_outputs[0];
    // A missing input is handled like a missing loop: the output is still written, so no stale
    // samples remain in the buffer.
    if (!m_loop || GetNumInputs() < 1) {
        std::fill(out, out + i_frames, 0.0f);
        return;
    }
    (m_engine.*m_loop)(i_inputs[0], out, i_frames);
}

int32_t CDistortionHost::ResetSignal()
{
    m_engine.StartAtRest();
    return 0;
}

int32_t CDistortionHost::EngineLatency() const
{
    const int32_t rate = CEffectProcess::GetSampleRate();
    return rate > 0 ? DistortionLatency(rate) : 0;
}

void CDistortionHost::ReadEngineMeters(int32_t* o_values, char* o_clips)
{
    bool clip = false;
    m_engine.GetMeters(&o_values[0], &clip);
    o_clips[0] = clip ? 1 : 0;
}

void CDistortionHost::SetDrive(double i_gain, double i_bias)
{
    m_engine.SetDrive(i_gain, i_bias);
}

void CDistortionHost::SetLevel(double i_gain)
{
    m_engine.SetLevel(i_gain);
}

void CDistortionHost::SetToneFilter(double i_a1, double i_b0)
{
    m_engine.SetToneFilter(i_a1, i_b0);
}

void CDistortionHost::SetDriveFilter(double i_damping, double i_frequency, double i_lowMix)
{
    m_engine.SetDriveFilter(i_damping, i_frequency, i_lowMix);
}

void CDistortionHost::SetFeedbackLoop(bool i_on)
{
    m_engine.SetFeedbackLoop(i_on);
}
