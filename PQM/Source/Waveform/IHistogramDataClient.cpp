/*
 * Ties a client to one source: m_source is set only once the source grants a slot, and is nulled
 * before RemoveClient, so a nested Detach returns at once.
 */
#include "PQM/Source/Waveform/IHistogramDataClient.h"

#include "PQM/Source/Waveform/IHistogramDataSource.h"

void IHistogramDataClient::Detach()
{
    if (!m_source)
        return;
    IHistogramDataSource* source = m_source;
    m_source = nullptr;
    source->RemoveClient(this);
}

void IHistogramDataClient::SetSource(IHistogramDataSource* i_source)
{
    if (i_source && i_source->AddClient(this))
        m_source = i_source;
}
