/*
 * Gives each step of a discrete control the text of its item, and finds the step for typed text.
 * Alternatives splits an item at its line feeds: display takes the first piece, while matching
 * tries them in order.
 */
#include "HostLibrary/CPluginControl_List.h"

#include "HostLibrary/ControlText.h"

namespace {
std::vector<std::string> Alternatives(const std::string& i_item)
{
    // "Decay", a line feed and "Dcy" give two pieces. An empty item still gives one empty piece,
    // so front() in StepText always has an element.
    std::vector<std::string> result;
    size_t start = 0;
    while (true) {
        const size_t end = i_item.find('\n', start);
        result.push_back(i_item.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return result;
        start = end + 1;
    }
}
} // namespace

CPluginControl_List::CPluginControl_List(uint32_t i_id, std::string i_name, std::vector<std::string> i_items,
                                         int32_t i_default, bool i_automatable)
    : CPluginControl_Discrete(i_id, std::move(i_name), 0, i_items.empty() ? 1 : int32_t(i_items.size()) - 1,
                              i_default, i_automatable),
      m_items(std::move(i_items))
{
}

std::string CPluginControl_List::StepText(int32_t i_step) const
{
    if (i_step < 0 || size_t(i_step) >= m_items.size())
        return CPluginControl_Discrete::StepText(i_step);
    return Alternatives(m_items[size_t(i_step)]).front();
}

bool CPluginControl_List::StepFromText(const std::string& i_text, int32_t* o_step) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        for (const std::string& alternative : Alternatives(m_items[i]))
            if (controltext::StartsWithNoCase(alternative, i_text)) {
                *o_step = int32_t(i);
                return true;
            }
    // Numbers come last, so typing "1" picks an item that begins with "1" before it means step 1.
    return CPluginControl_Discrete::StepFromText(i_text, o_step);
}
