// A run's outputs go in place all together or not at all. The renames are
// driven through the placement's rename seam, so that a signal or a failure
// lands at one chosen step, whatever the machine's speed: a signal raised
// at any step is held until the whole set is in place; a rename that fails
// puts back the files placed before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "HostSim/HostError.h"
#include "HostSim/TemporaryFiles.h"
#include "HostTool/StagedOutputs.h"

namespace {

struct Folder {
    std::filesystem::path path;
    explicit Folder(const std::string& i_name)
        : path(std::filesystem::temp_directory_path() / (i_name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& i_name) const { return (path / i_name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string Read(const std::string& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two outputs with earlier files and one new: what a run replaces and
// what it adds.
const std::vector<std::string> c_names = {"a.wav", "b.zvs", "c.csv"};
const std::vector<std::string> c_earlier = {"EARLIER a", "EARLIER b", ""};

void WriteEarlier(const Folder& i_folder)
{
    for (size_t k = 0; k < c_names.size(); ++k)
        if (!c_earlier[k].empty())
            std::ofstream(i_folder / c_names[k]) << c_earlier[k];
}

// The step at which the seam acts, counted from 0, and what it does there.
int g_step = -1;
int g_calls = 0;
enum class Act { e_signal, e_fail } g_act = Act::e_signal;

int SeamRename(const char* i_from, const char* i_to)
{
    if (g_calls++ == g_step) {
        if (g_act == Act::e_fail) {
            errno = ENOENT;
            return -1;
        }
        ::raise(SIGTERM);
    }
    return std::rename(i_from, i_to);
}

void WriteAndPlace(const Folder& i_folder)
{
    hosttool::StagedOutputs staged(&SeamRename);
    for (const std::string& name : c_names) {
        hostsim::SafeFile& file = staged.Open(i_folder / name);
        const std::string bytes = "NEW " + name;
        file.Write(bytes.data(), bytes.size());
    }
    staged.PlaceAll();
}

} // namespace

TEST(StagedOutputs, ASignalAtAnyPlacementStepLandsTheWholeSet)
{
    for (int step = 0; step < int(c_names.size()); ++step) {
        SCOPED_TRACE("signal at rename " + std::to_string(step));
        Folder folder("zovud-staged-signal");
        WriteEarlier(folder);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGTERM, SIG_DFL);
            hostsim::RemoveTemporariesOnInterrupt();
            g_step = step;
            g_calls = 0;
            g_act = Act::e_signal;
            try {
                WriteAndPlace(folder);
            } catch (...) {
                _exit(3);
            }
            _exit(0);  // the signal held through the renames ends it before
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        for (const std::string& name : c_names)
            EXPECT_EQ(Read(folder / name), "NEW " + name);
        // Neither a temporary file nor a kept earlier one is left.
        EXPECT_EQ(folder.Names(), c_names);
    }
}

TEST(StagedOutputs, AFailedRenamePutsTheEarlierFilesBack)
{
    for (int step = 0; step < int(c_names.size()); ++step) {
        SCOPED_TRACE("failure at rename " + std::to_string(step));
        Folder folder("zovud-staged-fail");
        WriteEarlier(folder);
        g_step = step;
        g_calls = 0;
        g_act = Act::e_fail;
        std::string error;
        try {
            WriteAndPlace(folder);
        } catch (const hostsim::HostError& e) {
            error = e.what();
        }
        g_step = -1;
        EXPECT_EQ(error, "cannot write '" + folder / c_names[size_t(step)] + "': No such file or directory");
        // Every earlier file as it was, the new one not there, and nothing
        // else beside them.
        std::vector<std::string> earlier;
        for (size_t k = 0; k < c_names.size(); ++k) {
            if (c_earlier[k].empty()) {
                EXPECT_FALSE(std::filesystem::exists(folder / c_names[k]));
                continue;
            }
            EXPECT_EQ(Read(folder / c_names[k]), c_earlier[k]);
            earlier.push_back(c_names[k]);
        }
        EXPECT_EQ(folder.Names(), earlier);
    }
}

// A name as long as the folder allows still gets a temporary file (its
// name shortened, whole characters kept) and a kept earlier file.
TEST(StagedOutputs, ANameAtTheSystemsLimitIsPlaced)
{
    Folder folder("zovud-staged-long");
    const std::string name = std::string(251, 'n') + ".zvs";
    std::ofstream(folder / name) << "EARLIER";
    {
        hosttool::StagedOutputs staged;
        hostsim::SafeFile& file = staged.Open(folder / name);
        EXPECT_LE(std::filesystem::path(file.TemporaryPath()).filename().string().size(), 255u);
        file.Write("NEW", 3);
        staged.PlaceAll();
    }
    EXPECT_EQ(Read(folder / name), "NEW");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
    // Cut between the bytes of one character it keeps the character whole.
    const std::string accented = std::string(240, 'n') + "\xc3\xa9\xc3\xa9";
    EXPECT_EQ(hostsim::SafeFile::HiddenName(accented, ".XXXXXX", 249), "." + std::string(240, 'n') + ".XXXXXX");
    EXPECT_EQ(hostsim::SafeFile::HiddenName(accented, ".XXXXXX", 250), "." + std::string(240, 'n') + "\xc3\xa9.XXXXXX");
}
