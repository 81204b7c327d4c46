#include "HostTool/ControlSettings.h"

#include <iostream>

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/NoCase.h"
#include "HostSim/StateChunks.h"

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

// The number a text begins with, and the size of its last decimal place.
bool LeadingNumber(const std::string& i_text, double* o_value, double* o_place)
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
    return true;
}

} // namespace

bool TextTakenAsIs(const std::string& i_given, const std::string& i_taken)
{
    double given = 0.0, taken = 0.0, givenPlace = 0.0, takenPlace = 0.0;
    const bool givenNumber = LeadingNumber(i_given, &given, &givenPlace);
    const bool takenNumber = LeadingNumber(i_taken, &taken, &takenPlace);
    if (givenNumber && takenNumber)
        return std::fabs(given - taken) <= takenPlace / 2.0 + 1e-9 * std::fabs(taken);
    if (givenNumber != takenNumber)
        return false;
    return hostsim::SameNoCase(i_given, i_taken);
}

std::string ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting)
{
    using hostsim::HostError;
    const size_t equals = i_setting.find('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError("--set needs NAME=VALUE, not '" + i_setting + "'");
    const std::string name = i_setting.substr(0, equals);
    const std::string value = i_setting.substr(equals + 1);
    hostsim::InstanceControls controls(io_instance);
    const int32_t number = controls.FindByName(name);
    if (number == 0)
        throw HostError("type '" + zovud::FourCCToString(io_instance.Type().typeID) + "' has no control '" + name +
                        "'");
    int32_t hostValue = 0;
    if (controls.ValueFromText(number, value, &hostValue) != 0)
        throw HostError("control '" + name + "' cannot take the value '" + value + "'");
    if (const int32_t status = controls.SetValue(number, hostValue))
        throw HostError("setting control '" + name + "': " + DescribeStatus(io_instance, status), status);
    // What the control made of the value, when it is not what was given.
    const std::string taken = controls.ValueText(number, controls.Value(number));
    if (TextTakenAsIs(value, taken))
        return "";
    return name + "=" + value + " -> " + taken;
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
