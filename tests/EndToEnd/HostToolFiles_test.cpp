// zovud-host writes audio, state and pictures through a temporary file:
// a failed write is a failing exit with the path, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EndToEnd/HostToolRun.h"
#include "EndToEnd/UnreadFifoRun.h"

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

namespace {

std::vector<std::string> SortedNames(const ScratchFolder& i_folder)
{
    std::vector<std::string> names = i_folder.Names();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// process with --save-state whose audio fails at its last write (the disk
// full at the close): the state written before it stays a temporary file,
// so the earlier state and the earlier audio are both kept.
TEST(HostToolFiles, TheAudioAndTheStateGoInPlaceTogether)
{
    ScratchFolder folder("zovud-together");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    std::ofstream(folder / "keep.zvs") << "EARLIER";
    std::ofstream(folder / "out.wav") << "the earlier render";
    // 8864 bytes of audio, all written at the close; the state is smaller
    // than the limit.
    HostRunOptions options;
    options.fileSizeLimit = 4096;
    const HostRun run = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                      folder / "out.wav", "--save-state", folder / "keep.zvs"},
                                     options);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write '" + folder / "out.wav'"), std::string::npos) << run.err;
    // The system's reason in the host's words, not the library's framing.
    EXPECT_EQ(run.err.find("System error"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << run.err;
    EXPECT_EQ(ReadWhole(folder / "keep.zvs"), "EARLIER");
    EXPECT_EQ(ReadWhole(folder / "out.wav"), "the earlier render");
    EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"in.wav", "keep.zvs", "out.wav"}));
    // Without the limit both are replaced, and the state restores.
    const HostRun good = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                       folder / "out.wav", "--save-state", folder / "keep.zvs"});
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(ReadSamples(folder / "out.wav").size(), 4410u);
    EXPECT_EQ(RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out", "/dev/null",
                            "--state", folder / "keep.zvs"})
                  .status,
              0);
}

// Two outputs of one command naming one file, as written or through a
// symbolic or hard link or another spelling of its folder: a usage error
// before anything is written, the earlier file kept. Standard output twice,
// as "-" or by another of its names, keeps its own message.
TEST(HostToolFiles, TwoOutputsOnOneFileAreRefusedBeforeAnyIsWritten)
{
    ScratchFolder folder("zovud-shared");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    std::ofstream(folder / "both.wav") << "EARLIER";
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_symlink("both.wav", folder / "link.wav");
    std::filesystem::create_symlink("../new.csv", folder / "sub/dangling.csv");
    std::filesystem::create_hard_link(folder / "both.wav", folder / "hard.wav");
    const std::vector<std::string> names = SortedNames(folder);
    const std::string in = folder / "in.wav";
    const std::string both = folder / "both.wav";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"process", "--type", "eqAS", "--in", in, "--out", both, "--save-state", both},
         "zovud-host process: --out and --save-state name one file ('" + both + "'): give each its own"},
        {{"process", "--type", "eqAS", "--in", in, "--out", both, "--save-state", folder / "link.wav"},
         "zovud-host process: --out and --save-state name one file ('" + both + "' and '" + folder / "link.wav" +
             "'): give each its own"},
        {{"process", "--type", "eqAS", "--in", in, "--out", both, "--save-state", folder / "sub/../both.wav"},
         "zovud-host process: --out and --save-state name one file"},
        {{"process", "--type", "eqAS", "--in", in, "--out", "-", "--save-state", "-"},
         "zovud-host process: --out and --save-state cannot both write standard output"},
        {{"drums", "--in", in, "--triggers", both, "--midi", both},
         "zovud-host drums: --triggers and --midi name one file"},
        {{"drums", "--in", in, "--save-package", both, "--save-state", both},
         "zovud-host drums: --save-package and --save-state name one file"},
        {{"drums", "--in", in, "--triggers", folder / "link.wav", "--save-state", both},
         "zovud-host drums: --triggers and --save-state name one file"},
        {{"drums", "--in", in, "--triggers", folder / "sub/dangling.csv", "--save-state", folder / "new.csv"},
         "zovud-host drums: --triggers and --save-state name one file"},
        {{"drums", "--in", in, "--out", "-", "--png", "-"},
         "zovud-host drums: --out and --png cannot both write standard output"},
        {{"process", "--type", "eqAS", "--in", in, "--out", both, "--save-state", folder / "hard.wav"},
         "zovud-host process: --out and --save-state name one file ('" + both + "' and '" + folder / "hard.wav" +
             "'): give each its own"},
        {{"drums", "--in", in, "--triggers", folder / "hard.wav", "--png", folder / "sub/../both.wav"},
         "zovud-host drums: --triggers and --png name one file"},
        {{"process", "--type", "eqAS", "--in", in, "--out", "-", "--save-state", "/dev/stdout"},
         "zovud-host process: --out and --save-state cannot both write standard output"},
        {{"drums", "--in", in, "--triggers", "-", "--midi", "/dev/stdout"},
         "zovud-host drums: --triggers and --midi cannot both write standard output"},
        {{"editor", "--type", "eqAS", "--png", "-", "--save-state", "/dev/stdout"},
         "zovud-host editor: --png and --save-state cannot both write standard output"},
        {{"process", "--type", "eqAS", "--in", in, "--out", "/proc/self/fd/1", "--save-state", "/dev/fd/1"},
         "zovud-host process: --out and --save-state cannot both write standard output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const HostRun run = RunZovudHost(c.arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_EQ(run.FirstErrorLine().substr(0, c.error.size()), c.error);
        EXPECT_EQ(SortedNames(folder), names);
        EXPECT_TRUE(ReadWhole(both) == "EARLIER") << "the earlier file was replaced";
    }
}

// A replaced output keeps what the user gave it: through a symbolic link
// the file it leads to is replaced (relative, dangling or not) and the link
// stays; the old file's mode (and, for a process that may give them, its
// owner and group) is the new file's, also where the drum tool's own
// writer makes the file.
TEST(HostToolFiles, AReplacedFileKeepsItsLinkModeAndOwner)
{
    ScratchFolder folder("zovud-replace");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    std::filesystem::create_directory(folder / "takes");
    const bool root = geteuid() == 0;
    const struct {
        std::string name;    // the output named on the command line
        std::string target;  // the file written, relative to the folder
        bool link;
        bool earlier;        // the target was there before
        mode_t mode;         // its mode before (and after)
    } cases[] = {
        {"linked.wav", "takes/one.wav", true, true, 0644},
        {"private.wav", "private.wav", false, true, 0600},
        {"dangling.wav", "takes/two.wav", true, false, 0},
        {"shared.wav", "shared.wav", false, true, 0660},
    };
    for (const auto& c : cases) {
        if (c.link)
            std::filesystem::create_symlink(c.target, folder / c.name);
        if (c.earlier) {
            std::ofstream(folder / c.target) << "EARLIER";
            ASSERT_EQ(chmod((folder / c.target).c_str(), c.mode), 0);
            if (root) {
                ASSERT_EQ(chown((folder / c.target).c_str(), 4321, 4322), 0);
            }
        }
    }
    // The audio and the state: the first two outputs; then the others.
    const HostRun first = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                        folder / cases[0].name, "--save-state", folder / cases[1].name});
    ASSERT_EQ(first.status, 0) << first.err;
    const HostRun second = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                         folder / cases[2].name, "--save-state", folder / cases[3].name});
    ASSERT_EQ(second.status, 0) << second.err;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::is_symlink(folder / c.name), c.link);
        struct stat info {};
        ASSERT_EQ(stat((folder / c.target).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_NE(ReadWhole(folder / c.target), "EARLIER");
        if (c.earlier) {
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            if (root) {
                EXPECT_EQ(info.st_uid, 4321u);
                EXPECT_EQ(info.st_gid, 4322u);
            }
        }
    }
    EXPECT_EQ(ReadSamples(folder / "takes/one.wav").size(), 4410u);
    EXPECT_EQ(ReadSamples(folder / "takes/two.wav").size(), 4410u);
    // No temporary file left in either folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Output paths go where the system's own resolution takes them: ".." after
// a link is the folder above the link's end; a loop of links is refused
// with the system's reason and nothing written; a name as long as the
// system allows is written (its temporary name kept within the limit).
TEST(HostToolFiles, OutputPathsAreFollowedAsTheSystemFollowsThem)
{
    ScratchFolder folder("zovud-paths");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    std::filesystem::create_directories(folder / "real/inner");
    std::filesystem::create_symlink("real/inner", folder / "sub");
    std::filesystem::create_symlink("loop-b.wav", folder / "loop-a.wav");
    std::filesystem::create_symlink("loop-a.wav", folder / "loop-b.wav");
    const std::string in = folder / "in.wav";
    const std::string longName = std::string(250 - 4, 'n') + ".wav";
    const std::string longState = std::string(255 - 4, 's') + ".zvs";

    const HostRun through = RunZovudHost({"process", "--type", "eqAS", "--in", in, "--out", folder / "sub/../up.wav"});
    ASSERT_EQ(through.status, 0) << through.err;
    EXPECT_EQ(ReadSamples(folder / "real/up.wav").size(), 4410u);
    EXPECT_FALSE(std::filesystem::exists(folder / "up.wav"));

    const HostRun loop = RunZovudHost({"process", "--type", "eqAS", "--in", in, "--out", folder / "loop-a.wav"});
    EXPECT_EQ(loop.status, 1);
    EXPECT_EQ(LineCount(loop.err), 1) << loop.err;
    EXPECT_NE(loop.err.find("cannot write '" + folder / "loop-a.wav': " + std::strerror(ELOOP)), std::string::npos)
        << loop.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop-a.wav"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "loop-b.wav"));

    std::ofstream(folder / longState) << "EARLIER";
    const HostRun longest = RunZovudHost(
        {"process", "--type", "eqAS", "--in", in, "--out", folder / longName, "--save-state", folder / longState});
    ASSERT_EQ(longest.status, 0) << longest.err;
    EXPECT_EQ(ReadSamples(folder / longName).size(), 4410u);
    EXPECT_NE(ReadWhole(folder / longState), "EARLIER");
    EXPECT_EQ(SortedNames(folder),
              (std::vector<std::string>{"in.wav", "loop-a.wav", "loop-b.wav", longName, "real", longState, "sub"}));
}

// Standard output the shell appends to a file, named /dev/stdout or
// /proc/self/fd/1: the audio goes onto the end of that file, byte for byte
// as "-" puts it there, never in the file's place, and the summary keeps off
// it.
TEST(HostToolFiles, StandardOutputByNameIsAStream)
{
    ScratchFolder folder("zovud-stdout-name");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    const auto appendedRun = [&](const std::string& i_out, const std::string& i_log) {
        std::ofstream(i_log) << "LOG\n";
        std::vector<std::string> words = {ZOVUD_HOST_EXE, "--bundle", ZOVUD_BUNDLE_DIR, "process", "--type", "eqAS",
                                          "--in", folder / "in.wav", "--out", i_out};
        std::vector<char*> argv = ArgumentVector(words);
        const pid_t child = fork();
        if (child == 0) {
            const int out = open(i_log.c_str(), O_WRONLY | O_APPEND);
            const int err = open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(out, 1);
            dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWhole(folder / "err.txt");
        // The summary went to standard error.
        const std::string said = ReadWhole(folder / "err.txt");
        EXPECT_NE(said.find("4410 frames"), std::string::npos) << said;
    };
    appendedRun("-", folder / "dash.log");
    const std::string dash = ReadWhole(folder / "dash.log");
    ASSERT_EQ(dash.substr(0, 8), "LOG\n.snd");
    {
        // The stream appended is one whole AU file: its header counts the
        // bytes after it, nothing stray follows, and libsndfile reads it.
        const std::string stream = dash.substr(4);
        ASSERT_GE(stream.size(), 24u);
        const auto word = [&](size_t i_at) {
            uint32_t value = 0;
            for (size_t k = 0; k < 4; ++k)
                value = value << 8 | uint8_t(stream[i_at + k]);
            return value;
        };
        EXPECT_EQ(size_t(word(4)) + word(8), stream.size());
        std::ofstream(folder / "stream.au", std::ios::binary) << stream;
        SF_INFO info{};
        SNDFILE* const sound = sf_open((folder / "stream.au").c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.frames, 4410);
        sf_close(sound);
        std::filesystem::remove(folder / "stream.au");
    }
    for (const std::string name : {"/dev/stdout", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        const std::string log = folder / "named.log";
        std::ofstream(log) << "LOG\n";
        struct stat before {};
        ASSERT_EQ(stat(log.c_str(), &before), 0);
        appendedRun(name, log);
        struct stat after {};
        ASSERT_EQ(stat(log.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_TRUE(ReadWhole(log) == dash);
    }
    EXPECT_EQ(SortedNames(folder), (std::vector<std::string>{"dash.log", "err.txt", "in.wav", "named.log"}));
}

namespace {

// i_frames frames of a steady stereo 16-bit WAV at 44.1 kHz, the drum
// tool's kind of track.
void WriteSteadyStereo(const std::string& i_path, size_t i_frames)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* const stereo = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(stereo, nullptr) << sf_strerror(nullptr);
    const std::vector<float> frames(2 * i_frames, 0.25f);
    sf_writef_float(stereo, frames.data(), sf_count_t(i_frames));
    sf_close(stereo);
}

} // namespace

// An audio output no format can take is refused from its name before its
// file is opened: a FIFO nobody reads does not hold the run.
TEST(HostToolFiles, AnOutputNoFormatTakesIsRefusedBeforeItsFifoIsOpened)
{
    ScratchFolder folder("zovud-out-fifo");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    WriteSteadyStereo(folder / "stereo.wav", 4410);
    const std::string unknown = folder / "out.xyz";
    const std::string flac = folder / "out.flac";
    ASSERT_EQ(mkfifo(unknown.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(flac.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> arguments;
        std::string fifo, why;
    } cases[] = {
        {{"process", "--type", "eqAS", "--in", folder / "in.wav", "--out", unknown}, unknown,
         "libsndfile writes no audio format with the extension '.xyz'"},
        {{"process", "--type", "eqAS", "--in", folder / "in.wav", "--out", flac, "--float"}, flac, "FLAC"},
        {{"drums", "--in", folder / "stereo.wav", "--out", unknown}, unknown,
         "libsndfile writes no audio format with the extension '.xyz'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const UnreadFifoRun guarded = RunWithUnreadFifo(c.arguments, c.fifo);
        EXPECT_FALSE(guarded.opened) << "the run opened the FIFO before refusing its name";
        EXPECT_EQ(guarded.run.status, 1) << guarded.run.err;
        EXPECT_NE(guarded.run.err.find("cannot write '" + c.fifo + "': "), std::string::npos) << guarded.run.err;
        EXPECT_NE(guarded.run.err.find(c.why), std::string::npos) << guarded.run.err;
        EXPECT_EQ(LineCount(guarded.run.err), 1) << guarded.run.err;
    }
}

// Every output a command names is checked before any is opened: an output
// that cannot be made (its folder missing) is refused before another that
// is a FIFO nobody reads is opened.
TEST(HostToolFiles, AnOutputThatCannotBeMadeIsRefusedBeforeAFifoIsOpened)
{
    ScratchFolder folder("zovud-out-check");
    WriteTestTone(folder / "in.wav", 44100, 4410);
    WriteSteadyStereo(folder / "stereo.wav", 4410);
    const std::string fifoWav = folder / "fifo.wav";
    const std::string fifoPng = folder / "fifo.png";
    ASSERT_EQ(mkfifo(fifoWav.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(fifoPng.c_str(), 0600), 0);
    const std::string missing = (folder.path / "no-such-folder" / "x.zvs").string();
    std::ofstream(folder / "plain") << "a file";
    const std::string underFile = (folder.path / "plain" / "x.zvs").string();
    const std::string underFileMidi = (folder.path / "plain" / "x.mid").string();
    const struct {
        std::vector<std::string> arguments;
        std::string fifo, refused, why;
    } cases[] = {
        {{"process", "--type", "eqAS", "--in", folder / "in.wav", "--out", fifoWav, "--save-state", missing},
         fifoWav, missing, "No such file or directory"},
        {{"process", "--type", "eqAS", "--in", folder / "in.wav", "--out", fifoWav, "--save-state", underFile},
         fifoWav, underFile, "Not a directory"},
        {{"editor", "--type", "eqAS", "--png", fifoPng, "--save-state", missing}, fifoPng, missing,
         "No such file or directory"},
        {{"drums", "--in", folder / "stereo.wav", "--out", fifoWav, "--save-state", missing}, fifoWav, missing,
         "No such file or directory"},
        {{"drums", "--in", folder / "stereo.wav", "--png", fifoPng, "--triggers", folder / "out", "--midi", underFileMidi},
         fifoPng, underFileMidi, "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.refused);
        const UnreadFifoRun guarded = RunWithUnreadFifo(c.arguments, c.fifo);
        EXPECT_FALSE(guarded.opened) << "the run opened the FIFO before refusing the other output";
        EXPECT_EQ(guarded.run.status, 1) << guarded.run.err;
        EXPECT_NE(guarded.run.err.find("cannot write '" + c.refused + "': " + c.why), std::string::npos)
            << guarded.run.err;
        EXPECT_EQ(LineCount(guarded.run.err), 1) << guarded.run.err;
    }
    EXPECT_EQ(SortedNames(folder),
              (std::vector<std::string>{"fifo.png", "fifo.wav", "in.wav", "plain", "stereo.wav"}));
}
