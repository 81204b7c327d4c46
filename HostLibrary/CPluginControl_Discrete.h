#pragma once
// A control whose value is an integer step in min..max; the host value maps
// onto the steps evenly (DiscreteToControlLong / ControlLongToDiscrete).
#include "HostLibrary/CPluginControl.h"

class CPluginControl_Discrete : public CPluginControl {
public:
    CPluginControl_Discrete(uint32_t i_id, std::string i_name, int32_t i_min, int32_t i_max, int32_t i_default,
                            bool i_automatable = true);

    int32_t GetMin() const { return m_min; }
    int32_t GetMax() const { return m_max; }

    // The step a host value shows, and the host value of a step (clamped).
    int32_t LongToDiscrete(int32_t i_value) const;
    int32_t DiscreteToLong(int32_t i_step) const;
    int32_t GetDiscrete() const { return LongToDiscrete(GetValue()); }
    int32_t GetDefaultDiscrete() const { return LongToDiscrete(GetDefaultValue()); }

    int32_t GetNumSteps() const override { return m_max - m_min + 1; }
    bool IsContinuous() const override { return false; }
    std::string ValueText(int32_t i_value) const override;
    int32_t ConvertStringToValue(const char* i_text) const override;

protected:
    // The text of one step; the plain number unless a kind names its steps.
    virtual std::string StepText(int32_t i_step) const;
    // The step a typed text names, or false; the base reads a number.
    virtual bool StepFromText(const std::string& i_text, int32_t* o_step) const;

private:
    int32_t m_min;
    int32_t m_max;
};
