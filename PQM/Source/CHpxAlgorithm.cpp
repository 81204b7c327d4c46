/*
 * Gives the algorithm a range-change notification that ignores both arguments.
 */
#include "PQM/Source/CHpxAlgorithm.h"

void CHpxAlgorithm::NotifyRangeChanged(int64_t, int64_t) {}
