#pragma once
// A control whose value is a real number in min..max. The taper (how the
// host value spreads over the range) is linear here; kinds override
// ContinuousToLong / LongToContinuous for others. The value text has a set
// number of decimals and an optional unit.
#include "HostLibrary/CPluginControl.h"

class CPluginControl_Continuous : public CPluginControl {
public:
    CPluginControl_Continuous(uint32_t i_id, std::string i_name, double i_min, double i_max, double i_default,
                              int32_t i_numSteps, bool i_automatable = true);

    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }

    // The taper. Values outside the range are clamped.
    virtual int32_t ContinuousToLong(double i_value) const;
    virtual double LongToContinuous(int32_t i_value) const;

    double GetContinuousValue() const { return LongToContinuous(GetValue()); }
    double GetDefaultContinuous() const { return LongToContinuous(GetDefaultValue()); }

    void SetDisplayDigits(int32_t i_digits) { m_digits = i_digits < 0 ? 0 : (i_digits > 9 ? 9 : i_digits); }
    int32_t GetDisplayDigits() const { return m_digits; }
    void SetUnit(std::string i_unit) { m_unit = std::move(i_unit); }
    const std::string& GetUnit() const { return m_unit; }

    int32_t GetNumSteps() const override { return m_numSteps; }
    bool IsContinuous() const override { return true; }
    std::string ValueText(int32_t i_value) const override;
    int32_t ConvertStringToValue(const char* i_text) const override;

protected:
    // The number shown for a value (the gain kinds show decibels) and back.
    virtual double DisplayOfValue(double i_value) const { return i_value; }
    virtual bool ValueOfDisplay(double i_display, double* o_value) const;
    // The value's default set after construction, once the kind's taper exists.
    void ResetDefault(double i_default);

private:
    double m_min;
    double m_max;
    int32_t m_numSteps;
    int32_t m_digits = 1;
    std::string m_unit;
};
