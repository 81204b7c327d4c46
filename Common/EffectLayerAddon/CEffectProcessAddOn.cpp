/*
 * Reads and writes host controls by number in the control's own units. Reads go through the two
 * typed finders, which share one lookup over two arrays of plain pointers, one per kind. Writes
 * find the control the same way, let it convert the step or value into a host value and leave
 * SetHostValue to choose the user-edit or the direct route. A filled cache entry is not cleared
 * here, so a cached control has to stay in place under its number.
 */
#include "Common/EffectLayerAddon/CEffectProcessAddOn.h"

#include <algorithm>

#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"

namespace {

// Looks up once per number: a found control of the asked kind is kept; no
// control, or one of the other kind, keeps nothing.
template <class TControl>
TControl* CachedControl(TControl** io_cache, int32_t i_number, const CProcess& i_process)
{
    // Number 127 uses the last slot; 128 or -1 stays off the array and asks the process each time.
    const bool cached = i_number >= 0 && i_number < CEffectProcessAddOn::c_cachedControls;
    if (cached && io_cache[i_number])
        return io_cache[i_number];
    // The cast gives null both for a missing control and for one of the other kind, and a null
    // stored below still reads as an empty slot.
    auto* control = dynamic_cast<TControl*>(i_process.GetControl(i_number));
    if (cached)
        io_cache[i_number] = control;
    return control;
}

} // namespace

CEffectProcessAddOn::CEffectProcessAddOn()
{
    // The arrays have no initialisers of their own and CachedControl takes a non-null slot for a
    // control, so both must be null before the first lookup.
    std::fill(std::begin(m_discreteControls), std::end(m_discreteControls), nullptr);
    std::fill(std::begin(m_continuousControls), std::end(m_continuousControls), nullptr);
}

CEffectProcessAddOn::~CEffectProcessAddOn() = default;

void CEffectProcessAddOn::UpdateAllControls()
{
    // Starting at 0 means no pass through the loop if the count is not written.
    int16_t count = 0;
    GetNumControls(&count);
    for (int32_t number = 1; number <= count; ++number)
        ApplyControlValue(number);
}

CPluginControl* CEffectProcessAddOn::AddControl(CPluginControl* i_control)
{
    if (!i_control)
        return nullptr;
    // The ID is read before the hand-over and registered after it, when the control is already in
    // the process's list.
    const uint32_t id = i_control->GetID();
    CProcess::AddControl(i_control);
    RegisterControlID(id);
    return i_control;
}

CPluginControl_Discrete* CEffectProcessAddOn::FindDiscreteControl(int32_t i_number)
{
    return CachedControl(m_discreteControls, i_number, *this);
}

CPluginControl_Continuous* CEffectProcessAddOn::FindContinuousControl(int32_t i_number)
{
    return CachedControl(m_continuousControls, i_number, *this);
}

int32_t CEffectProcessAddOn::GetDiscreteControlValue(int32_t i_number)
{
    const CPluginControl_Discrete* control = FindDiscreteControl(i_number);
    return control ? control->GetDiscrete() : 0;
}

double CEffectProcessAddOn::GetContinuousControlValue(int32_t i_number)
{
    const CPluginControl_Continuous* control = FindContinuousControl(i_number);
    return control ? control->GetContinuousValue() : 0.0;
}

void CEffectProcessAddOn::SetDiscreteControlValue(int32_t i_number, int32_t i_step, bool i_asUserEdit)
{
    if (const CPluginControl_Discrete* control = FindDiscreteControl(i_number))
        SetHostValue(i_number, control->DiscreteToLong(i_step), i_asUserEdit);
}

void CEffectProcessAddOn::SetContinuousControlValue(int32_t i_number, double i_value, bool i_asUserEdit)
{
    if (const CPluginControl_Continuous* control = FindContinuousControl(i_number))
        SetHostValue(i_number, control->ContinuousToLong(i_value), i_asUserEdit);
}

void CEffectProcessAddOn::SetHostValue(int32_t i_number, int32_t i_value, bool i_asUserEdit)
{
    if (i_asUserEdit) {
        UserEditControl(i_number, i_value);
        return;
    }
    // The set comes first, so that whatever ControlValueChanged reaches can already read the new
    // value.
    SetControlValue(i_number, i_value);
    ControlValueChanged(i_number, i_value);
}
