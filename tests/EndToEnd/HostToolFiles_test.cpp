// zovud-host writes audio, state and pictures through a temporary file:
// a failed write is a failing exit with the path, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;


TEST(HostToolFiles, FailedWritesExitWithThePathAndLeaveNothing)
{
    ScratchFolder folder("zovud-files");
    WriteTestTone(folder / "in.wav", 44100, 44100);
    const std::string in = folder / "in.wav";
    const std::string out = folder / "out.wav";
    const std::string state = folder / "pk4.state";
    const std::string png = folder / "pk4.png";
    // The limit is the bytes any file may grow to, the disk being full beyond
    // (it holds for the captured error output too, hence a limit above a line).
    const struct {
        std::vector<std::string> arguments;
        long limit;
        std::string names;
    } cases[] = {
        {{"process", "--type", "k4R1", "--in", in, "--out", out, "--save-state", "/dev/full"}, -1, "'/dev/full'"},
        {{"process", "--type", "k4R1", "--in", in, "--out", out}, 4096, "'" + out + "'"},
        {{"process", "--type", "k4R1", "--in", in, "--out", "/dev/null", "--save-state", state}, 128,
         "'" + state + "'"},
        {{"process", "--type", "k4R1", "--in", in, "--out", folder / "none/out.wav"}, -1, "'" + folder / "none/out.wav'"},
        {{"editor", "--type", "k4R1", "--png", png}, 2048, "'" + png + "'"},
        {{"editor", "--type", "k4R1", "--png", folder / "none/pk4.png"}, -1, "'" + folder / "none/pk4.png'"},
    };
    for (const auto& c : cases) {
        HostRunOptions options;
        options.fileSizeLimit = c.limit;
        const HostRun run = RunZovudHost(c.arguments, options);
        EXPECT_EQ(run.status, 1) << c.names;
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_NE(run.FirstErrorLine().find("cannot write " + c.names), std::string::npos) << run.err;
        // Only the input is there: no output, no state, no temporary file.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.wav"}) << c.names;
    }
}

TEST(HostToolFiles, AFailedRenderKeepsTheFileItWouldHaveReplaced)
{
    ScratchFolder folder("zovud-keep");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    std::ofstream(folder / "out.wav") << "the earlier render";
    // A file cut short fails after its audio was rendered.
    const std::string cut = folder / "cut.wav";
    {
        std::ifstream source(folder / "in.wav", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const HostRun run = RunZovudHost({"process", "--type", "eqAS", "--in", cut, "--out", folder / "out.wav"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cut short"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWhole(folder / "out.wav"), "the earlier render");
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cut.wav", "in.wav", "out.wav"}));

    // A successful render replaces it, with the permissions of a new file.
    const HostRun good = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                       folder / "out.wav"});
    ASSERT_EQ(good.status, 0) << good.err;
    SF_INFO info{};
    SNDFILE* file = sf_open((folder / "out.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 4410);
    sf_close(file);
    const auto permissions = std::filesystem::status(folder / "out.wav").permissions();
    EXPECT_NE(permissions & std::filesystem::perms::owner_read, std::filesystem::perms::none);
    EXPECT_NE(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none);
}
