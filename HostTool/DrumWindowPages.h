#pragma once
// The drum tool's window shows one of its pages by the step of its "Page"
// control, in the window's own order, not that of the control's item
// texts (step 2, "Inspect", is the Learn page).
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {
class Instance;
}

namespace hosttool {

// The window's pages by step: Timeline, Config, Learn, Samples.
const std::vector<std::string>& DrumWindowPages();

// The page the window shows for the Page control (host number i_number)
// at i_value; "" for a step the window has no page for.
std::string DrumWindowPageAt(hostsim::Instance& i_instance, int32_t i_number, int32_t i_value);

} // namespace hosttool
