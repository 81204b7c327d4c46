/*
 * Overrides the window callback of the detector's closing pass with an empty body.
 */
#include "PQM/Source/Detector/CHpxAlgorithm.h"

void CHpxAlgorithm::NotifyRangeChanged(int64_t, int64_t) {}
