/*
 * Checks how URLs and files are handed to the desktop. OpenURL and RevealInFinder ask the host's
 * desktop first; without a host they turn to an opener program, xdg-open unless another is set.
 * While launching is disallowed, the argument vector is recorded instead of run, and most tests
 * compare that record. One test allows launching and starts a real script to see what arrives.
 */
#include "Common/XPlatform/XDesktop.h"

#include "Platform/DesktopOpener.h"
#include "Support/DesktopHost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

using zovud::test::DesktopHost;
using zovud::test::TempFolder;
using Argv = std::vector<std::vector<std::string>>;

class DesktopLaunch : public ::testing::Test {
protected:
    DesktopLaunch() { zovud::desktop::ClearRecordedLaunches(); }
    // The launch settings and the record outlive a single test, so they are reset here. nullopt
    // hands the decision back to the environment variable that the last test covers.
    ~DesktopLaunch() override
    {
        zovud::desktop::SetLaunchAllowed(std::nullopt);
        zovud::desktop::SetOpenerProgram("");
        zovud::desktop::ClearRecordedLaunches();
    }
};

TEST_F(DesktopLaunch, AQueryReachesTheOpenerEscapedAsOneArgument)
{
    const std::string url = URLWithQuery("https://kelvoy.example/check",
                                         {{"plugin", "Rock & Roll Kit"}, {"version", "1.2 b=3I"}});
    // Inside a value, & and = must become %26 and %3D, or "Rock & Roll Kit" would end the plugin
    // parameter early and begin another.
    EXPECT_EQ(url, "https://kelvoy.example/check?plugin=Rock%20%26%20Roll%20Kit&version=1.2%20b%3D3I");

    zovud::desktop::SetLaunchAllowed(false);
    OpenURL(url.c_str());
    // OpenURL escapes the spaces but keeps the characters that give the URL its structure. The URL
    // above, escaped already, passes through unchanged, so its %20 does not turn into %2520.
    OpenURL("https://kelvoy.example/tutorials/all of it?q=a b");
    EXPECT_EQ(zovud::desktop::RecordedLaunches(),
              (Argv{{"xdg-open", url},
                    {"xdg-open", "https://kelvoy.example/tutorials/all%20of%20it?q=a%20b"}}));
}

TEST_F(DesktopLaunch, TextsThatAreNoURLOpenNothing)
{
    zovud::desktop::SetLaunchAllowed(false);
    // A URL needs a scheme that starts with a letter and holds no space. This also keeps "--help"
    // from reaching the opener as an option.
    for (const char* text : {"", "--help", "no scheme here", "1http://x", ":x", "ht tp://x"})
        OpenURL(text);
    OpenURL(nullptr);
    EXPECT_TRUE(zovud::desktop::RecordedLaunches().empty());
}

TEST_F(DesktopLaunch, TheHostsDesktopIsAskedFirst)
{
    DesktopHost host;
    TempFolder folder;
    std::ofstream(folder.File("kit.pkg")) << "x";
    OpenURL("https://kelvoy.example/a b");
    RevealInFinder(folder.File("kit.pkg").c_str());
    RevealInFinder(folder.File("missing.pkg").c_str());  // no such item: nothing
    EXPECT_EQ(host.Sim().openedURLs, std::vector<std::string>{"https://kelvoy.example/a%20b"});
    // The host gets the canonical path, so the expected value is resolved the same way; the
    // temporary folder may lie behind a symbolic link.
    EXPECT_EQ(host.Sim().reveals,
              std::vector<std::string>{std::filesystem::canonical(folder.File("kit.pkg")).string()});
    EXPECT_TRUE(zovud::desktop::RecordedLaunches().empty());
}

TEST_F(DesktopLaunch, RevealOpensTheItemsFolderWhenAllowed)
{
    TempFolder folder;
    const std::string canonical = std::filesystem::canonical(folder.Path()).string();
    // The leading dash would look like an option on a command line. The opener is given the
    // absolute path of the folder, not the file's name.
    std::ofstream(folder.File("-kit.pkg")) << "x";
    std::filesystem::create_directory(folder.File("Samples"));
    zovud::desktop::SetLaunchAllowed(false);
    RevealInFinder(folder.File("-kit.pkg").c_str());
    // A folder is opened itself, whereas a file leads to the folder it lies in. The missing item
    // after it adds no launch.
    RevealInFinder(folder.File("Samples").c_str());
    RevealInFinder(folder.File("gone").c_str());
    EXPECT_EQ(zovud::desktop::RecordedLaunches(),
              (Argv{{"xdg-open", canonical}, {"xdg-open", canonical + "/Samples"}}));
}

// The opener is started directly: what the URL holds cannot reach a shell and
// arrives as exactly one argument.
TEST_F(DesktopLaunch, TheOpenerIsStartedWithAnArgumentVector)
{
    TempFolder folder;
    const std::string script = folder.File("opener");
    const std::string out = folder.File("args.txt");
    // The script prints its argument count and first argument to a .part file and then renames it,
    // so the wait below cannot see a half-written args.txt.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << ".part'\nmv '"
                          << out << ".part' '" << out << "'\n";
    ::chmod(script.c_str(), 0755);
    zovud::desktop::SetOpenerProgram(script);
    zovud::desktop::SetLaunchAllowed(true);

    // Run by a shell, $(touch pwned) would create a file of that name, which the end of the test
    // looks for.
    const std::string url = URLWithQuery("https://kelvoy.example/x", {{"q", "a b&c;$(touch pwned)"}});
    OpenURL(url.c_str());
    zovud::desktop::ReapOpeners(true);
    // Waits for the script's output for at most about 200 x 10 ms = 2 s, so a launch that failed
    // ends in a failed comparison and not in a hang.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(zovud::desktop::RecordedLaunches().empty());
}

TEST_F(DesktopLaunch, TheSettingComesFromTheEnvironment)
{
    {
        zovud::test::ScopedEnv env("ZOVUD_DESKTOP_LAUNCH", "1");
        EXPECT_TRUE(zovud::desktop::LaunchAllowed());
    }
    zovud::test::ScopedEnv env("ZOVUD_DESKTOP_LAUNCH", std::nullopt);
    EXPECT_FALSE(zovud::desktop::LaunchAllowed());
    // An explicit setting outranks the environment, where the variable is unset at this point.
    zovud::desktop::SetLaunchAllowed(true);
    EXPECT_TRUE(zovud::desktop::LaunchAllowed());
}

} // namespace
