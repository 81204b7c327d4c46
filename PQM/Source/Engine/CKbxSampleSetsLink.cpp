/*
 * Passes each playback setting and refresh straight on to the CKBXSamples it refers to, and builds
 * the list of loaded samples itself from that object's counts and pointers.
 */
#include "PQM/Source/Engine/CKbxSampleSetsLink.h"

#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Engine/CKbxSetsLock.h"

void CKbxSampleSetsLink::SetLayerPosition(double i_position)
{
    m_samples.SetLayerPosition(float(i_position));
}

void CKbxSampleSetsLink::SetPlaybackMode(int32_t i_mode)
{
    m_samples.SetPlaybackMode(i_mode);
}

void CKbxSampleSetsLink::SetLayerBlending(int32_t i_blending)
{
    m_samples.SetLayerBlending(i_blending);
}

void CKbxSampleSetsLink::SetIntervalSpacing(double i_spacing)
{
    m_samples.SetIntervalSpacing(float(i_spacing));
}

void CKbxSampleSetsLink::RefreshSet(int32_t i_set)
{
    m_samples.RefreshSet(i_set);
}

std::vector<SKbxLoadedSample> CKbxSampleSetsLink::ListLoadedSamples()
{
    // Taken before the first count is read: the counts, the sample pointers and the offsets and
    // paths read through them describe one state only while the lock is held.
    CKbxSetsLockScope hold(m_samples.GetLock());
    std::vector<SKbxLoadedSample> samples;
    const uint32_t sets = m_samples.GetSetCount();
    for (uint32_t set = 0; set < sets; ++set) {
        const int32_t layers = m_samples.GetLayerCount(int32_t(set));
        // Position 0 is the loudest layer.
        for (int32_t layer = 0; layer < layers; ++layer) {
            const SSample* sample = m_samples.GetSampleAt(int32_t(set), layer);
            // Skipping does not renumber: with positions 0 and 2 filled, the entries carry layers
            // 0 and 2.
            if (sample == nullptr)
                continue;
            samples.push_back(SKbxLoadedSample{set, uint32_t(layer), sample->GetOffset(), sample->GetChannelPath(0),
                                               sample->GetChannelPath(1)});
        }
    }
    return samples;
}
