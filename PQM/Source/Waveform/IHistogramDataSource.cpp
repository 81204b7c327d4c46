/*
 * Keeps a fixed table of clients, where a null slot is free, and tells them of changes in slot
 * order.
 */
#include "PQM/Source/Waveform/IHistogramDataSource.h"

#include "PQM/Source/Waveform/IHistogramDataClient.h"

IHistogramDataSource::IHistogramDataSource()
{
    for (auto& client : m_clients)
        client = nullptr;
}

IHistogramDataSource::~IHistogramDataSource()
{
    // The default Detach calls back into RemoveClient, which nulls the slot being visited; slots
    // never shift, so the walk stays valid.
    for (auto* client : m_clients)
        if (client)
            client->Detach();
}

bool IHistogramDataSource::AddClient(IHistogramDataClient* i_client)
{
    for (auto& slot : m_clients) {
        if (!slot) {
            slot = i_client;
            return true;
        }
    }
    return false;
}

void IHistogramDataSource::RemoveClient(IHistogramDataClient* i_client)
{
    for (auto& slot : m_clients)
        if (slot == i_client)
            slot = nullptr;
}

void IHistogramDataSource::NotifyClients()
{
    for (auto* client : m_clients)
        if (client)
            client->HistogramChanged();
}
