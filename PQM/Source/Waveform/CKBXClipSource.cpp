/*
 * Forwards each query to the algorithm at the time of the call, so it holds no samples of its own.
 */
#include "PQM/Source/Waveform/CKBXClipSource.h"

#include "PQM/Source/CKBXAlgorithm.h"

int32_t CKBXClipSource::GetSampleRate() { return m_algorithm ? m_algorithm->GetSampleRate() : 0; }

ZebDataBounds CKBXClipSource::GetRange() { return m_algorithm ? m_algorithm->GetPatternRange() : ZebDataBounds{0, 0}; }

double CKBXClipSource::GetValue(int64_t i_position, int32_t)
{
    return m_algorithm ? m_algorithm->GetPatternSample(i_position) : 0.0;
}
