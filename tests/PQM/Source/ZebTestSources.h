#pragma once
// Small data sources for the cache and waveform view tests: values from a
// vector (NaN outside it), with every position read recorded, and a client
// that records the ranges it is told about.
#include "PQM/Source/Waveform/IZebDataSource.h"

#include <cmath>
#include <cstdint>
#include <vector>

class CVectorSource : public IZebDataSource {
public:
    std::vector<double> values;
    int32_t sampleRate = 44100;
    std::vector<int64_t> reads;
    bool recordReads = false;

    int32_t GetSampleRate() override { return sampleRate; }
    ZebDataBounds GetRange() override { return {0, int64_t(values.size())}; }
    double GetValue(int64_t i_position, int32_t) override
    {
        if (recordReads)
            reads.push_back(i_position);
        return i_position >= 0 && size_t(i_position) < values.size() ? values[size_t(i_position)] : std::nan("");
    }
    // Changes one value and tells the clients.
    void Change(int64_t i_position, double i_value)
    {
        values[size_t(i_position)] = i_value;
        NotifyClients(ZebDataBounds{i_position, i_position + 1});
    }
};

class CRangeLog : public IZebDataSourceClient {
public:
    std::vector<ZebDataBounds> ranges;
    void DataChanged(const ZebDataBounds& i_range) override { ranges.push_back(i_range); }
};
