/*
 * Reads, sets and finds an instance's host controls by number, forwarding each question to a
 * bundle entry with the instance's handle. Most questions throw through Check when the bundle
 * fails them, but ValueFromText and SetValue return the status for the caller to judge. The two
 * searches are built on Count, ID and Name: they walk the numbers from 1 to Count and answer 0 for
 * no match, which is free for that use because numbering starts at 1.
 */
#include "HostSim/InstanceControls.h"

#include <cctype>
#include <vector>

#include "HostABI/ControlEntries.h"
#include "HostABI/FourCC.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/NoCase.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {


int32_t InstanceControls::Count() const { return m_instance.CountControls(); }

uint32_t InstanceControls::ID(int32_t i_number) const { return m_instance.ControlID(i_number); }

std::string InstanceControls::Name(int32_t i_number, int32_t i_length) const
{
    // i_length and the buffer's size are passed separately: the first is the caller's wish for the
    // text, the second the room there is, ending included. The result can hold several forms of
    // the name separated by newlines, which FindByName relies on.
    char buffer[256] = {};
    Check(m_instance.Bundle().Require<ZvGetControlNameFn>(ZV_ENTRY_GET_CONTROL_NAME)(
              m_instance.Handle(), i_number, i_length, buffer, int32_t(sizeof buffer)),
          "control name");
    return buffer;
}

int32_t InstanceControls::Value(int32_t i_number) const
{
    int32_t value = 0;
    Check(m_instance.Bundle().Require<ZvGetControlValueFn>(ZV_ENTRY_GET_CONTROL_VALUE)(m_instance.Handle(), i_number,
                                                                                       &value),
          "control value");
    return value;
}

int32_t InstanceControls::Default(int32_t i_number) const
{
    int32_t value = 0;
    Check(m_instance.Bundle().Require<ZvGetControlDefaultFn>(ZV_ENTRY_GET_CONTROL_DEFAULT)(m_instance.Handle(),
                                                                                           i_number, &value),
          "control default");
    return value;
}

int32_t InstanceControls::NumSteps(int32_t i_number) const
{
    int32_t steps = 0;
    Check(m_instance.Bundle().Require<ZvGetControlNumStepsFn>(ZV_ENTRY_GET_CONTROL_NUM_STEPS)(m_instance.Handle(),
                                                                                              i_number, &steps),
          "control steps");
    return steps;
}

bool InstanceControls::IsAutomatable(int32_t i_number) const
{
    int32_t automatable = 0;
    Check(m_instance.Bundle().Require<ZvIsControlAutomatableFn>(ZV_ENTRY_IS_CONTROL_AUTOMATABLE)(
              m_instance.Handle(), i_number, &automatable),
          "control automation flag");
    return automatable != 0;
}

bool InstanceControls::IsContinuous(int32_t i_number) const
{
    int32_t continuous = 0;
    Check(m_instance.Bundle().Require<ZvIsControlContinuousFn>(ZV_ENTRY_IS_CONTROL_CONTINUOUS)(
              m_instance.Handle(), i_number, &continuous),
          "control kind");
    return continuous != 0;
}

// Gives the text for the i_value passed in, which need not be the control's current value; nothing
// is set by asking.
std::string InstanceControls::ValueText(int32_t i_number, int32_t i_value, int32_t i_length) const
{
    char buffer[512] = {};
    Check(m_instance.Bundle().Require<ZvGetControlValueTextFn>(ZV_ENTRY_GET_CONTROL_VALUE_TEXT)(
              m_instance.Handle(), i_number, i_value, i_length, buffer, int32_t(sizeof buffer)),
          "control value text");
    return buffer;
}

int32_t InstanceControls::ValueFromText(int32_t i_number, const std::string& i_text, int32_t* o_value) const
{
    int32_t value = 0;
    const int32_t status = m_instance.Bundle().Require<ZvGetControlValueFromTextFn>(
        ZV_ENTRY_GET_CONTROL_VALUE_FROM_TEXT)(m_instance.Handle(), i_number, i_text.c_str(), &value);
    // The bundle writes to a local, so the caller's variable keeps its old content when the text
    // is not accepted. A null o_value is allowed and merely tests whether the text converts.
    if (status == 0 && o_value)
        *o_value = value;
    return status;
}

int32_t InstanceControls::SetValue(int32_t i_number, int32_t i_value) const
{
    return m_instance.Bundle().Require<ZvSetControlValueFn>(ZV_ENTRY_SET_CONTROL_VALUE)(m_instance.Handle(),
                                                                                         i_number, i_value);
}

// Asks the bundle for one ID after another and stops at the first match, so the lowest number wins
// among duplicates. A failing query ends the search with a HostError, not with 0.
int32_t InstanceControls::FindByID(uint32_t i_id) const
{
    const int32_t count = Count();
    for (int32_t number = 1; number <= count; ++number)
        if (ID(number) == i_id)
            return number;
    return 0;
}

// Tries the names of all controls first and falls back to the ID only when none fits. A control
// named "Gain" is therefore found before another one whose ID is 'Gain'.
int32_t InstanceControls::FindByName(const std::string& i_name) const
{
    const int32_t count = Count();
    for (int32_t number = 1; number <= count; ++number) {
        std::string name = Name(number);
        // The long form is the first of the name's forms.
        const size_t cut = name.find_first_of("\n");
        // A name of "Output Gain\nGain\nGn" is compared as "Output Gain" only, so searching for
        // "Gn" does not find it here. A name without a newline is compared whole.
        if (cut != std::string::npos)
            name.resize(cut);
        if (SameNoCase(name, i_name))
            return number;
    }
    if (i_name.size() == 4) {
        // The fifth character ends the text for FourCC. Texts of other lengths cannot be an ID and
        // skip this step.
        const char text[5] = {i_name[0], i_name[1], i_name[2], i_name[3], 0};
        // FindByID's 0 for no match makes the condition false, and the search ends with the 0
        // below.
        if (const int32_t number = FindByID(zovud::FourCC(text)))
            return number;
    }
    return 0;
}


} // namespace hostsim
