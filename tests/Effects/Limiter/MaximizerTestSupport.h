#pragma once
// Limiter processes built as the library builds them: from a type of the
// given channel format (0 mono, 1 stereo) at a sample rate, initialised, and
// (for the DSP-card process) placed on a chip with the limiter's genus. A
// recording effect stands in for both variants where a test watches what the
// effect class hands its engine.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Effects/Limiter/CMaximizer.h"
#include "Effects/Limiter/CMaximizerGroup.h"
#include "Effects/Limiter/CMaximizerMuSh.h"
#include "Effects/Limiter/CMaximizerRtas_Stereo.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"
#include "tests/Support/ProcessFromType.h"

namespace maximizer_test {

template <class TType>
std::unique_ptr<TType> MakeType(uint32_t i_id, int32_t i_format = 1)
{
    auto type = std::make_unique<TType>(i_id, zovud::FourCC("jq11"), 2);
    type->DefineStemFormats(i_format, i_format, 0);
    return type;
}

using testsupport::MakeProcess;

// One engine setter call as the effect class made it.
struct SSetterCall {
    std::string name;
    double value;
};

// The effect class over setters that only record.
class CRecordingMaximizer : public CMaximizer {
public:
    std::vector<SSetterCall> calls;

    void SetThreshold(double i_v) override { calls.push_back({"threshold", i_v}); }
    void SetCeiling(double i_v) override { calls.push_back({"ceiling", i_v}); }
    void SetCrossover(float i_f, float) override { calls.push_back({"crossover", i_f}); }
    void SetHighAttack(double i_v) override { calls.push_back({"highAttack", i_v}); }
    void SetHighRelease(double i_v) override { calls.push_back({"highRelease", i_v}); }
    void SetBandAttack(double i_v) override { calls.push_back({"bandAttack", i_v}); }
    void SetBandRelease(double i_v) override { calls.push_back({"bandRelease", i_v}); }
    void SetLowAttack(double i_v) override { calls.push_back({"lowAttack", i_v}); }
    void SetLowRelease(double i_v) override { calls.push_back({"lowRelease", i_v}); }
    void SetSensitivity(double i_v) override { calls.push_back({"sensitivity", i_v}); }

    // The last value handed to a setter (NaN when none).
    double Last(const std::string& i_name) const
    {
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->name == i_name)
                return call->value;
        return std::nan("");
    }
};

// The host's set of a continuous control to a value in its own units.
inline int32_t SetContinuous(CProcess& io_process, int32_t i_number, double i_value)
{
    auto* control = dynamic_cast<CPluginControl_Continuous*>(io_process.GetControl(i_number));
    return control ? io_process.SetControlValue(i_number, control->ContinuousToLong(i_value)) : -1;
}

inline int32_t SetStep(CProcess& io_process, int32_t i_number, int32_t i_step)
{
    auto* control = dynamic_cast<CPluginControl_Discrete*>(io_process.GetControl(i_number));
    return control ? io_process.SetControlValue(i_number, control->DiscreteToLong(i_step)) : -1;
}

inline double DbToGain(double i_db)
{
    return std::pow(10.0, i_db / 20.0);
}

} // namespace maximizer_test
