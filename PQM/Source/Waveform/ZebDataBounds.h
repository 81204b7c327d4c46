#pragma once
// A half-open range [m_start, m_end) of sample positions: a source's extent,
// the range of a change, the visible region of a waveform view. A range with
// end <= start is empty. Equality is the only comparison.
#include <cstdint>

struct ZebDataBounds {
    int64_t m_start = 0;
    int64_t m_end = 0;

    bool IsEmpty() const { return m_end <= m_start; }

    friend bool operator==(const ZebDataBounds& i_a, const ZebDataBounds& i_b)
    {
        return i_a.m_start == i_b.m_start && i_a.m_end == i_b.m_end;
    }
    friend bool operator!=(const ZebDataBounds& i_a, const ZebDataBounds& i_b) { return !(i_a == i_b); }
};
static_assert(sizeof(ZebDataBounds) == 16);
