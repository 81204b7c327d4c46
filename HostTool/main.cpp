// zovud-host: a command-line host for the bundle.
//   zovud-host [--bundle <path>] list [--json]
//   zovud-host [--bundle <path>] process --type ID --in FILE --out FILE
//              [--set NAME=VALUE ...] [--block N] [--state FILE] [--save-state FILE]
//              [--sidechain FILE]
//   zovud-host [--bundle <path>] editor --type ID [--set NAME=VALUE ...] [--click X,Y] [--drag X1,Y1:X2,Y2] [--key K]
//              --png FILE
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostTool/EditorCommand.h"
#include "HostTool/ListCommand.h"
#include "HostTool/ProcessCommand.h"

namespace {

void Usage(std::ostream& o_out)
{
    o_out << "usage: zovud-host [--bundle <path>] list [--json]\n"
             "       zovud-host [--bundle <path>] process --type ID --in FILE --out FILE\n"
             "                  [--set NAME=VALUE ...] [--block N] [--state FILE] [--save-state FILE]\n"
             "                  [--sidechain FILE]\n"
             "       zovud-host [--bundle <path>] editor --type ID [--set NAME=VALUE ...]\n"
             "                  [--click X,Y] [--drag X1,Y1:X2,Y2] [--key K] --png FILE\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string bundle = hostsim::DefaultBundlePath();
    size_t next = 0;
    while (next < arguments.size() && arguments[next].rfind("--", 0) == 0) {
        if (arguments[next] == "--help") {
            Usage(std::cout);
            return 0;
        }
        if (arguments[next] == "--bundle" && next + 1 < arguments.size()) {
            bundle = arguments[next + 1];
            next += 2;
            continue;
        }
        std::cerr << "zovud-host: unknown option '" << arguments[next] << "'\n";
        return 2;
    }
    if (next >= arguments.size()) {
        std::cerr << "zovud-host: no command given (try: zovud-host list)\n";
        return 2;
    }
    const std::string command = arguments[next];
    const std::vector<std::string> rest(arguments.begin() + long(next) + 1, arguments.end());
    try {
        if (command == "list")
            return hosttool::RunList(bundle, rest);
        if (command == "editor")
            return hosttool::RunEditor(bundle, rest);
        if (command == "process")
            return hosttool::RunProcess(bundle, rest);
        std::cerr << "zovud-host: unknown command '" << command << "' (try: zovud-host list)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "zovud-host: " << error.what() << "\n";
        return 1;
    }
}
