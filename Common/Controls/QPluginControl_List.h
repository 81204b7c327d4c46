#pragma once
// A discrete control with one step per named item. Item names may hold
// shorter alternatives (see GetNameOfLength).
#include "Common/Controls/QPluginControl_Discrete.h"

#include <string>
#include <vector>

class QPluginControl_List : public QPluginControl_Discrete {
public:
    QPluginControl_List(uint32_t i_id, const char* i_name, const std::vector<std::string>& i_items,
                        int32_t i_defaultIndex, bool i_automatable);

    // The first item one of whose fitted names equals the text, ignoring
    // case; otherwise a whole number as an index; otherwise kBadParam.
    int32_t ValueFromString(const char* i_text) const override;
    bool IsKeyValid(uint16_t i_char) const override;
    void GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const override;

    const std::vector<std::string>& GetItems() const { return m_items; }

private:
    std::vector<std::string> m_items;
};
