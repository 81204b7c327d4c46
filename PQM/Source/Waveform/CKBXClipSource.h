#pragma once
// The learnt pattern excerpt as a data source, for the learn panel.
#include "PQM/Source/Waveform/IZebDataSource.h"

class CKBXAlgorithm;

class CKBXClipSource : public IZebDataSource {
public:
    explicit CKBXClipSource(CKBXAlgorithm* i_algorithm) : m_algorithm(i_algorithm) {}

    int32_t GetSampleRate() override;
    // {0, 0} without an algorithm.
    ZebDataBounds GetRange() override;
    // The channel is ignored; 0.0 without an algorithm.
    double GetValue(int64_t i_position, int32_t i_channel) override;

private:
    CKBXAlgorithm* m_algorithm;
};
