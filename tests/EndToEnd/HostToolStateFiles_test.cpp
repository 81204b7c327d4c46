// What zovud-host makes of the file given as --state: one that is no file it
// can read whole (a folder, a device that never ends, a pipe that goes on
// far past any state) is refused in one line, as other inputs are; a state
// whose tape delay follows the session's tempo is taken as --set takes it.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

// A run that cannot hang the suite: a host that read without end is killed
// after a minute and fails on its status.
HostRun GuardedRun(const std::vector<std::string>& i_arguments)
{
    std::vector<std::string> words = {"/usr/bin/timeout", "-s", "KILL", "60", ZOVUD_HOST_EXE, "--bundle",
                                      ZOVUD_BUNDLE_DIR};
    words.insert(words.end(), i_arguments.begin(), i_arguments.end());
    return RunProgram(words);
}

// The start of a session file that holds one instance with one chunk of
// i_length bytes, the bytes themselves left to follow.
std::string SessionHead(uint32_t i_length)
{
    std::string head = "ZVSN";
    for (const uint32_t word : {1u, 1u, 0x65714153u, 1u, 0x74657374u, i_length})
        for (int i = 0; i < 4; ++i)
            head += char(uint8_t(word >> (8 * i)));
    return head;
}

} // namespace

TEST(HostToolStateFiles, AFolderIsSaidAsForEveryInput)
{
    ScratchFolder folder("zovud-state-folder");
    const std::string mono = folder / "mono.wav";
    const std::string track = folder / "track.wav";
    const std::string states = folder / "states";
    WriteTestTone(mono, 44100, 4410);
    WriteTrack(track, SnareTrack(33, 1));
    std::filesystem::create_directory(states);
    const struct {
        std::vector<std::string> arguments;
        std::string command;
    } runs[] = {
        {{"process", "--type", "eqAS", "--in", mono, "--out", folder / "o.wav", "--state", states}, "process"},
        {{"editor", "--type", "eqAS", "--png", folder / "o.png", "--state", states}, "editor"},
        {{"drums", "--in", track, "--triggers", folder / "t.csv", "--state", states}, "drums"},
    };
    for (const auto& each : runs) {
        const HostRun run = RunZovudHost(each.arguments);
        EXPECT_EQ(run.status, 1) << each.command;
        EXPECT_EQ(run.err, "zovud-host " + each.command + ": cannot open '" + states + "': it is a folder\n");
    }
    EXPECT_EQ(folder.Names().size(), 3u) << "nothing written";
}

TEST(HostToolStateFiles, AFileThatDoesNotEndIsRefusedBeforeItIsReadWhole)
{
    ScratchFolder folder("zovud-state-endless");
    const std::string mono = folder / "mono.wav";
    WriteTestTone(mono, 44100, 4410);
    const auto process = [&](const std::string& i_state) {
        return GuardedRun({"process", "--type", "eqAS", "--in", mono, "--out", folder / "o.wav", "--state", i_state});
    };
    // A device that never ends.
    HostRun run = process("/dev/zero");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zovud-host process: '/dev/zero' is not a session file\n");

    // A session file's start followed by more bytes than any state holds,
    // as a file (sparse: no disk spent) and through a pipe.
    const std::string beyond = "is not a session file: it holds more than 1 MiB, far beyond any saved state";
    const std::string big = folder / "big.state";
    {
        std::ofstream(big, std::ios::binary) << SessionHead(0x7FFFFFFFu);
        std::filesystem::resize_file(big, 64u << 20);
    }
    run = process(big);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zovud-host process: '" + big + "' " + beyond + "\n");

    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    // 64 MiB at most, so that a host reading without a bound still ends.
    std::thread feeder([&] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const std::string head = SessionHead(0x7FFFFFFFu);
        bool open = write(ends[1], head.data(), head.size()) == ssize_t(head.size());
        const std::vector<char> zeros(1 << 16, 0);
        for (int block = 0; open && block < 1024; ++block)
            open = write(ends[1], zeros.data(), zeros.size()) == ssize_t(zeros.size());
        close(ends[1]);
    });
    const std::string piped = "/dev/fd/" + std::to_string(ends[0]);
    run = process(piped);
    close(ends[0]);
    feeder.join();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zovud-host process: '" + piped + "' " + beyond + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "o.wav"));
}

// "--set tlok=on" without a tempo source is refused; so is a state that
// holds the lock on. With --tempo both render alike, saying the tempo.
TEST(HostToolStateFiles, ATempoLockInAStateIsTakenAsASetOne)
{
    ScratchFolder folder("zovud-state-tempo");
    const std::string mono = folder / "mono.wav";
    const std::string locked = folder / "locked.state";
    WriteTestTone(mono, 44100, 44100);
    const auto process = [&](const std::string& i_out, std::vector<std::string> i_more) {
        std::vector<std::string> words = {"process", "--type", "wqR1", "--in", mono, "--out", folder / i_out};
        words.insert(words.end(), i_more.begin(), i_more.end());
        return RunZovudHost(words);
    };
    const std::vector<std::string> lock = {"--set", "tlok=on", "--set", "nval=Quarter"};
    std::vector<std::string> saving = lock;
    saving.insert(saving.end(), {"--tempo", "100", "--save-state", locked});
    const HostRun set = process("set.wav", saving);
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string follows = "Session Tempo Lock on: follows the session tempo, 100 BPM (--tempo)";
    EXPECT_EQ(set.FirstLine(), follows);

    const std::string needs = "follows the session's tempo: give --tempo BPM or --midi-clock BPM";
    const struct {
        std::vector<std::string> more;
        int status;
        std::string firstLine;
    } table[] = {
        {lock, 2, "zovud-host process: control 'Session Tempo Lock' " + needs},
        {{"--state", locked}, 2,
         "zovud-host process: state file '" + locked + "' has control 'Session Tempo Lock' on, which " + needs +
             ", or --set tlok=off"},
        {{"--state", locked, "--tempo", "100"}, 0, follows},
        {{"--state", locked, "--midi-clock", "120"}, 0,
         "Session Tempo Lock on: follows the MIDI clock, 120 BPM (--midi-clock)"},
        // Turned off again, the state needs no tempo and says none.
        {{"--state", locked, "--set", "tlok=off"}, 0, "wqR1 (Kelvoy WQ9): 44100 frames at 44100 Hz, 1 in, 1 out"},
    };
    for (const auto& row : table) {
        const HostRun run = process("state.wav", row.more);
        EXPECT_EQ(run.status, row.status) << row.firstLine << "\n" << run.err;
        EXPECT_EQ(run.FirstLine(), row.firstLine);
        if (row.status != 0) {
            EXPECT_EQ(LineCount(run.err), 1) << run.err;
        }
    }
    // The editor takes the state as process does.
    const std::string png = folder / "locked.png";
    const HostRun editorNoTempo = RunZovudHost({"editor", "--type", "wqR1", "--state", locked, "--png", png});
    EXPECT_EQ(editorNoTempo.status, 2) << editorNoTempo.err;
    EXPECT_EQ(editorNoTempo.FirstLine(), "zovud-host editor: state file '" + locked +
                                             "' has control 'Session Tempo Lock' on, which " + needs +
                                             ", or --set tlok=off");
    EXPECT_FALSE(std::filesystem::exists(png));
    const HostRun editorTempo =
        RunZovudHost({"editor", "--type", "wqR1", "--state", locked, "--tempo", "100", "--png", png});
    EXPECT_EQ(editorTempo.status, 0) << editorTempo.err;
    EXPECT_NE(editorTempo.out.find(follows), std::string::npos) << editorTempo.out;
    // The state at --tempo renders what the settings at that tempo do.
    ASSERT_EQ(process("state.wav", {"--state", locked, "--tempo", "100"}).status, 0);
    const std::vector<float> fromSet = ReadSamples(folder / "set.wav");
    ASSERT_FALSE(fromSet.empty());
    EXPECT_TRUE(ReadSamples(folder / "state.wav") == fromSet);
}
