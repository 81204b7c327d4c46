#pragma once
// A curve sampled into 1024 entries, entry i standing for t = i / 1023, and
// read back by linear interpolation. Subclasses fill the table.
#include "Common/QGfx/IQGfxAnimatorCurve.h"

class QGfxAnimatorCurve : public IQGfxAnimatorCurve
{
public:
    static constexpr int c_entries = 1024;

    // Beyond the last segment the result is 1; below 0 the first segment is extended.
    float Map(float i_t) const override;

    float Entry(int i_index) const { return m_table[i_index]; }

protected:
    QGfxAnimatorCurve() = default;

    float m_table[c_entries] = {};
};
