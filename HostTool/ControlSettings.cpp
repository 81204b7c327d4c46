#include "HostTool/ControlSettings.h"

#include <algorithm>
#include <iostream>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/ControlInfo.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/NoCase.h"
#include "HostSim/StateChunks.h"
#include "HostTool/NearestName.h"
#include "HostTool/Usage.h"

namespace hosttool {

std::string DescribeStatus(const hostsim::Instance& i_instance, int32_t i_status)
{
    std::string text = hostsim::DescribeHostCode(i_status);
    const std::string why = hostsim::LastBundleError(i_instance.Bundle());
    if (!why.empty())
        text += ": " + why;
    return text;
}

namespace {

// The number a text begins with, the size of its last decimal place and the
// unit after it ("" for none).
bool LeadingNumber(const std::string& i_text, double* o_value, double* o_place, std::string* o_unit = nullptr)
{
    const char* begin = i_text.c_str();
    char* end = nullptr;
    *o_value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(*o_value))
        return false;
    const std::string number(begin, size_t(end - begin));
    const size_t dot = number.find('.');
    const size_t decimals = dot == std::string::npos ? 0 : number.size() - dot - 1;
    *o_place = std::pow(10.0, -double(decimals));
    if (o_unit) {
        std::string unit(end);
        const size_t first = unit.find_first_not_of(' ');
        *o_unit = first == std::string::npos ? "" : unit.substr(first, unit.find_last_not_of(' ') - first + 1);
    }
    return true;
}

std::string LongName(const hostsim::InstanceControls& i_controls, int32_t i_number)
{
    const std::vector<std::string> forms = hostsim::ControlNameForms(i_controls, i_number);
    return forms.empty() ? zovud::FourCCToString(i_controls.ID(i_number)) : forms.front();
}

} // namespace

bool TextTakenAsIs(const std::string& i_given, const std::string& i_taken, const std::string& i_top)
{
    double given = 0.0, taken = 0.0, top = 0.0, givenPlace = 0.0, takenPlace = 0.0, topPlace = 0.0;
    std::string givenUnit, takenUnit, topUnit;
    const bool givenNumber = LeadingNumber(i_given, &given, &givenPlace, &givenUnit);
    const bool takenNumber = LeadingNumber(i_taken, &taken, &takenPlace, &takenUnit);
    if (givenNumber && takenNumber) {
        if (givenUnit.empty() && LeadingNumber(i_top, &top, &topPlace, &topUnit))
            givenUnit = topUnit;
        return std::fabs(given - taken) <= takenPlace / 2.0 + 1e-9 * std::fabs(taken) &&
               (givenUnit.empty() || hostsim::SameNoCase(givenUnit, takenUnit));
    }
    if (givenNumber != takenNumber)
        return false;
    return hostsim::SameNoCase(i_given, i_taken);
}

int32_t FindControlNamed(hostsim::Instance& i_instance, const std::string& i_name)
{
    hostsim::InstanceControls controls(i_instance);
    std::vector<int32_t> matches;
    int32_t exactID = 0;
    std::vector<std::string> every;
    std::vector<int32_t> owners;
    for (int32_t number = 1; number <= controls.Count(); ++number) {
        const std::string id = zovud::FourCCToString(controls.ID(number));
        bool named = hostsim::SameNoCase(id, i_name);
        if (id == i_name)
            exactID = number;
        for (const std::string& form : hostsim::ControlNameForms(controls, number)) {
            named = named || hostsim::SameNoCase(form, i_name);
            every.push_back(form);
            owners.push_back(number);
        }
        if (named)
            matches.push_back(number);
    }
    if (matches.size() == 1)
        return matches.front();
    if (exactID != 0)
        return exactID;
    const std::string type = zovud::FourCCToString(i_instance.Type().typeID);
    if (matches.empty()) {
        // The nearest of every form, said by its control's long name.
        std::string nearest = NearestName(i_name, every, 3);
        if (!nearest.empty())
            nearest = LongName(controls, owners[size_t(std::find(every.begin(), every.end(), nearest) - every.begin())]);
        throw UsageError("type '" + type + "' has no control '" + i_name + "' (" +
                         (nearest.empty() ? "zovud-host controls --type " + type + " lists them"
                                          : "did you mean '" + nearest + "'?") +
                         ")");
    }
    std::string both;
    for (size_t i = 0; i < matches.size(); ++i)
        both += (i == 0 ? "" : i + 1 == matches.size() ? " and " : ", ") + std::string("'") +
                LongName(controls, matches[i]) + "' (" + zovud::FourCCToString(controls.ID(matches[i])) + ")";
    throw UsageError("control name '" + i_name + "' is shared by " + both + "; name one by its ID");
}

std::string ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting)
{
    const size_t equals = i_setting.find('=');
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--set needs NAME=VALUE, not '" + i_setting + "'");
    const std::string name = i_setting.substr(0, equals);
    const std::string value = i_setting.substr(equals + 1);
    hostsim::InstanceControls controls(io_instance);
    const int32_t number = FindControlNamed(io_instance, name);
    int32_t hostValue = 0;
    if (controls.ValueFromText(number, value, &hostValue) != 0)
        throw UsageError("control '" + LongName(controls, number) + "' cannot take the value '" + value + "'");
    if (const int32_t status = controls.SetValue(number, hostValue))
        throw hostsim::HostError("setting control '" + name + "': " + DescribeStatus(io_instance, status), status);
    // What the control made of the value, when it is not what was given: a
    // clamp, or a bare number it read in another unit than its own (the
    // unit it shows at its top).
    const std::string taken = controls.ValueText(number, controls.Value(number));
    const std::string top = controls.ValueText(number, 2147483647);
    if (TextTakenAsIs(value, taken, top))
        return "";
    return LongName(controls, number) + "=" + value + " -> " + taken;
}

void RestoreSavedState(hostsim::Instance& io_instance, const std::string& i_path)
{
    const uint32_t typeID = io_instance.Type().typeID;
    for (const hostsim::SessionInstance& entry : hostsim::ReadSession(i_path))
        if (entry.typeID == typeID) {
            // A refused chunk throws (one line, non-zero exit); values the
            // instance clamped into range are said, and the run goes on.
            std::vector<std::string> clamped;
            hostsim::RestoreState(io_instance, entry.chunks, &clamped);
            for (const std::string& note : clamped)
                std::cerr << "zovud-host: state file '" << i_path << "': " << note << "\n";
            return;
        }
    throw hostsim::HostError("state file '" + i_path + "' holds no state of type '" + zovud::FourCCToString(typeID) + "'");
}

} // namespace hosttool
