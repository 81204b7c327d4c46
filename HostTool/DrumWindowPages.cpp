/*
 * Translates a value of the drum tool's page control into the name of the page its window shows,
 * going from value to text, from text to item index, and from index to page name.
 */
#include "HostTool/DrumWindowPages.h"

#include "HostSim/ControlInfo.h"
#include "HostSim/InstanceControls.h"

namespace hosttool {

const std::vector<std::string>& DrumWindowPages()
{
    static const std::vector<std::string> pages = {"Timeline", "Config", "Learn", "Samples"};
    return pages;
}

std::string DrumWindowPageAt(hostsim::Instance& i_instance, int32_t i_number, int32_t i_value)
{
    // The step is the item whose text the value shows.
    const std::string text = hostsim::InstanceControls(i_instance).ValueText(i_number, i_value);
    for (const hostsim::ControlInfo& control : hostsim::DescribeControls(i_instance)) {
        if (control.number != i_number)
            continue;
        // Stops at the shorter list, so an item past the fourth gives "". A value showing the
        // third item's text gives step 2, "Learn".
        for (size_t step = 0; step < control.items.size() && step < DrumWindowPages().size(); ++step)
            if (control.items[step].text == text)
                return DrumWindowPages()[step];
    }
    return "";
}

} // namespace hosttool
