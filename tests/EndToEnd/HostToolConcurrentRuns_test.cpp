// Runs that write the same outputs at once each put their whole set in
// place in turn: the audio and the state that are left come from one run.
// Each run's set is told apart by a setting of its own, and compared with
// the set that run writes alone. The runs read their input from pipes the
// test closes together, so that they reach their placements at about the
// same moment, whatever the machine's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

// A tenth of a second of a tone as an AU stream of unknown length: 16-bit
// mono at 44100 Hz.
std::string AuStream()
{
    std::string bytes;
    const auto word = [&bytes](uint32_t i_word) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((i_word >> shift) & 0xff));
    };
    for (const uint32_t each : {0x2e736e64u, 24u, 0xffffffffu, 3u, 44100u, 1u})
        word(each);
    for (int i = 0; i < 4410; ++i) {
        const auto sample = int16_t(9000 * std::sin(0.05 * i));
        bytes.push_back(char((uint16_t(sample) >> 8) & 0xff));
        bytes.push_back(char(uint16_t(sample) & 0xff));
    }
    return bytes;
}

} // namespace

TEST(HostToolConcurrentRuns, TheOutputsLeftAreOneRunsSet)
{
    ScratchFolder folder("zovud-concurrent");
    const std::string stream = AuStream();
    std::ofstream(folder / "in.au", std::ios::binary) << stream;
    constexpr int c_runs = 8;
    const auto arguments = [&](int i_run, const std::string& i_out, const std::string& i_state) {
        return std::vector<std::string>{ZOVUD_HOST_EXE, "--bundle", ZOVUD_BUNDLE_DIR, "process", "--type", "eqAS",
                                        "--in", "-", "--set", "Bass=" + std::to_string(2 * i_run - 8),
                                        "--out", i_out, "--save-state", i_state};
    };
    std::vector<std::vector<float>> audio(c_runs);
    std::vector<std::string> states(c_runs);
    for (int run = 0; run < c_runs; ++run) {
        const std::string out = folder / ("alone" + std::to_string(run) + ".wav");
        const std::string state = folder / ("alone" + std::to_string(run) + ".zvs");
        HostRunOptions options;
        options.stdinFile = folder / "in.au";
        ASSERT_EQ(RunProgram(arguments(run, out, state), options).status, 0);
        audio[size_t(run)] = ReadSamples(out);
        states[size_t(run)] = ReadWhole(state);
        ASSERT_FALSE(audio[size_t(run)].empty());
    }
    std::signal(SIGPIPE, SIG_IGN);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<pid_t> children;
        std::vector<int> feeds;
        for (int run = 0; run < c_runs; ++run) {
            std::vector<std::string> words = arguments(run, folder / "out.wav", folder / "out.zvs");
            std::vector<char*> argv = ArgumentVector(words);
            int feed[2];
            ASSERT_EQ(pipe(feed), 0);
            const pid_t child = fork();
            if (child == 0) {
                const int quiet = open("/dev/null", O_WRONLY);
                dup2(feed[0], 0);
                dup2(quiet, 1);
                dup2(quiet, 2);
                for (int fd = 3; fd < 1024; ++fd)
                    close(fd);
                execv(argv[0], argv.data());
                _exit(127);
            }
            ASSERT_GT(child, 0);
            close(feed[0]);
            children.push_back(child);
            feeds.push_back(feed[1]);
        }
        // All but the end of the stream, then the ends together.
        for (const int feed : feeds)
            EXPECT_EQ(write(feed, stream.data(), stream.size()), ssize_t(stream.size()));
        for (const int feed : feeds)
            close(feed);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::vector<float> landed = ReadSamples(folder / "out.wav");
        const std::string landedState = ReadWhole(folder / "out.zvs");
        int audioFrom = -1;
        int stateFrom = -1;
        for (int run = 0; run < c_runs; ++run) {
            if (landed == audio[size_t(run)])
                audioFrom = run;
            if (landedState == states[size_t(run)])
                stateFrom = run;
        }
        ASSERT_GE(audioFrom, 0);
        EXPECT_EQ(stateFrom, audioFrom);
    }
    std::signal(SIGPIPE, SIG_DFL);
}
