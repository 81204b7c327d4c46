#pragma once
// Values at sample positions for the waveform views: audio, triggers,
// samples. Up to eight clients are told, with a range, when values change.
#include "PQM/Source/Waveform/IZebDataSourceClient.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"
#include "PQM/Source/Waveform/ZebMinMax.h"

#include <cstdint>
#include <limits>

// A position that is not there (the smallest 64-bit position).
inline constexpr int64_t c_zebNoPosition = std::numeric_limits<int64_t>::min();
// The value at a position that has none.
inline constexpr double c_zebNoValue = std::numeric_limits<double>::quiet_NaN();

// Absolute value of a position difference.
inline int64_t Abs64(int64_t i_value) { return i_value < 0 ? -i_value : i_value; }

class IZebDataSource {
public:
    static constexpr int c_clientSlots = 8;

    IZebDataSource();
    // Leaves the clients alone: they detach before either side goes.
    virtual ~IZebDataSource() = default;

    // Hz; 0 when the source has none.
    virtual int32_t GetSampleRate() = 0;
    // The positions that hold data.
    virtual ZebDataBounds GetRange() = 0;
    // Channel 0 or 1 selects one channel, -1 all together. NaN: no value.
    virtual double GetValue(int64_t i_position, int32_t i_channel) = 0;
    // Smallest and largest value in the range, NaN skipped; the empty answer
    // when there is none.
    virtual ZebMinMax GetMinMax(const ZebDataBounds& i_range);

    // Takes the first free slot; a ninth client is dropped silently. A client
    // added twice takes two slots.
    void AddClient(IZebDataSourceClient* i_client);
    // Frees every slot that holds the client.
    void RemoveClient(IZebDataSourceClient* i_client);
    // Tells each client, in slot order.
    void NotifyClients(const ZebDataBounds& i_range);

private:
    IZebDataSourceClient* m_clients[c_clientSlots];
};
