#pragma once
// The distortion pedal's host part: the effect with the engine that runs on
// the host CPU (CDistortionEngine, which holds its kernels and rings inline,
// so the process owns them and frees them with itself). The setters store
// into the engine; its loop reads them at the next block.
#include <cstdint>

#include "Effects/Distortion/CDistortion.h"
#include "Effects/Distortion/CDistortionEngine.h"
#include "Effects/Legacy/CLegacyHost.h"

class CDistortionHost : public CLegacyHost<CDistortion> {
public:
    CDistortionHost();
    ~CDistortionHost() override;

    const CDistortionEngine& GetEngine() const { return m_engine; }
    // Whether the set-up chose the 8x loop (rates up to 50 kHz).
    bool UsesLowRateLoop() const { return m_loop == &CDistortionEngine::ProcessLowRate; }

    // The audio loop on channel 0 (the pedal is mono); silence before the
    // set-up.
    void RenderEngine(float** i_inputs, float** o_outputs, int32_t i_frames);

    // The host starts playback: the engine starts at its settings, where
    // silence leaves it (CDistortionEngine::StartAtRest).
    int32_t ResetSignal() override;

protected:
    // Engine cleared for the rate, controls 1, 3, 2 and 4 applied, then the
    // loop for the rate chosen.
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override;
    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;

    void SetDrive(double i_gain, double i_bias) override;
    void SetLevel(double i_gain) override;
    void SetToneFilter(double i_a1, double i_b0) override;
    void SetDriveFilter(double i_damping, double i_frequency, double i_lowMix) override;
    void SetFeedbackLoop(bool i_on) override;

    CDistortionEngine m_engine;

private:
    using Loop = void (CDistortionEngine::*)(const float*, float*, int32_t);
    Loop m_loop = nullptr;
};
