#pragma once
// The probe's engine parameters as its host-CPU loops read them: written on
// control calls, read once per block.
#include <atomic>
#include <cstdint>

#include "Effects/LegacyProbe/CLegacyProbe.h"

struct SLegacyProbeParameters {
    std::atomic<double> gain{1.0};
    std::atomic<int32_t> mode{CLegacyProbe::e_modePass};

    float Factor() const
    {
        return float(CLegacyProbe::FactorOf(gain.load(std::memory_order_relaxed),
                                            mode.load(std::memory_order_relaxed)));
    }
};
