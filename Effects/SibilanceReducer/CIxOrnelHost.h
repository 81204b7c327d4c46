#pragma once
// The sibilance reducer's host part: the algorithm runs on the host CPU.
// The meters come from the algorithm's meter cache: meter 0 the block's
// smallest gain, meter 1 its largest output level (a clip at full scale).
#include <cstdint>

#include "Effects/Legacy/CLegacyHost.h"
#include "Effects/SibilanceReducer/CIxOrnel.h"

class CIxOrnelHost : public CLegacyHost<CIxOrnel> {
public:
    CIxOrnelHost();
    ~CIxOrnelHost() override;

    using CIxOrnelAlgorithm::GetLatency;
    using CLegacyHost<CIxOrnel>::GetLatency;

protected:
    // The algorithm initialised with the process's counts and rate, cleared,
    // its weighting enabled and every control applied.
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return IxOrnelKernelLength(CProcess::GetSampleRate()) / 2; }
    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;
};
