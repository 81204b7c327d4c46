/*
 * Supplies the client table and the default min/max scan of a data source.
 */
#include "PQM/Source/Waveform/IZebDataSource.h"


IZebDataSource::IZebDataSource()
{
    for (auto& client : m_clients)
        client = nullptr;
}

// Reads each position of the half-open range with all channels together, so the cost grows with
// its length; caches exist to avoid this.
ZebMinMax IZebDataSource::GetMinMax(const ZebDataBounds& i_range)
{
    ZebMinMax answer;
    for (int64_t p = i_range.m_start; p < i_range.m_end; ++p)
        answer.Include(GetValue(p, -1));
    return answer;
}

void IZebDataSource::AddClient(IZebDataSourceClient* i_client)
{
    for (auto& slot : m_clients) {
        if (!slot) {
            slot = i_client;
            return;
        }
    }
}

void IZebDataSource::RemoveClient(IZebDataSourceClient* i_client)
{
    for (auto& slot : m_clients)
        if (slot == i_client)
            slot = nullptr;
}

void IZebDataSource::NotifyClients(const ZebDataBounds& i_range)
{
    // A client may remove itself during the call, as that only nulls its slot.
    for (auto* client : m_clients)
        if (client)
            client->DataChanged(i_range);
}
