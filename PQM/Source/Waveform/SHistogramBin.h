#pragma once
// One bar of a histogram slider: how many values fell into it, how many of
// those are included, and both counts as lengths relative to the fullest bin.
#include <cstdint>

struct SHistogramBin {
    uint32_t m_count = 0;
    uint32_t m_includedCount = 0;
    float m_countLength = 0.0f;
    float m_includedLength = 0.0f;
};
