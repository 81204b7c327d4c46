#include "HostLibrary/CEffectProcessAS.h"

#include "HostABI/AudioEntries.h"
#include "HostLibrary/CDAEError.h"

int32_t CEffectProcessAS::ProcessAudioSuite(int32_t) { return 0; }
int32_t CEffectProcessAS::AnalyzeAudioSuite(int32_t) { return 0; }

int32_t CEffectProcessAS::RunPass(int32_t i_pass, const float* const* i_inputs, int32_t i_numInputs,
                                  float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames, int32_t* o_frames)
{
    if (o_frames)
        *o_frames = 0;
    if (i_pass != ZV_PASS_PROCESS && i_pass != ZV_PASS_ANALYZE)
        return HostErr::kBadParam;
    if (!ConnectionsUsable(i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames))
        return HostErr::kBadParam;
    const int32_t inputs = GetNumInputs();
    const int32_t outputs = GetNumOutputs();
    struct ClearRecords {
        CEffectProcessAS& process;
        ~ClearRecords()
        {
            for (int32_t i = 0; i < c_maxConnections; ++i) {
                process.GetInputConnection(i) = SConnection{};
                process.GetOutputConnection(i) = SConnection{};
            }
        }
    } clear{*this};
    for (int32_t i = 0; i < inputs; ++i)
        GetInputConnection(i) = SConnection{const_cast<float*>(i_inputs[i]), i_frames};
    for (int32_t i = 0; i < outputs; ++i)
        GetOutputConnection(i) = SConnection{o_outputs[i], 0};
    const int32_t handled = i_pass == ZV_PASS_PROCESS ? ProcessAudioSuite(0) : AnalyzeAudioSuite(0);
    m_totalFrames += handled;
    if (o_frames)
        *o_frames = handled;
    return 0;
}
