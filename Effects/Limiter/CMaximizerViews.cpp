// The limiter's editor views as the process drives them.
#include "Effects/Limiter/CMaximizer.h"

bool CMaximizer::HasMeterViews() const
{
    return false;
}

void CMaximizer::ShowMeters(const CMaximizerMeterDisplay::SRefresh&) {}

void CMaximizer::ShowLevelMarker(int32_t, float) {}

void CMaximizer::ClearGainReductionMarker() {}
