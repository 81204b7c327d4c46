#pragma once
// Something that draws or caches what a data source holds and wants to hear
// when it changes.
#include "PQM/Source/Waveform/ZebDataBounds.h"

class IZebDataSourceClient {
public:
    virtual ~IZebDataSourceClient() = default;
    // Values of the source within i_range may have changed. Called from the
    // source's NotifyClients, before it returns.
    virtual void DataChanged(const ZebDataBounds& i_range) = 0;
};
