#pragma once
// The limiter's host part: the effect class with its host-CPU engine
// (CMaximizerEngine), which the engine setters reach directly. The engine is
// set up for the process's rate when the effect initialises, then every
// control is applied (threshold, ceiling, mode, release) and the engine is
// reset so it starts at the threshold set. Its meters are the
// engine's peaks since the last read and the deepest gain reduction of the
// chunks finished since then; the chunks only advance while an editor window
// is attached, so without one the reduction is kept until a window opens.
#include <cstdint>

#include "Effects/Legacy/CLegacyHost.h"
#include "Effects/Limiter/CMaximizer.h"
#include "Effects/Limiter/CMaximizerEngine.h"

class CMaximizerHost : public CLegacyHost<CMaximizer> {
public:
    CMaximizerHost();
    ~CMaximizerHost() override;

    // The audio loop over the host's two channel buffers.
    void ProcessSamples(float** i_in, float** o_out, int32_t i_frames);
    // The host-CPU process's render reaches the loop here.
    void RenderEngine(float** i_in, float** o_out, int32_t i_frames) { ProcessSamples(i_in, o_out, i_frames); }

    const CMaximizerEngine& GetEngine() const { return m_engine; }

    // The window's port, then the gain-reduction ring advances while a
    // window is attached.
    void SetViewPort(ZvWindowPort* i_port) override;

    // Playback starts from a reset engine (CMaximizerEngine::Reset): the
    // gain targets at the threshold then in force.
    int32_t ResetSignal() override;

    void SetThreshold(double i_linear) override { m_engine.SetThreshold(i_linear); }
    void SetCeiling(double i_linear) override { m_engine.SetCeiling(i_linear); }
    void SetCrossover(float i_frequency, float i_damping) override { m_engine.SetCrossover(i_frequency, i_damping); }
    void SetHighAttack(double i_coefficient) override { m_engine.SetHighAttack(i_coefficient); }
    void SetHighRelease(double i_coefficient) override { m_engine.SetHighRelease(i_coefficient); }
    void SetBandAttack(double i_coefficient) override { m_engine.SetBandAttack(i_coefficient); }
    void SetBandRelease(double i_coefficient) override { m_engine.SetBandRelease(i_coefficient); }
    void SetLowAttack(double i_coefficient) override { m_engine.SetLowAttack(i_coefficient); }
    void SetLowRelease(double i_coefficient) override { m_engine.SetLowRelease(i_coefficient); }
    void SetSensitivity(double i_sensitivity) override { m_engine.SetSensitivity(i_sensitivity); }

protected:
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return 16 * GetLookAheadBlocks(); }
    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;

private:
    CMaximizerEngine m_engine;
};
