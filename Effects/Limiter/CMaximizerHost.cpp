/*
 * Connects the effect's controls, meters and editor window to the host-CPU engine, which does the
 * audio work. Initialisation gives the engine its rate, then the controls, then a reset, and that
 * order must be kept.
 */
#include "Effects/Limiter/CMaximizerHost.h"

CMaximizerHost::CMaximizerHost() = default;

CMaximizerHost::~CMaximizerHost() = default;

int32_t CMaximizerHost::InitializeEngine()
{
    m_engine.Initialize(CEffectProcess::GetSampleRate());
    ApplyControls({c_thresholdControl, c_ceilingControl, c_modeControl, c_releaseControl});
    m_engine.Reset();
    return 0;
}

int32_t CMaximizerHost::ResetSignal()
{
    m_engine.Reset();
    return 0;
}

void CMaximizerHost::ProcessSamples(float** i_in, float** o_out, int32_t i_frames)
{
    // An empty or negative block never reaches the engine.
    if (i_frames > 0)
        m_engine.ProcessSamples(i_in, o_out, i_frames);
}

void CMaximizerHost::ReadEngineMeters(int32_t* o_values, char* o_clips)
{
    // Only a read that used up the gain reduction reports a meter change.
    const CMaximizerEngine::SMeterRead read = m_engine.GetMeters(GetNumChannels(), o_values, o_clips);
    if (read.m_gainConsumed)
        NoteMetersChanged();
}

void CMaximizerHost::SetViewPort(ZvWindowPort* i_port)
{
    CMaximizer::SetViewPort(i_port);
    m_engine.SetEditorAttached(i_port != nullptr);
}
