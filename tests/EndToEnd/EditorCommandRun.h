#pragma once
// Runs `zovud-host editor` on the built bundle with the arguments given
// (output discarded) and answers its exit status, -1 when it did not exit.
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace hosttooltest {

inline int RunEditorCommand(const std::string& i_arguments, bool i_withTestTypes = false)
{
    const std::string command = std::string(i_withTestTypes ? "ZOVUD_TEST_TYPES=1 " : "") + "'" + ZOVUD_HOST_EXE +
                                "' --bundle '" + ZOVUD_BUNDLE_DIR + "' editor " + i_arguments + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace hosttooltest
