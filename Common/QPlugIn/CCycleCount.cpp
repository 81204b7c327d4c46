/*
 * Stores cycle figures and works out from them what one instance costs, held within 32 bits. Only
 * the first two marks and the per-instance group enter that sum; the third mark and the shared
 * group are just kept and handed back.
 */
#include "Common/QPlugIn/CCycleCount.h"

namespace {
// Both counts start at zero, so the costs 1 and 4 add nothing until a count is set.
constexpr int32_t c_initialGroup[4] = {0, 0, 1, 4};

// Keeps both i_which and 2 + i_which inside the four-entry groups.
bool IsUnit(int32_t i_which)
{
    return i_which == 0 || i_which == 1;
}
} // namespace

CCycleCount::CCycleCount() : CCycleCount(0, 0, 0) {}

CCycleCount::CCycleCount(int32_t i_first, int32_t i_second, int32_t i_third)
    : m_first(i_first), m_second(i_second), m_third(i_third)
{
    for (int i = 0; i < 4; ++i) {
        m_shared[i] = c_initialGroup[i];
        m_instance[i] = c_initialGroup[i];
    }
}

// Marks 100 and 350 with 2 units at 30 and 1 unit at 4 give 250 + 60 + 4 = 314.
int32_t CCycleCount::GetCycles() const
{
    // Summed in 64 bits so that large figures cannot overflow on the way.
    const int64_t cycles = int64_t(m_second) - int64_t(m_first) +
                           int64_t(m_instance[2]) * m_instance[0] +
                           int64_t(m_instance[3]) * m_instance[1];
    // A sum outside the 32-bit range sticks at the nearer limit instead of wrapping in the cast.
    if (cycles > INT32_MAX)
        return INT32_MAX;
    if (cycles < INT32_MIN)
        return INT32_MIN;
    return int32_t(cycles);
}

void CCycleCount::SetMarks(int32_t i_first, int32_t i_second, int32_t i_third)
{
    m_first = i_first;
    m_second = i_second;
    m_third = i_third;
}

void CCycleCount::SetSharedUnits(int32_t i_which, int32_t i_count, int32_t i_cost)
{
    if (!IsUnit(i_which))
        return;
    m_shared[i_which] = i_count;
    m_shared[2 + i_which] = i_cost;
}

void CCycleCount::SetInstanceUnits(int32_t i_which, int32_t i_count, int32_t i_cost)
{
    if (!IsUnit(i_which))
        return;
    m_instance[i_which] = i_count;
    m_instance[2 + i_which] = i_cost;
}

int32_t CCycleCount::GetSharedCount(int32_t i_which) const { return IsUnit(i_which) ? m_shared[i_which] : 0; }
int32_t CCycleCount::GetSharedCost(int32_t i_which) const { return IsUnit(i_which) ? m_shared[2 + i_which] : 0; }
int32_t CCycleCount::GetInstanceCount(int32_t i_which) const { return IsUnit(i_which) ? m_instance[i_which] : 0; }
int32_t CCycleCount::GetInstanceCost(int32_t i_which) const { return IsUnit(i_which) ? m_instance[2 + i_which] : 0; }
