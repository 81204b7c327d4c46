#pragma once
// The histogram bins a slider makes for itself: counts per bin, lengths
// relative to the fullest bin. Bins with nothing in them have length 0.
#include "PQM/Source/Waveform/IHistogramDataSource.h"

class CHistogramDataSource : public IHistogramDataSource {
public:
    void AddSample(uint32_t i_bin, float i_value, bool i_excluded) override;
    void RemoveSample(uint32_t i_bin, float i_value, bool i_excluded) override;
    void Clear() override;
    void Update() override;

    uint32_t GetTotal() const { return m_total; }

private:
    uint32_t m_total = 0;
};
