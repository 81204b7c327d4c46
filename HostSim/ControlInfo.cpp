#include "HostSim/ControlInfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"

namespace hostsim {

namespace {

// The longest value text the host asks for.
constexpr int32_t c_textLength = 31;
// Lists longer than this are shown by their range.
constexpr int32_t c_maxItems = 64;

// The host value of step i_step of i_steps, spread evenly over the range.
int32_t StepValue(int32_t i_step, int32_t i_steps)
{
    if (i_steps <= 1)
        return INT32_MIN;
    const double span = double(INT32_MAX) - double(INT32_MIN);
    const long long value = std::llround(double(INT32_MIN) + span * double(i_step) / double(i_steps - 1));
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

std::vector<std::string> ControlNameForms(const InstanceControls& i_controls, int32_t i_number)
{
    std::vector<std::string> forms;
    auto add = [&](const std::string& i_form) {
        if (!i_form.empty() && std::find(forms.begin(), forms.end(), i_form) == forms.end())
            forms.push_back(i_form);
    };
    // Some controls carry their forms in one text, one a line.
    const std::string whole = i_controls.Name(i_number);
    for (size_t start = 0; start <= whole.size();) {
        const size_t end = std::min(whole.find('\n', start), whole.size());
        add(whole.substr(start, end - start));
        start = end + 1;
    }
    // Forms cut to one or two letters say nothing a host shows.
    for (int32_t length = c_textLength; length >= 3; --length) {
        std::string form = i_controls.Name(i_number, length);
        form = form.substr(0, form.find('\n'));
        add(form);
    }
    return forms;
}

std::string UnitOfText(const std::string& i_text)
{
    size_t at = 0;
    if (at < i_text.size() && (i_text[at] == '+' || i_text[at] == '-'))
        ++at;
    const size_t digits = at;
    while (at < i_text.size() && (std::isdigit(static_cast<unsigned char>(i_text[at])) || i_text[at] == '.'))
        ++at;
    if (at == digits)
        return "";
    while (at < i_text.size() && i_text[at] == ' ')
        ++at;
    std::string unit = i_text.substr(at);
    unit.erase(unit.find_last_not_of(' ') + 1);
    // A lone SI prefix ("16m" of a control that shows no unit text) scales
    // the number; it is not a unit.
    if (unit == "m" || unit == "k" || unit == "M" || unit == "u" || unit == "\xC2\xB5")
        return "";
    return unit;
}

std::string ShownUnit(const InstanceControls& i_controls, int32_t i_number)
{
    const std::string unit = UnitOfText(i_controls.ValueText(i_number, i_controls.Default(i_number), c_textLength));
    return unit.empty() ? UnitOfText(i_controls.ValueText(i_number, INT32_MAX, c_textLength)) : unit;
}

std::vector<ControlInfo> DescribeControls(Instance& io_instance)
{
    InstanceControls controls(io_instance);
    const std::vector<uint32_t> announced = io_instance.AnnouncedControlIDs();
    std::vector<ControlInfo> list;
    const int32_t count = controls.Count();
    for (int32_t number = 1; number <= count; ++number) {
        ControlInfo info;
        info.number = number;
        info.id = controls.ID(number);
        std::vector<std::string> forms = ControlNameForms(controls, number);
        if (!forms.empty()) {
            info.name = forms.front();
            info.shortNames.assign(forms.begin() + 1, forms.end());
        }
        info.steps = controls.NumSteps(number);
        const bool continuous = controls.IsContinuous(number);
        info.kind = continuous ? "continuous" : info.steps == 2 ? "switch" : "list";
        info.defaultValue = controls.Default(number);
        info.defaultText = controls.ValueText(number, info.defaultValue, c_textLength);
        info.minimumText = controls.ValueText(number, INT32_MIN, c_textLength);
        info.maximumText = controls.ValueText(number, INT32_MAX, c_textLength);
        if (!continuous && info.steps >= 1 && info.steps <= c_maxItems) {
            for (int32_t step = 0; step < info.steps; ++step) {
                ControlItem item;
                item.text = controls.ValueText(number, StepValue(step, info.steps), c_textLength);
                // The control's own value for the text, where it reads it back.
                if (controls.ValueFromText(number, item.text, &item.value) != 0)
                    item.value = StepValue(step, info.steps);
                info.items.push_back(item);
            }
        }
        info.unit = ShownUnit(controls, number);
        info.automatable = controls.IsAutomatable(number);
        info.announced = std::find(announced.begin(), announced.end(), info.id) != announced.end();
        list.push_back(std::move(info));
    }
    return list;
}

} // namespace hostsim
