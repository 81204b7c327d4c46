#pragma once
// Compressor processes built as the library builds them: from a type of the
// given channel format (with the compressor's side-chain input) and a
// sample rate, initialised, and (for the DSP-card process) placed on a DSP
// chip with the compressor's genus.
#include <cstdint>
#include <memory>

#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Effects/Compressor/CPK4Group.h"
#include "Effects/Compressor/CPK4MuSh.h"
#include "Effects/Compressor/CPK4RTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "tests/Support/ProcessFromType.h"

namespace pk4_test {

// Stem format 0 is mono, 1 stereo.
template <class TType>
std::unique_ptr<TType> MakeType(uint32_t i_id, int32_t i_format)
{
    auto type = std::make_unique<TType>(i_id, zovud::FourCC("qpk4"), 2);
    type->DefineStemFormats(i_format, i_format, 1);
    return type;
}

using testsupport::MakeProcess;

// The host's set of a continuous control (framework index) to a value in
// its own units.
inline int32_t SetValue(CQProcessAdapter& io_process, int32_t i_index, double i_value)
{
    QPluginControl_Continuous* control = io_process.GetPlugInShell()->GetContinuousControl(i_index);
    return io_process.SetControlValue(i_index + 1, control->ValueToNormalized(i_value));
}

// The host's set of a discrete control to a step.
inline int32_t SetStep(CQProcessAdapter& io_process, int32_t i_index, int32_t i_step)
{
    QPluginControl_Discrete* control = io_process.GetPlugInShell()->GetDiscreteControl(i_index);
    return io_process.SetControlValue(i_index + 1, control->ValueToNormalized(i_step));
}

} // namespace pk4_test
