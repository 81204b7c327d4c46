/*
 * Starts the sibilance reducer on the host CPU and turns its floating-point meters into integers
 * for the host.
 */
#include "Effects/SibilanceReducer/CIxOrnelHost.h"

#include "Common/QPlugIn/QPlugInMath.h"
#include "HostLibrary/CEffectType.h"

namespace {
constexpr int32_t c_outputMeter = 1;
// A level above this (single precision) counts as a clip.
constexpr float c_clipLevel = 0.9999999f;
} // namespace

CIxOrnelHost::CIxOrnelHost() = default;

CIxOrnelHost::~CIxOrnelHost() = default;

int32_t CIxOrnelHost::InitializeEngine()
{
    Initialize(GetNumInputs(), GetNumChannels(), CProcess::GetSampleRate(), GetProcessKind() == CEffectType::e_kindAudioSuite);
    Reset();
    EnableReference(true);
    // Comes last, so the controls act on an algorithm that is already sized and cleared.
    UpdateAllControls();
    return 0;
}

void CIxOrnelHost::ReadEngineMeters(int32_t* o_values, char* o_clips)
{
    for (int32_t i = 0; i < GetNumMeters(); ++i) {
        o_clips[i] = 0;
        const float value = GetMeter(i);
        // Meter 0 holds a gain, where 1.0 is normal, so it must not count as a clip.
        if (i == c_outputMeter && value > c_clipLevel) {
            o_clips[i] = 1;
            SetClipFlag(true);
        }
        o_values[i] = DoubleToInt32(double(value) * 2147483647.0, 0);
    }
}
