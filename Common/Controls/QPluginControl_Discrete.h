#pragma once
// A control whose plain value is an integer step in min..max.
#include "Common/Controls/QPluginControl.h"

#include <cstdint>
#include <string>

class QPluginControl_Discrete : public QPluginControl {
public:
    QPluginControl_Discrete(uint32_t i_id, const char* i_name, int32_t i_min, int32_t i_max, int32_t i_default,
                            bool i_automatable);

    uint32_t GetID() const override { return m_id; }
    int32_t GetDefaultNormalized() const override;
    void SetDefaultNormalized(int32_t i_normalized) override;
    int32_t GetNumSteps() const override;
    // A whole number (a fractional part is dropped), clamped into the range.
    int32_t ValueFromString(const char* i_text) const override;
    bool IsKeyValid(uint16_t i_char) const override;
    void GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t i_tag) const override;
    int32_t IsContinuous() const override { return 0; }
    void GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const override;
    bool IsAutomatable() const override { return m_automatable; }

    int32_t GetValue() const { return NormalizedToValue(GetNormalized()); }
    int32_t ValueToNormalized(int32_t i_value) const;
    int32_t NormalizedToValue(int32_t i_normalized) const;
    int32_t GetMin() const { return m_min; }
    int32_t GetMax() const { return m_max; }
    int32_t GetDefault() const { return m_default; }
    const std::string& GetName() const { return m_name; }

protected:
    // Reads "[blanks][sign]digits[.digits][blanks]" into o_value (saturated
    // to the int32 range); false for any other text.
    static bool ReadWholeNumber(const char* i_text, int32_t& o_value);
    // The number rule shared by the list and on/off controls: a whole number
    // gives its clamped step, other text is rejected with kBadParam.
    int32_t NumberFromString(const char* i_text) const;
    static bool IsDiscreteKey(uint16_t i_char);

    uint32_t m_id;
    std::string m_name;
    int32_t m_min;
    int32_t m_max;
    int32_t m_default;
    bool m_automatable;
};
