/*
 * Publishes the bundle's types as aligned text lines or as a JSON array. RunList settles the
 * arguments before it loads the bundle, installs the tempo source before the load, and gathers the
 * listing in memory, so a failure on the way leaves standard output empty. The text form needs the
 * published fields alone; the JSON form also makes a short-lived instance of a type that has a
 * factory, to learn its controls and whether it opens an editor. A type whose instance fails with
 * a HostError is still listed, with the reason among its "does" words.
 */
#include "HostTool/ListCommand.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <iostream>
#include <sstream>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostABI/EditorEntries.h"
#include "HostABI/GroupEntries.h"
#include "HostSim/ControlInfo.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/LoadedBundle.h"
#include "HostTool/ControlsCommand.h"
#include "HostTool/DrumsCommand.h"
#include "HostTool/JsonWriter.h"
#include "HostTool/TempoOptions.h"
#include "HostTool/Usage.h"

namespace hosttool {

using zovud::FourCCToString;

// Only 0 and 1 are worded here: format 2 with 3 channels reads "format 2 (3 ch)", where
// FormatWords says "LCR".
std::string DescribeFormat(int32_t i_format, int32_t i_channels)
{
    if (i_format < 0)
        return std::to_string(i_channels) + " ch";
    if (i_format == 0)
        return "mono";
    if (i_format == 1)
        return "stereo";
    return "format " + std::to_string(i_format) + " (" + std::to_string(i_channels) + " ch)";
}

std::string FormatWords(int32_t i_format, int32_t i_channels)
{
    switch (i_format) {
    case 0: return "mono";
    case 1: return "stereo";
    case 2: return "LCR";
    case 3: return "quad";
    case 4: return "LCRS";
    case 5: return "5.0";
    case 6: return "5.1";
    case 7: return "6.0";
    case 8: return "6.1";
    case 9: return "7.0";
    case 10: return "7.1";
    // Numbers outside 0 to 10, negative ones included, fall back on the channel count: -1 with 2
    // channels gives "2 channels".
    default: return std::to_string(i_channels) + " channels";
    }
}

std::vector<std::string> CategoryWords(uint32_t i_category)
{
    static const char* const c_words[] = {"equaliser",     "dynamics",  "pitch shift",  "reverb",
                                          "delay",         "modulation", "harmonic",     "noise reduction",
                                          "dither",        "sound field", "hardware insert", "instrument"};
    std::vector<std::string> words;
    // Lowest bit first, so the words keep the table's order: 0x5 gives "equaliser" and "pitch
    // shift", bit 12 gives "category bit 12", and 0 leaves the list empty.
    for (uint32_t bit = 0; bit < 32; ++bit)
        if (i_category & (1u << bit))
            words.push_back(bit < std::size(c_words) ? c_words[bit] : "category bit " + std::to_string(bit));
    return words;
}

namespace {

// What an instance of the type does on this computer, and its controls.
struct TypeAbilities {
    std::vector<std::string> does;
    std::vector<hostsim::ControlInfo> controls;
};

// A HostError becomes words in does, so that one such type does not end the whole listing. The
// instance lives only until the return, well before RunList unloads the host.
TypeAbilities Abilities(hostsim::Host& io_host, hostsim::SessionMidi& io_midi, const hostsim::TypeInfo& i_type)
{
    TypeAbilities abilities;
    if (!i_type.hasFactory) {
        abilities.does.push_back("nothing yet: this build makes no instance of it");
        return abilities;
    }
    std::unique_ptr<hostsim::Instance> instance;
    try {
        instance = io_host.CreateInstance(i_type.typeID);
        // Inside the try as well: a HostError while the controls are read is reported like a
        // failed creation, and controls stays empty.
        abilities.controls = DescribeMarkedControls(io_host, io_midi, *instance);
    } catch (const hostsim::HostError& error) {
        abilities.does.push_back(std::string("nothing: ") + error.what());
        return abilities;
    }
    // The kind is tested before the type ID, since a card type renders no audio here whatever its
    // ID.
    if (i_type.kind == ZV_KIND_DSP_CARD)
        abilities.does.push_back("DSP card: writes its coefficient words, no audio");
    else if (i_type.typeID == c_drumToolType)
        abilities.does.push_back("analyses and replaces drums through zovud-host drums");
    else
        abilities.does.push_back("renders audio");
    if (hostsim::OpensAnEditor(*instance))
        abilities.does.push_back("has an editor");
    return abilities;
}

std::string Formats(const hostsim::TypeInfo& i_type)
{
    std::string text = "in " + DescribeFormat(i_type.inputFormat, i_type.inputChannels) + ", out " +
                       DescribeFormat(i_type.outputFormat, i_type.outputChannels);
    // A side-chain format of 0 stands for none and is left out.
    if (i_type.sideChainFormat != 0)
        text += ", side chain " + std::to_string(i_type.sideChainFormat);
    return text;
}

} // namespace

void WriteTypeLines(std::ostream& o_out, const std::vector<hostsim::TypeInfo>& i_types)
{
    for (const hostsim::TypeInfo& type : i_types) {
        char line[256];
        // snprintf cuts a longer line at 255 characters instead of overrunning the buffer. The
        // strings behind each c_str() are temporaries that last until this call ends, so the
        // pointers must not be kept beyond it.
        std::snprintf(line, sizeof line, "%s  %s  %s  %-10s  %-24s  %s", FourCCToString(type.typeID).c_str(),
                      FourCCToString(type.productID).c_str(), FourCCToString(type.manufacturerID).c_str(),
                      hostsim::KindName(type.kind), type.typeName.c_str(), Formats(type).c_str());
        o_out << line << '\n';
    }
}

void WriteTypeJson(std::ostream& o_out, hostsim::Host& io_host, hostsim::SessionMidi& io_midi)
{
    const std::vector<hostsim::TypeInfo>& types = io_host.Types();
    o_out << "[\n";
    for (size_t i = 0; i < types.size(); ++i) {
        const hostsim::TypeInfo& type = types[i];
        const TypeAbilities abilities = Abilities(io_host, io_midi, type);
        o_out << "  {\"typeID\": " << JsonString(FourCCToString(type.typeID))
              << ", \"productID\": " << JsonString(FourCCToString(type.productID))
              << ", \"manufacturerID\": " << JsonString(FourCCToString(type.manufacturerID))
              << ", \"kind\": " << JsonString(hostsim::KindName(type.kind))
              << ", \"name\": " << JsonString(type.typeName)
              << ", \"manufacturer\": " << JsonString(type.manufacturerName)
              << ", \"category\": " << type.category
              << ", \"inputFormat\": " << type.inputFormat << ", \"outputFormat\": " << type.outputFormat
              << ", \"sideChainFormat\": " << type.sideChainFormat
              << ", \"inputChannels\": " << type.inputChannels << ", \"outputChannels\": " << type.outputChannels
              << ",\n   \"categories\": [";
        const std::vector<std::string> categories = CategoryWords(type.category);
        // The separator goes before each word but the first, so an empty list writes "[]".
        for (size_t n = 0; n < categories.size(); ++n)
            o_out << (n ? ", " : "") << JsonString(categories[n]);
        // The format numbers above are repeated in words; sideChain is a bare null for format 0
        // and "mono" for the rest.
        o_out << "], \"input\": " << JsonString(FormatWords(type.inputFormat, type.inputChannels))
              << ", \"output\": " << JsonString(FormatWords(type.outputFormat, type.outputChannels))
              << ", \"sideChain\": "
              << (type.sideChainFormat == 0 ? std::string("null") : JsonString("mono")) << ", \"does\": [";
        for (size_t n = 0; n < abilities.does.size(); ++n)
            o_out << (n ? ", " : "") << JsonString(abilities.does[n]);
        o_out << "],\n   \"controls\": ";
        WriteControlsJson(o_out, abilities.controls, 3);
        o_out << "}" << (i + 1 < types.size() ? "," : "") << "\n";
    }
    o_out << "]\n";
}

int RunList(const std::string& i_bundlePath, const std::vector<std::string>& i_arguments)
{
    bool json = false;
    for (const std::string& argument : i_arguments) {
        if (argument == "--json") {
            json = true;
        } else {
            throw UsageError("unknown option '" + argument + "' (list takes --json)");
        }
    }
    hostsim::Host host(i_bundlePath);
    // A session with a tempo source, so that the controls following one are
    // there to list (and are marked), as controls lists them.
    hostsim::SessionMidi* midi = TempoOptions{}.Install(host, hostsim::Host::c_defaultSampleRate);
    host.Load();
    std::ostringstream out;
    if (json)
        WriteTypeJson(out, host, *midi);
    else
        WriteTypeLines(out, host.Types());
    // The types are read while the host is loaded; from here the listing lives in out alone, and
    // it is printed only once unloading has gone through.
    host.Unload();
    std::cout << out.str();
    return 0;
}

} // namespace hosttool
