#pragma once
// A process built as the library builds one: set up from its type at a
// sample rate, then initialised; null when its initialisation refuses.
#include <cstdint>
#include <memory>

#include "HostLibrary/CEffectType.h"

namespace testsupport {

template <class TProcess>
std::unique_ptr<TProcess> MakeProcess(const CEffectType& i_type, int32_t i_rate)
{
    auto process = std::make_unique<TProcess>();
    process->SetUpFromType(i_type, i_rate);
    if (process->InitializeEffect() != 0)
        return nullptr;
    return process;
}

} // namespace testsupport
