#pragma once
// Cycle budget of one DSP-card species: three cycle marks and two groups of
// (unit count, unit count, cost, cost), the first shared by the instances of a
// card, the second per instance.
#include <cstdint>

class CCycleCount {
public:
    CCycleCount();
    CCycleCount(int32_t i_first, int32_t i_second, int32_t i_third);
    virtual ~CCycleCount() = default;

    // Cycles one instance costs: second mark - first mark plus each
    // per-instance unit count times its cost.
    virtual int32_t GetCycles() const;

    int32_t GetFirst() const { return m_first; }
    int32_t GetSecond() const { return m_second; }
    int32_t GetThird() const { return m_third; }
    void SetMarks(int32_t i_first, int32_t i_second, int32_t i_third);
    // i_which is 0 or 1; other values are ignored.
    void SetSharedUnits(int32_t i_which, int32_t i_count, int32_t i_cost);
    void SetInstanceUnits(int32_t i_which, int32_t i_count, int32_t i_cost);
    int32_t GetSharedCount(int32_t i_which) const;
    int32_t GetSharedCost(int32_t i_which) const;
    int32_t GetInstanceCount(int32_t i_which) const;
    int32_t GetInstanceCost(int32_t i_which) const;

protected:
    int32_t m_first;
    int32_t m_second;
    int32_t m_third;
    int32_t m_shared[4];   // count 0, count 1, cost 0, cost 1
    int32_t m_instance[4]; // count 0, count 1, cost 0, cost 1
};
