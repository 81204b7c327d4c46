#include "HostTool/ListCommand.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostTool/JsonWriter.h"

namespace hosttool {

using zovud::FourCCToString;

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

namespace {

std::string Formats(const hostsim::TypeInfo& i_type)
{
    std::string text = "in " + DescribeFormat(i_type.inputFormat, i_type.inputChannels) + ", out " +
                       DescribeFormat(i_type.outputFormat, i_type.outputChannels);
    if (i_type.sideChainFormat != 0)
        text += ", side chain " + std::to_string(i_type.sideChainFormat);
    return text;
}

} // namespace

void WriteTypeLines(std::ostream& o_out, const std::vector<hostsim::TypeInfo>& i_types)
{
    for (const hostsim::TypeInfo& type : i_types) {
        char line[256];
        std::snprintf(line, sizeof line, "%s  %s  %s  %-10s  %-24s  %s", FourCCToString(type.typeID).c_str(),
                      FourCCToString(type.productID).c_str(), FourCCToString(type.manufacturerID).c_str(),
                      hostsim::KindName(type.kind), type.typeName.c_str(), Formats(type).c_str());
        o_out << line << '\n';
    }
}

void WriteTypeJson(std::ostream& o_out, const std::vector<hostsim::TypeInfo>& i_types)
{
    o_out << "[\n";
    for (size_t i = 0; i < i_types.size(); ++i) {
        const hostsim::TypeInfo& type = i_types[i];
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
              << "}" << (i + 1 < i_types.size() ? "," : "") << "\n";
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
            std::cerr << "zovud-host list: unknown argument '" << argument << "' (expected --json)\n";
            return 2;
        }
    }
    hostsim::Host host(i_bundlePath);
    host.Load();
    std::ostringstream out;
    if (json)
        WriteTypeJson(out, host.Types());
    else
        WriteTypeLines(out, host.Types());
    host.Unload();
    std::cout << out.str();
    return 0;
}

} // namespace hosttool
