#pragma once
// An AudioSuite (offline) process. The host hands a selection in deliveries;
// for each the library fills the connection records (buffer and frames of
// each channel, the side chain at its input index) and runs the processing
// or the analysis pass, which consumes the input records' frames and
// reports the output records' frames.
#include "HostLibrary/CEffectProcess.h"

class CEffectProcessAS : public virtual CEffectProcess {
public:
    // The passes: answer the frames handled (the argument is unused). The
    // library's own handle nothing.
    virtual int32_t ProcessAudioSuite(int32_t i_unused);
    virtual int32_t AnalyzeAudioSuite(int32_t i_unused);

    // The library's side of one delivery (ZV_PASS_PROCESS or
    // ZV_PASS_ANALYZE): needs the process's channels (extra ones ignored) and
    // no null buffer for a non-empty delivery (-7401 otherwise). The records
    // are cleared again afterwards.
    int32_t RunPass(int32_t i_pass, const float* const* i_inputs, int32_t i_numInputs, float* const* o_outputs,
                    int32_t i_numOutputs, int32_t i_frames, int32_t* o_frames);
    // Frames handled over every pass so far.
    int64_t GetTotalFrames() const { return m_totalFrames; }

    // The master bypass as the library's offline part keeps it.
    void SetBypassed(bool i_bypassed) { m_bypassed = i_bypassed; }
    bool IsBypassed() const { return m_bypassed; }

private:
    int64_t m_totalFrames = 0;
    bool m_bypassed = false;
};
