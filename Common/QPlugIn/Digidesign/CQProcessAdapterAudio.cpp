// The process adapter's audio paths: bypass and latency, and the AudioSuite
// variant's processing and analysis passes.
#include <algorithm>

#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterAS.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/SampleRate.h"

// The shell hears of the change first, with any nonzero flag taken as on; the library then gets
// the flag unchanged and its answer is the one returned.
int32_t CQProcessAdapter::SetBypass(int32_t i_flag)
{
    if (m_plugInShell)
        m_plugInShell->SetProcessBypass(i_flag != 0);
    return CEffectProcess::SetBypass(i_flag);
}

// A null o_samples is accepted, but a missing algorithm throws rather than returning a status,
// even when no output was asked for.
int32_t CQProcessAdapter::GetLatency(int32_t* o_samples)
{
    if (!m_algorithm)
        throw CDAEError(HostErr::kBadParam);
    if (o_samples)
        *o_samples = static_cast<IPlugInAlgorithm*>(m_algorithm)->GetLatency();
    return 0;
}

int32_t CQProcessAdapter::ResetSignal()
{
    // CPlugInAlgorithm also has a Reset from CMeterCache, so the cast says which of the two is
    // meant.
    if (m_algorithm)
        static_cast<IPlugInAlgorithm*>(m_algorithm)->Reset();
    return 0;
}

// The bypass flag is set before the adapter's own path runs, so it already holds when the value is
// pushed on. Zero and negative values mean not bypassed.
int32_t CQProcessAdapterAS::SetControlValue(int32_t i_number, int32_t i_value)
{
    if (IsMasterBypassNumber(i_number))
        SetBypassed(i_value > 0);
    return CQProcessAdapter::SetControlValue(i_number, i_value);
}

int32_t CQProcessAdapterAS::ProcessAudioSuite(int32_t)
{
    float* inputs[c_maxPassChannels + 1] = {};
    float* outputs[c_maxPassChannels] = {};
    const int32_t channels = GetNumChannels();
    if (channels <= 0)
        return 0;
    int32_t frames = 0;
    int32_t n = 0;
    // A channel without both buffers stays null, and n ends one past the last usable channel. With
    // buffers on channels 0 and 2 only, n is 3 and inputs[1] is null, so the algorithm is handed a
    // gap.
    for (int32_t i = 0; i < std::min(channels, c_maxPassChannels); ++i) {
        SConnection& in = GetInputConnection(i);
        SConnection& out = GetOutputConnection(i);
        if (!in.buffer || !out.buffer)
            continue;
        inputs[i] = in.buffer;
        outputs[i] = out.buffer;
        // The count must be read before the input record is zeroed below. The last usable
        // channel's count is the one the pass runs on.
        frames = in.frames;
        in.frames = 0;
        out.frames = frames;
        n = i + 1;
    }
    if (n == 0)
        return 0;
    // The side chain takes slot n, right after the main channels, and is not counted in n.
    const bool sideChain = IsSideChainConnected() && n < c_maxPassChannels && GetSideChainIndex() >= 0;
    if (sideChain) {
        SConnection& record = GetInputConnection(GetSideChainIndex());
        if (record.buffer) {
            inputs[n] = record.buffer;
            record.frames = 0;
        }
    }
    CPlugInAlgorithm* algorithm = GetAlgorithm();
    if (!algorithm)
        throw CDAEError(HostErr::kBadParam);
    algorithm->SetChannelCounts(n, n);
    // Throws "unrecognized sample rate" for a rate outside the classes,
    // before any block.
    const int32_t limit = c_blockFrames * GetSampleRateMultiple(double(GetSampleRate()));
    const CDenormalScope flush;
    // With a limit of 2048, 5000 frames run as blocks of 2048, 2048 and 904. A count of zero or
    // less runs no block.
    for (int32_t remaining = frames; remaining > 0;) {
        const int32_t block = std::min(remaining, limit);
        algorithm->Process(inputs, outputs, block, n);
        algorithm->PushBlock(block);
        PushMeters();
        // Only the local pointers advance; the connection records keep their buffer addresses.
        for (int32_t c = 0; c < n; ++c) {
            if (inputs[c])
                inputs[c] += block;
            if (outputs[c])
                outputs[c] += block;
        }
        // The loop above stops at n - 1, so the side chain has to be advanced separately.
        if (sideChain && inputs[n])
            inputs[n] += block;
        remaining -= block;
    }
    return frames;
}

// Only input buffers are required here, and the output pointers handed to the algorithm are all
// null.
int32_t CQProcessAdapterAS::AnalyzeAudioSuite(int32_t)
{
    float* inputs[c_maxPassChannels + 1] = {};
    float* outputs[c_maxPassChannels] = {};
    const int32_t channels = GetNumChannels();
    if (channels <= 0)
        return 0;
    int32_t frames = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < std::min(channels, c_maxPassChannels); ++i) {
        SConnection& in = GetInputConnection(i);
        if (!in.buffer)
            continue;
        inputs[i] = in.buffer;
        frames = in.frames;
        in.frames = 0;
        n = i + 1;
    }
    if (n == 0)
        return 0;
    CPlugInAlgorithm* algorithm = GetAlgorithm();
    if (!algorithm)
        throw CDAEError(HostErr::kBadParam);
    algorithm->SetChannelCounts(n, n);
    const CDenormalScope flush;
    if (frames > 0) {
        algorithm->Analyze(inputs, outputs, frames, n);
        algorithm->PushBlock(frames);
    }
    return frames;
}

int32_t CQProcessAdapterAS::SetBypass(int32_t i_flag)
{
    CPlugInAlgorithm* algorithm = GetAlgorithm();
    if (!algorithm)
        return 0;
    if (!i_flag) {
        // Naming the base clears only the meter cache; the push that follows makes the editor show
        // the cleared meters.
        algorithm->CMeterCache::Reset();
        PushMeters();
    } else {
        static_cast<IPlugInAlgorithm*>(algorithm)->Reset();
    }
    return 0;
}
