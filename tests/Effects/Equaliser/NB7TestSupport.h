#pragma once
// Equaliser processes built as the library builds them: from a type of the
// given channel format and a sample rate, initialised, and (for the DSP-card
// process) placed on a DSP chip with the equaliser's genus.
#include <cstdint>
#include <memory>

#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Effects/Equaliser/CNB7Group.h"
#include "Effects/Equaliser/CNB7MuSh.h"
#include "Effects/Equaliser/CNB7RTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeMuSh.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CGenusAdapter.h"
#include "tests/Support/ProcessFromType.h"

namespace nb7_test {

// Stem format 0 is mono, 1 stereo.
template <class TType>
std::unique_ptr<TType> MakeType(uint32_t i_id, int32_t i_format)
{
    auto type = std::make_unique<TType>(i_id, zovud::FourCC("3beq"), 1);
    type->DefineStemFormats(i_format, i_format, 0);
    return type;
}

using testsupport::MakeProcess;

// The host's set of a gain in dB on host control i_number (1 bass, 2 mid,
// 3 treble).
inline int32_t SetGain(CQProcessAdapter& io_process, int32_t i_number, double i_dB)
{
    QPluginControl_Continuous* control = io_process.GetPlugInShell()->GetContinuousControl(i_number - 1);
    return io_process.SetControlValue(i_number, control->ValueToNormalized(i_dB));
}

} // namespace nb7_test
