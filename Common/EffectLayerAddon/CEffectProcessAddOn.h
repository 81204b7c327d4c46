#pragma once
// Typed access to the host's controls for the older effects: the discrete
// control at a host number read as its step, the continuous one as its
// value, both written back as a user edit (which the host's automation sees)
// or as a plain set. Each number's control is looked up once, cast to the
// kind asked for and kept; a number whose control is of the other kind (or
// has none yet) keeps no entry and is looked up again next time.
#include <cstdint>

#include "HostLibrary/CEffectProcess.h"

class CPluginControl;
class CPluginControl_Continuous;
class CPluginControl_Discrete;

class CEffectProcessAddOn : public virtual CEffectProcess {
public:
    // Host numbers 0..127 are cached; the older effects have far fewer
    // controls. A higher number is still answered, only never cached.
    static constexpr int32_t c_cachedControls = 128;

    CEffectProcessAddOn();
    ~CEffectProcessAddOn() override;

    // The apply-value hook for every host control number, 1 to the count.
    void UpdateAllControls();

    // Adds the control to the process's list and announces its ID to the host;
    // answers the control (null adds nothing).
    CPluginControl* AddControl(CPluginControl* i_control);

    // The control's current step / value; 0 when the number has no control of
    // that kind.
    int32_t GetDiscreteControlValue(int32_t i_number);
    double GetContinuousControlValue(int32_t i_number);

    // The step / value converted by the control into its host value, then as
    // a user edit (posted to the host's automation when its token service is
    // present) or set directly and reported as changed. Nothing when the
    // number has no control of that kind.
    void SetDiscreteControlValue(int32_t i_number, int32_t i_step, bool i_asUserEdit);
    void SetContinuousControlValue(int32_t i_number, double i_value, bool i_asUserEdit);

protected:
    // The typed control of a host number through the cache, or null.
    CPluginControl_Discrete* FindDiscreteControl(int32_t i_number);
    CPluginControl_Continuous* FindContinuousControl(int32_t i_number);

private:
    void SetHostValue(int32_t i_number, int32_t i_value, bool i_asUserEdit);

    CPluginControl_Discrete* m_discreteControls[c_cachedControls];
    CPluginControl_Continuous* m_continuousControls[c_cachedControls];
};
