#include "HostTool/ControlSettings.h"

#include <algorithm>
#include <iostream>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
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
#include "HostTool/FileReasons.h"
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

// A unit as an SI prefix and its base ("kHz": 1000 and "Hz", "ms": 0.001
// and "s", "k": 1000 and nothing); a unit of one letter is a prefix only
// when it is a prefix alone.
struct Scaled {
    double scale = 1.0;
    std::string base;
};

Scaled Split(const std::string& i_unit)
{
    static const struct {
        const char* prefix;
        double scale;
    } prefixes[] = {{"k", 1e3}, {"M", 1e6}, {"m", 1e-3}, {"u", 1e-6}, {"\xC2\xB5", 1e-6}};
    for (const auto& each : prefixes) {
        const std::string prefix = each.prefix;
        if (i_unit.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = i_unit.substr(prefix.size());
        // "min" is minutes, "mono" no prefix: the rest must be a unit the
        // prefix scales.
        if (rest.empty() || rest == "Hz" || rest == "s")
            return Scaled{each.scale, rest};
    }
    return Scaled{1.0, i_unit};
}

// A numeric text's quantity in its unit's base ("250 ms" -> 0.25 and "s").
bool Quantity(const std::string& i_text, double* o_value, std::string* o_base)
{
    double number = 0.0, place = 0.0;
    std::string unit;
    if (!LeadingNumber(i_text, &number, &place, &unit))
        return false;
    const Scaled scaled = Split(unit);
    *o_value = number * scaled.scale;
    *o_base = scaled.base;
    return true;
}

// The host value for a numeric text as written, and whether it lies beyond
// the control's range. A control may read a number by its size whatever
// unit follows it (the tape delay's time takes 4.9 as seconds, 5 as
// milliseconds): a quantity beyond the range is its nearer end, one inside
// it that the control read otherwise (i_read) the value whose text shows
// it, found over the host range (texts rise or fall with the value).
struct Reading {
    int32_t value = 0;
    bool beyond = false;
};

Reading AsWritten(const hostsim::InstanceControls& i_controls, int32_t i_number, const std::string& i_text,
                  int32_t i_read)
{
    double wanted = 0.0, low = 0.0, high = 0.0;
    std::string base, lowBase, highBase;
    if (!i_controls.IsContinuous(i_number) || !Quantity(i_text, &wanted, &base) ||
        !Quantity(i_controls.ValueText(i_number, INT32_MIN), &low, &lowBase) ||
        !Quantity(i_controls.ValueText(i_number, INT32_MAX), &high, &highBase) || lowBase != highBase ||
        !(base.empty() || hostsim::SameNoCase(base, lowBase)) || low == high)
        return {i_read, false};
    const bool rising = high > low;
    const double slack = 1e-9 * std::max(std::fabs(low), std::fabs(high));
    if (wanted < std::min(low, high) - slack)
        return {rising ? INT32_MIN : INT32_MAX, true};
    if (wanted > std::max(low, high) + slack)
        return {rising ? INT32_MAX : INT32_MIN, true};
    if (TextTakenAsIs(i_text, i_controls.ValueText(i_number, i_read)))
        return {i_read, false};
    int64_t below = INT32_MIN, above = INT32_MAX;
    while (above - below > 1) {
        const int64_t middle = below + (above - below) / 2;
        double at = 0.0;
        std::string atBase;
        if (!Quantity(i_controls.ValueText(i_number, int32_t(middle)), &at, &atBase))
            return {i_read, false};
        ((at < wanted) == rising ? below : above) = middle;
    }
    return {int32_t(above), false};
}

std::string LongName(const hostsim::InstanceControls& i_controls, int32_t i_number)
{
    const std::vector<std::string> forms = hostsim::ControlNameForms(i_controls, i_number);
    return forms.empty() ? zovud::FourCCToString(i_controls.ID(i_number)) : forms.front();
}

} // namespace

bool TextTakenAsIs(const std::string& i_given, const std::string& i_taken)
{
    double given = 0.0, taken = 0.0, givenPlace = 0.0, takenPlace = 0.0;
    std::string givenUnit, takenUnit;
    const bool givenNumber = LeadingNumber(i_given, &given, &givenPlace, &givenUnit);
    const bool takenNumber = LeadingNumber(i_taken, &taken, &takenPlace, &takenUnit);
    if (givenNumber && takenNumber) {
        // "6k" says what "6.00 kHz" says, "1.5s" what "1.500 s" does: the
        // numbers are compared in their units' common base.
        const Scaled givenScaled = Split(givenUnit);
        const Scaled takenScaled = Split(takenUnit);
        const double givenBase = given * givenScaled.scale;
        const double takenBase = taken * takenScaled.scale;
        return std::fabs(givenBase - takenBase) <= (takenPlace / 2.0 + 1e-9 * std::fabs(taken)) * takenScaled.scale &&
               (givenScaled.base.empty() || hostsim::SameNoCase(givenScaled.base, takenScaled.base));
    }
    if (givenNumber != takenNumber)
        return false;
    return hostsim::SameNoCase(i_given, i_taken);
}

std::string InShownUnit(const hostsim::InstanceControls& i_controls, int32_t i_number, const std::string& i_value)
{
    double number = 0.0, place = 0.0;
    std::string unit;
    if (!LeadingNumber(i_value, &number, &place, &unit))
        return i_value;
    const Scaled prefix = Split(unit);
    const bool barePrefix = !unit.empty() && prefix.base.empty() && prefix.scale != 1.0;
    if (!unit.empty() && !barePrefix)
        return i_value;
    const std::string shown = hostsim::ShownUnit(i_controls, i_number);
    if (shown.empty())
        return i_value;
    if (!barePrefix)
        return i_value + " " + shown;
    // A prefix without a unit is read against the shown unit as a bare
    // number is: the shown unit's own prefix names that unit ("6k" on a kHz
    // control is 6 kHz), any other scales the number in it ("1k" on a ms
    // control is 1000 ms, as "1000" is).
    const Scaled own = Split(shown);
    const double scale = !own.base.empty() && own.scale == prefix.scale ? 1.0 : prefix.scale;
    char text[48];
    std::snprintf(text, sizeof text, "%.15g %s", number * scale, shown.c_str());
    return text;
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

std::string ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting, bool i_bareInShownUnit)
{
    const size_t equals = i_setting.find('=');
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--set needs NAME=VALUE, not '" + i_setting + "'");
    const std::string name = i_setting.substr(0, equals);
    const std::string value = i_setting.substr(equals + 1);
    hostsim::InstanceControls controls(io_instance);
    const int32_t number = FindControlNamed(io_instance, name);
    // A bare number is in the unit the control shows (its prefix
    // included); a number with a unit or prefix is read as written.
    const std::string read = i_bareInShownUnit ? InShownUnit(controls, number, value) : value;
    int32_t hostValue = 0;
    if (controls.ValueFromText(number, read, &hostValue) != 0 &&
        (read == value || controls.ValueFromText(number, value, &hostValue) != 0))
        throw UsageError("control '" + LongName(controls, number) + "' cannot take the value '" + value + "'");
    const Reading reading = AsWritten(controls, number, read, hostValue);
    if (const int32_t status = controls.SetValue(number, reading.value))
        throw hostsim::HostError("setting control '" + name + "': " + DescribeStatus(io_instance, status), status);
    // What the control made of the value, when it is not what was given: a
    // clamp, or a text it read otherwise.
    const std::string taken = controls.ValueText(number, controls.Value(number));
    if (!reading.beyond && TextTakenAsIs(read, taken))
        return "";
    return LongName(controls, number) + "=" + value + " -> " + taken;
}

void RestoreSavedState(hostsim::Instance& io_instance, const std::string& i_path)
{
    const uint32_t typeID = io_instance.Type().typeID;
    // A folder or a file that does not open is said as for every other
    // input. A pipe or a device is opened once only: a second open could
    // part a pipe from its writer, and the read says why it fails.
    struct stat info {};
    if (stat(i_path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))
        CheckReadable(i_path);
    const std::vector<hostsim::SessionInstance> session = hostsim::ReadSession(i_path);
    for (const hostsim::SessionInstance& entry : session)
        if (entry.typeID == typeID) {
            // A refused chunk throws (one line, non-zero exit); values the
            // instance clamped into range are said, and the run goes on.
            std::vector<std::string> clamped;
            hostsim::RestoreState(io_instance, entry.chunks, &clamped);
            for (const std::string& note : clamped)
                std::cerr << "zovud-host: state file '" << i_path << "': " << note << "\n";
            return;
        }
    // Said with what the file holds instead: a state saved from another type.
    std::vector<std::string> held;
    for (const hostsim::SessionInstance& entry : session) {
        const std::string type = "'" + zovud::FourCCToString(entry.typeID) + "'";
        if (std::find(held.begin(), held.end(), type) == held.end())
            held.push_back(type);
    }
    const std::string wanted = "'" + zovud::FourCCToString(typeID) + "'";
    if (held.empty())
        throw hostsim::HostError("state file '" + i_path + "' holds no state");
    std::string types;
    for (size_t i = 0; i < held.size(); ++i)
        types += (i == 0 ? "" : i + 1 == held.size() ? " and " : ", ") + held[i];
    throw hostsim::HostError("state file '" + i_path + "' holds " +
                             (held.size() == 1 ? "a state of type " : "states of types ") + types + ", not " + wanted);
}

} // namespace hosttool
