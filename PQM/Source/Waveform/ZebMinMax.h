#pragma once
// The answer of a min/max query over a source. The empty answer has
// min > max, so merging any value into it yields that value.
#include <cfloat>

struct ZebMinMax {
    double m_min = DBL_MAX;
    double m_max = -DBL_MAX;

    bool IsEmpty() const { return m_min > m_max; }
};
