#pragma once
// What a workstation learns about one control of an instance, asking only
// the host's control queries: its names of every length, ID, kind, range or
// items, default, unit, steps and whether the host may automate it.
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

class Instance;

struct ControlItem {
    int32_t value = 0;  // the host value that selects the item
    std::string text;
};

struct ControlInfo {
    int32_t number = 0;  // 1-based host number
    uint32_t id = 0;
    std::string name;                     // the long name
    std::vector<std::string> shortNames;  // shorter forms, longest first
    std::string kind;                     // "continuous", "switch" or "list"
    int32_t steps = 0;
    int32_t defaultValue = 0;
    std::string defaultText;
    std::string minimumText, maximumText;  // the texts at either end of the range
    std::vector<ControlItem> items;        // the choices of a switch or list
    std::string unit;                      // "" when the values carry none
    bool automatable = false;              // as the instance declares it
    bool announced = false;                // among the controls announced to the host
    bool followsTempo = false;             // exists only with a tempo source (the caller sets it)
};

class InstanceControls;

// A control's names: the long one first, then the shorter forms the host
// asks for (longest first, none under three letters), without repeats.
std::vector<std::string> ControlNameForms(const InstanceControls& i_controls, int32_t i_number);

// Every control of the instance, in host order.
std::vector<ControlInfo> DescribeControls(Instance& io_instance);

// The unit a value text ends in, as it shows it ("+20.0 dB" -> "dB",
// "1.5 kHz" -> "kHz", "Slow" -> ""); only texts that begin with a number
// carry one.
std::string UnitOfText(const std::string& i_text);

// The unit a host shows for a control (ControlInfo::unit): the one its text
// at its default carries, else the one at its top; "" when neither has one.
std::string ShownUnit(const InstanceControls& i_controls, int32_t i_number);

} // namespace hostsim
