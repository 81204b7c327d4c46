/*
 * Answers range and velocity queries from the trigger list as it stands at each call, caching
 * nothing.
 */
#include "PQM/Source/Waveform/CKbxEventManagerDataSource.h"

#include "PQM/Source/Detector/CKbxEventManager.h"

#include <limits>

// The list is used without a null check, so it must outlive this source.
CKbxEventManagerDataSource::CKbxEventManagerDataSource(CKbxEventManager* i_list, bool i_includedOnly)
    : m_list(i_list), m_includedOnly(i_includedOnly)
{
}

ZebDataBounds CKbxEventManagerDataSource::GetRange() { return m_list->GetChangedRange(); }

double CKbxEventManagerDataSource::GetValue(int64_t, int32_t) { return c_zebNoValue; }

ZebMinMax CKbxEventManagerDataSource::GetMinMax(const ZebDataBounds& i_range)
{
    return m_list->GetVelocityRange(i_range, m_includedOnly);
}
