/*
 * Maps host values onto integer steps and back, and builds the text from the step rather than from
 * the host value. Display and typed input pass through the virtual StepText and StepFromText, so a
 * kind that names its steps overrides those two and keeps the host value conversion here.
 */
#include "HostLibrary/CPluginControl_Discrete.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ControlText.h"
#include "HostLibrary/PlugInUtilities.h"

CPluginControl_Discrete::CPluginControl_Discrete(uint32_t i_id, std::string i_name, int32_t i_min, int32_t i_max,
                                                 int32_t i_default, bool i_automatable)
    : CPluginControl(i_id, std::move(i_name), i_automatable), m_min(std::min(i_min, i_max)),
      m_max(std::max(i_min, i_max))
{
    // A single-step control still needs two host values to move between.
    if (m_max == m_min)
        ++m_max;
    // DiscreteToLong is not virtual, so the default placed here also holds for derived kinds.
    SetDefaultValue(DiscreteToLong(i_default));
    StoreValue(GetDefaultValue());
}

int32_t CPluginControl_Discrete::LongToDiscrete(int32_t i_value) const
{
    return ControlLongToDiscrete(i_value, m_min, m_max);
}

int32_t CPluginControl_Discrete::DiscreteToLong(int32_t i_step) const
{
    return DiscreteToControlLong(i_step, m_min, m_max);
}

std::string CPluginControl_Discrete::ValueText(int32_t i_value) const
{
    return StepText(LongToDiscrete(i_value));
}

std::string CPluginControl_Discrete::StepText(int32_t i_step) const
{
    return std::to_string(i_step);
}

bool CPluginControl_Discrete::StepFromText(const std::string& i_text, int32_t* o_step) const
{
    double number = 0.0;
    if (!controltext::ReadNumber(i_text, &number, nullptr))
        return false;
    // Clamping first keeps huge numbers within what the int32_t cast can hold. The cast truncates,
    // so the added half rounds away from zero: 2.5 gives 3 and -2.5 gives -3.
    number = std::clamp(number, double(m_min), double(m_max));
    *o_step = int32_t(number >= 0 ? number + 0.5 : number - 0.5);
    return true;
}

int32_t CPluginControl_Discrete::ConvertStringToValue(const char* i_text) const
{
    int32_t step = 0;
    if (!i_text || !StepFromText(controltext::Trim(i_text), &step))
        throw CDAEError(HostErr::kBadParam);
    return DiscreteToLong(step);
}
