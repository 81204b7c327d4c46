// zovud-host: a command-line host for the bundle (zovud-host --help).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/TemporaryFiles.h"
#include "HostTool/ControlsCommand.h"
#include "HostTool/DrumsCommand.h"
#include "HostTool/EditorCommand.h"
#include "HostTool/ListCommand.h"
#include "HostTool/NearestName.h"
#include "HostTool/ProcessCommand.h"
#include "HostTool/Usage.h"

namespace {

using Command = int (*)(const std::string&, const std::vector<std::string>&);

// Names match exactly and case counts; an unknown name answers null. "help" answers null too,
// because main handles it before it asks here. A command added here also belongs in main's list
// for NearestName.
Command Find(const std::string& i_name)
{
    if (i_name == "list")
        return &hosttool::RunList;
    if (i_name == "controls")
        return &hosttool::RunControls;
    if (i_name == "process")
        return &hosttool::RunProcess;
    if (i_name == "editor")
        return &hosttool::RunEditor;
    if (i_name == "drums")
        return &hosttool::RunDrums;
    return nullptr;
}

// Answers 2, the exit code for a command line that was refused; a command that fails while running
// exits with 1. i_where is either empty or starts with its own space, giving "zovud-host: ..." or
// "zovud-host help: ...".
int Refuse(const std::string& i_where, const std::string& i_message)
{
    std::cerr << "zovud-host" << i_where << ": " << i_message << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string bundle = hostsim::DefaultBundlePath();
    size_t next = 0;
    // Options count only ahead of the command name. The first argument without a leading dash ends
    // the loop, and what follows it goes to the command unread.
    while (next < arguments.size() && arguments[next].rfind("-", 0) == 0) {
        const std::string& option = arguments[next];
        if (option == "-h" || option == "--help") {
            hosttool::WriteHelp(std::cout, "");
            return 0;
        }
        if (option == "--version") {
            std::cout << hosttool::c_version << "\n";
            return 0;
        }
        if (option == "--bundle") {
            if (next + 1 >= arguments.size())
                return Refuse("", "option '--bundle' needs a value");
            // A repeated option overwrites the earlier path, so the last one wins.
            bundle = arguments[next + 1];
            next += 2;
            continue;
        }
        return Refuse("", "unknown option '" + option + "' (try: zovud-host --help)");
    }
    if (next >= arguments.size())
        return Refuse("", "no command given (try: zovud-host --help)");
    const std::string name = arguments[next];
    // next is below the size here, so the start is at most end() and a command without arguments
    // gets an empty list.
    const std::vector<std::string> rest(arguments.begin() + long(next) + 1, arguments.end());
    if (name == "help") {
        const std::string topic = rest.empty() ? "" : rest.front();
        if (rest.size() > 1 || !hosttool::WriteHelp(std::cout, topic))
            return Refuse(" help", "no command '" + topic + "' (try: zovud-host --help)");
        return 0;
    }
    const Command command = Find(name);
    if (!command) {
        const std::string nearest =
            hosttool::NearestName(name, {"list", "controls", "process", "editor", "drums", "help"}, 2);
        return Refuse("", "unknown command '" + name + "' (" +
                              (nearest.empty() ? "try: zovud-host --help" : "did you mean '" + nearest + "'?") + ")");
    }
    // Tested before the command is called, so asking for a command's help doesn't run it.
    if (hosttool::AsksForHelp(rest)) {
        hosttool::WriteHelp(std::cout, name);
        return 0;
    }
    // An interrupted run removes the temporary files it made.
    hostsim::RemoveTemporariesOnInterrupt();
    try {
        return command(bundle, rest);
    } catch (const hosttool::UsageError& error) {
        // Caught ahead of the general handler, so that a usage error exits with 2 and names the
        // command.
        return Refuse(" " + name, error.what());
    } catch (const std::exception& error) {
        std::cerr << "zovud-host " << name << ": " << error.what() << "\n";
        return 1;
    }
}
