#pragma once
// The answer of a min/max query over a source. The empty answer has
// min > max, so merging any value into it yields that value.
#include <cfloat>
#include <cmath>

struct ZebMinMax {
    double m_min = DBL_MAX;
    double m_max = -DBL_MAX;

    bool IsEmpty() const { return m_min > m_max; }

    // Merges one value; NaN (no value) leaves the answer as it is.
    void Include(double i_value)
    {
        if (std::isnan(i_value))
            return;
        if (m_min > i_value)
            m_min = i_value;
        if (i_value > m_max)
            m_max = i_value;
    }
};
