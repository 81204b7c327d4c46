/*
 * Works out the cycles a chip spends on a number of instances of one species.
 */
#include "HostLibrary/CSpeciesAdapter.h"

CSpeciesAdapter::CSpeciesAdapter(std::string i_name, int32_t i_first, int32_t i_second)
    : m_name(std::move(i_name)), m_first(i_first), m_second(i_second)
{
}

int64_t CSpeciesAdapter::CyclesFor(int32_t i_instances) const
{
    if (i_instances <= 0)
        return 0;
    // With 100 instance and 40 shared cycles, 3 instances cost 340. Widening before the
    // multiplication keeps the product from overflowing 32 bits.
    return int64_t(i_instances) * m_instanceCycles + m_sharedCycles;
}
