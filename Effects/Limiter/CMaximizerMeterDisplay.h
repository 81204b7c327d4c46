#pragma once
// What the limiter's editor shows from one meter read: the level meters with
// their peak hold (falling by a factor 0.7 per tick unless a higher value
// arrives), the gain reduction in dB and the peak readout, which only
// deepens until it is reset.
//
// Meter values are the host's 32-bit meter scale (2147483647 is full scale,
// or no reduction for the gain value). The hold has one entry per level
// meter of the process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMaximizerMeterDisplay {
public:
    static constexpr int32_t c_maxLevels = 4;
    // A level or gain of 0 shows as this (hold 1e-6).
    static constexpr float c_floorDb = -120.0f;

    // Sets up i_levels level meters (at most c_maxLevels), holds cleared.
    void Reset(int32_t i_levels);
    int32_t NumLevels() const { return int32_t(m_hold.size()); }

    struct SRefresh {
        float levelDb[c_maxLevels] = {};
        float gainDb = 0.0f;
        // The readout's new text when it deepened (or after a reset).
        std::optional<std::string> readout;
    };
    // One refresh from NumLevels() level values followed by the gain value,
    // i_elapsed ticks after the previous refresh.
    SRefresh Refresh(const int32_t* i_values, uint32_t i_elapsed);

    // The next refresh shows the present gain reduction, whatever it is.
    void ResetPeak() { m_peakDb = 2.0f; }
    float PeakDb() const { return m_peakDb; }

    // "%2.1fdB" of the reduction, 0.0 for one lighter than 0.1 dB.
    static std::string ReadoutText(float i_gainDb);
    // 20 log10(v / 2^31) in single precision, c_floorDb for 0 or less.
    static float MeterValueDb(int32_t i_value);

private:
    std::vector<float> m_hold;
    float m_peakDb = 1.0f;
};
