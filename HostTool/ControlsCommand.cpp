/*
 * Lists the controls of one plugin type, as JSON or as one text line per control. RunControls
 * parses the options, builds a host with a tempo source, loads the bundle and creates one instance
 * of the type. DescribeMarkedControls turns that instance into a vector of ControlInfo with
 * followsTempo filled in, and one of the two writers formats the vector. The writers only read the
 * vector and the stream they are given, so other commands can call them with their own. The tempo
 * source has to be installed before the load, and the text reaches standard output only once it is
 * complete.
 */
#include "HostTool/ControlsCommand.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostTool/DrumsCommand.h"
#include "HostTool/JsonWriter.h"
#include "HostTool/TempoOptions.h"
#include "HostTool/TypeLookup.h"
#include "HostTool/Usage.h"

namespace hosttool {

// Joins two lists by control ID: the descriptions give every control, TempoSourceControls gives
// the IDs to mark. A control whose ID is not among them gets false, so the flag is set either way.
std::vector<hostsim::ControlInfo> DescribeMarkedControls(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                                                         hostsim::Instance& i_instance)
{
    std::vector<hostsim::ControlInfo> controls = hostsim::DescribeControls(i_instance);
    const std::vector<uint32_t> following = TempoSourceControls(io_host, io_midi, i_instance);
    for (hostsim::ControlInfo& control : controls)
        control.followsTempo = std::find(following.begin(), following.end(), control.id) != following.end();
    return controls;
}

// The opening bracket is not indented, because it follows a key the caller has already written on
// that line; the closing one is, and no newline comes after it. i_indent must not be negative: the
// cast to size_t would make it a huge length.
void WriteControlsJson(std::ostream& o_out, const std::vector<hostsim::ControlInfo>& i_controls, int i_indent)
{
    const std::string pad(size_t(i_indent), ' ');
    if (i_controls.empty()) {
        o_out << "[]";
        return;
    }
    o_out << "[\n";
    for (size_t i = 0; i < i_controls.size(); ++i) {
        const hostsim::ControlInfo& control = i_controls[i];
        o_out << pad << "  {\"number\": " << control.number << ", \"id\": " << JsonString(zovud::FourCCToString(control.id))
              << ", \"name\": " << JsonString(control.name) << ", \"shortNames\": [";
        // The separator goes before each element but the first, so an empty list comes out as
        // "[]".
        for (size_t n = 0; n < control.shortNames.size(); ++n)
            o_out << (n ? ", " : "") << JsonString(control.shortNames[n]);
        o_out << "], \"kind\": " << JsonString(control.kind) << ",\n"
              << pad << "   \"minimum\": " << JsonString(control.minimumText)
              << ", \"maximum\": " << JsonString(control.maximumText) << ", \"items\": [";
        for (size_t n = 0; n < control.items.size(); ++n)
            o_out << (n ? ", " : "") << "{\"text\": " << JsonString(control.items[n].text)
                  << ", \"value\": " << control.items[n].value << "}";
        o_out << "],\n"
              << pad << "   \"default\": " << JsonString(control.defaultText)
              << ", \"defaultValue\": " << control.defaultValue << ", \"unit\": " << JsonString(control.unit)
              << ", \"steps\": " << control.steps
              << ", \"automatable\": " << (control.automatable ? "true" : "false")
              << ", \"needsTempoSource\": " << (control.followsTempo ? "true" : "false") << "}"
              << (i + 1 < i_controls.size() ? "," : "") << "\n";
    }
    o_out << pad << "]";
}

namespace {

// What a control's line alone would mislead about: the drum tool's window
// shows its pages by the "Page" control's step, not by its item texts.
std::string ControlRemark(uint32_t i_typeID, const hostsim::ControlInfo& i_control)
{
    if (i_typeID == c_drumToolType && i_control.id == zovud::FourCC("page"))
        return "  the window shows its own pages by step (Timeline, Config, Learn, Samples), not these items: "
               "drums --png FILE --page NAME picks one";
    return "";
}

} // namespace

// Meant for reading, not parsing: names and item texts go out as they are, and a long list of
// short names is thinned. The JSON writer gives the full list.
void WriteControlLines(std::ostream& o_out, const std::vector<hostsim::ControlInfo>& i_controls, uint32_t i_typeID)
{
    for (const hostsim::ControlInfo& control : i_controls) {
        o_out << control.number << "  " << zovud::FourCCToString(control.id) << "  " << control.name;
        // A control that only cuts its name gives a form at every length:
        // show the whole-word ones and the shortest. --set takes every form
        // the control gives all the same.
        const auto isCut = [&](const std::string& form) {
            return control.name.compare(0, form.size(), form) == 0;
        };
        // A copy, since the thinning below must not touch the caller's list.
        std::vector<std::string> shown = control.shortNames;
        // An empty list also passes all_of; the size test keeps it out, and leaves one or two
        // forms as they are.
        if (std::all_of(shown.begin(), shown.end(), isCut) && shown.size() > 2) {
            std::vector<std::string> words;
            for (size_t n = 0; n < shown.size(); ++n) {
                const std::string& form = shown[n];
                // isCut held for every form, so form.size() is at most the name's length and the
                // index is valid; at the full length it reads the terminating null, which is no
                // space. For "Filter Cutoff" with the forms "Filter Cut", "Filter" and "Fil", the
                // first is dropped (an "o" follows), the second kept (a space follows), the third
                // kept as the last.
                const bool wholeWords = !form.empty() && form.back() != ' ' && control.name[form.size()] == ' ';
                if (wholeWords || n + 1 == shown.size())
                    words.push_back(form);
            }
            shown = words;
        }
        if (!shown.empty()) {
            o_out << " (";
            for (size_t n = 0; n < shown.size(); ++n)
                o_out << (n ? ", " : "") << shown[n];
            o_out << ")";
        }
        o_out << "  " << control.kind << "  ";
        // Items, where a control has them, replace the range: their texts already name its values.
        if (control.items.empty()) {
            o_out << control.minimumText << " .. " << control.maximumText;
        } else {
            for (size_t n = 0; n < control.items.size(); ++n)
                o_out << (n ? " | " : "") << control.items[n].text;
        }
        o_out << "  default " << control.defaultText;
        if (!control.unit.empty())
            o_out << "  unit " << control.unit;
        o_out << "  " << control.steps << " steps" << (control.automatable ? "  automatable" : "")
              << (control.followsTempo ? "  needs --tempo or --midi-clock" : "") << ControlRemark(i_typeID, control)
              << "\n";
    }
}

int RunControls(const std::string& i_bundle, const std::vector<std::string>& i_arguments)
{
    std::string typeText;
    bool json = false;
    for (size_t i = 0; i < i_arguments.size(); ++i) {
        const std::string& option = i_arguments[i];
        if (option == "--json") {
            json = true;
        } else if (option == "--type") {
            if (i + 1 >= i_arguments.size())
                throw UsageError("option '--type' needs a value");
            // The next argument is taken whatever it looks like, so "--type --json" asks for a
            // type named "--json". A repeated --type replaces the earlier one.
            typeText = i_arguments[++i];
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    // An empty value given to --type ends here too, before any host is built.
    if (typeText.empty())
        throw UsageError("option --type ID is needed");
    hostsim::Host host(i_bundle);
    // A session with a tempo source, so that controls following one are
    // there to list (and are marked).
    hostsim::SessionMidi* midi = TempoOptions{}.Install(host, hostsim::Host::c_defaultSampleRate);
    host.Load();
    const hostsim::TypeInfo& type = FindTypeNamed(host, typeText);
    auto instance = host.CreateInstance(type.typeID);
    const std::vector<hostsim::ControlInfo> controls = DescribeMarkedControls(host, *midi, *instance);
    // Collected first, so an exception while describing or formatting leaves standard output empty
    // rather than holding half a JSON document.
    std::ostringstream out;
    if (json) {
        out << "{\"typeID\": " << JsonString(zovud::FourCCToString(type.typeID))
            << ", \"name\": " << JsonString(type.typeName) << ", \"controls\": ";
        WriteControlsJson(out, controls, 0);
        out << "}\n";
    } else {
        out << zovud::FourCCToString(type.typeID) << " (" << type.typeName << "): " << controls.size()
            << (controls.size() == 1 ? " control\n" : " controls\n");
        WriteControlLines(out, controls, type.typeID);
    }
    std::cout << out.str();
    return 0;
}

} // namespace hosttool
