#pragma once
// The bins behind one or more histogram sliders, one per pixel of a
// slider's track, with up to eight clients told after each update. A source
// destroyed before its clients detaches them.
#include "PQM/Source/Waveform/SHistogramBin.h"

#include <cstdint>
#include <vector>

class IHistogramDataClient;

class IHistogramDataSource {
public:
    static constexpr int c_clientSlots = 8;

    IHistogramDataSource();
    virtual ~IHistogramDataSource();
    IHistogramDataSource(const IHistogramDataSource&) = delete;
    IHistogramDataSource& operator=(const IHistogramDataSource&) = delete;

    // False when all eight slots are taken.
    virtual bool AddClient(IHistogramDataClient* i_client);
    virtual void RemoveClient(IHistogramDataClient* i_client);
    virtual void AddSample(uint32_t i_bin, float i_value, bool i_excluded) = 0;
    virtual void RemoveSample(uint32_t i_bin, float i_value, bool i_excluded) = 0;
    virtual void Clear() = 0;
    // Recomputes the bars' lengths and tells the clients.
    virtual void Update() = 0;
    virtual void NotifyClients();

    const std::vector<SHistogramBin>& GetBins() const { return m_bins; }

protected:
    IHistogramDataClient* m_clients[c_clientSlots];
    std::vector<SHistogramBin> m_bins;
};
