/*
 * Limits a reset to the CMeterCache part of the algorithm.
 */
#include "Quanbury/TestProduct/CTestProductAlgorithm.h"

void CTestProductAlgorithm::Reset()
{
    CMeterCache::Reset();
}
