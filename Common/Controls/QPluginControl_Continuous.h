#pragma once
// A control whose plain value is a double in min..max, shown with a
// precision, a unit and SI prefixes from a range of the prefix table. The
// taper (linear or logarithmic) comes from a subclass.
#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl.h"

#include <cstdint>
#include <string>

class QPluginControl_Continuous : public QPluginControl {
public:
    uint32_t GetID() const override { return m_id; }
    int32_t GetDefaultNormalized() const override;
    void SetDefaultNormalized(int32_t i_normalized) override;
    int32_t ValueFromString(const char* i_text) const override;
    bool IsKeyValid(uint16_t i_char) const override;
    void GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t i_tag) const override;
    int32_t IsContinuous() const override { return 1; }
    void GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const override;
    bool IsAutomatable() const override { return m_automatable; }

    virtual int32_t ValueToNormalized(double i_value) const = 0;
    virtual double NormalizedToValue(int32_t i_normalized) const = 0;

    double GetValue() const { return NormalizedToValue(GetNormalized()); }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetDefault() const { return m_default; }
    int32_t GetPrecision() const { return m_precision; }
    void SetPrecision(int32_t i_precision) { m_precision = i_precision; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetUnit() const { return m_unit; }

protected:
    // The prefix range is given by its first and last rows, both included; a
    // null first row means no prefixes.
    QPluginControl_Continuous(uint32_t i_id, const char* i_name, double i_min, double i_max, double i_default,
                              bool i_automatable, const SIPrefixEntry* i_firstRow, const SIPrefixEntry* i_lastRow);

    // Reads typed text with the unit, the prefix range and the word a bare
    // number stands for.
    double ReadText(const char* i_text, const std::string& i_defaultWord) const;

    uint32_t m_id;
    std::string m_name;
    double m_min;
    double m_max;
    double m_default;
    bool m_automatable;
    int32_t m_precision = 1;
    std::string m_unit;
    const SIPrefixEntry* m_tableFirst;
    const SIPrefixEntry* m_tableEnd;
};
