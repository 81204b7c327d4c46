#pragma once
// A discrete control with one step per item text. An item's text may hold
// shorter alternatives after line feeds; the value text is the longest
// alternative that fits.
#include <vector>

#include "HostLibrary/CPluginControl_Discrete.h"

class CPluginControl_List : public CPluginControl_Discrete {
public:
    CPluginControl_List(uint32_t i_id, std::string i_name, std::vector<std::string> i_items, int32_t i_default,
                        bool i_automatable = true);

    const std::vector<std::string>& GetItems() const { return m_items; }

protected:
    std::string StepText(int32_t i_step) const override;
    // The first item of which the text is a case-insensitive prefix (of any
    // alternative), else a step number.
    bool StepFromText(const std::string& i_text, int32_t* o_step) const override;

private:
    std::vector<std::string> m_items;
};
