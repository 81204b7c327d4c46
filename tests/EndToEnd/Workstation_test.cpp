// The workstation's side through the loaded bundle: render of any block size,
// state chunks and their refusal of damaged input, and the command-line
// host's process command.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostABI/ChunkEntries.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/StateChunks.h"
#include "Support/ChunkDataView.h"

using zovud::FourCC;

using testsupport::ChunkDataView;

namespace {

// Type ID of the three-channel type whose output is expected to equal its input. Command lines
// below name it as dlcr.
constexpr uint32_t c_placeholder = FourCC("dlcr");

constexpr uint32_t c_elck = FourCC("elck");

// Uniform noise in [-1, 1), drawn channel after channel from one generator, so the channels differ
// and a swap between them would show. The same sizes and seed give the same signal again.
hostsim::Channels Noise(size_t i_channels, size_t i_frames, uint32_t i_seed)
{
    std::mt19937 random(i_seed);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    hostsim::Channels signal(i_channels, std::vector<float>(i_frames));
    for (auto& channel : signal)
        for (float& value : channel)
            value = sample(random);
    return signal;
}

// Loads the bundle and makes one instance for each test. A failed ASSERT in SetUp keeps the test
// body from running, so the tests can use the instance without checking it.
struct Placeholder : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        // The rate is set before the instance is made, so the instance has a valid one from the
        // start.
        ASSERT_EQ(host.SetSampleRate(48000), 0);
        instance = host.CreateInstance(c_placeholder);
    }
    // Declared ahead of the instance, because members are destroyed in reverse order and the
    // instance has to go while its host still exists.
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    std::unique_ptr<hostsim::Instance> instance;
};

} // namespace

TEST_F(Placeholder, RenderIsBitExactAtEveryBlockSize)
{
    // 10007 frames divide evenly only at block size 1. The other sizes leave a remainder, 4 frames
    // at 7 and 1815 at 4096, so a tail shorter than a block has to come through too.
    const hostsim::Channels input = Noise(3, 10007, 7);
    // One instance serves all five passes, so anything a pass left behind in it would show in the
    // next comparison.
    for (const int32_t block : {1, 7, 64, 1024, 4096}) {
        hostsim::Channels output;
        ASSERT_EQ(hostsim::RenderSignal(*instance, input, output, block), 0) << block;
        EXPECT_EQ(output, input) << "block " << block;
    }
    // Starts at a value the test does not expect, so that a call which succeeds without writing
    // the latency fails the check.
    int32_t latency = -1;
    ASSERT_EQ(hostsim::Latency(*instance, &latency), 0);
    EXPECT_EQ(latency, 0);
}

TEST_F(Placeholder, ControlsChunkIsNothingToSaveAndDamageIsRefused)
{
    const auto chunks = hostsim::ListChunks(*instance);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].id, c_elck);
    hostsim::StateChunk chunk;
    // The chunk is listed although it has nothing to save. Asking for it by ID answers -7083,
    // while saving the whole state just yields an empty list.
    EXPECT_EQ(hostsim::SaveChunk(*instance, c_elck, &chunk), -7083);
    EXPECT_TRUE(hostsim::SaveState(*instance).empty());

    // A well-formed empty chunk labelled for the placeholder is taken.
    std::vector<uint8_t> empty(60, 0);
    // The chunk is built by hand as a 60-byte header and nothing else: its size at byte 0, product
    // ID at 8, type ID at 12, chunk ID at 20, name at 24 and marker at 56. The remaining bytes
    // stay zero. The words are copied in the machine's own byte order; the marker reads the same
    // in either order.
    const uint32_t size = 60, marker = 0x01010101u;
    // The label is taken from the host's own description of the type. The pointer is dereferenced
    // below, so the test has to stop here if the type is not found.
    const hostsim::TypeInfo* type = host.FindType(c_placeholder);
    ASSERT_NE(type, nullptr);
    std::memcpy(empty.data(), &size, 4);
    std::memcpy(empty.data() + 8, &type->productID, 4);
    std::memcpy(empty.data() + 12, &type->typeID, 4);
    std::memcpy(empty.data() + 20, &c_elck, 4);
    // The name has 23 characters, copied without a terminator. The zeros the vector was filled
    // with end it.
    std::memcpy(empty.data() + 24, "Complete Controls State", 23);
    std::memcpy(empty.data() + 56, &marker, 4);
    EXPECT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", empty}), 0);
    // Unlabelled, it belongs to no instance.
    std::vector<uint8_t> unlabelled = empty;
    // Clears bytes 8 to 15, the product and type IDs together. The rest stays as in the accepted
    // chunk, so only the label can be the reason for the refusal.
    std::memset(unlabelled.data() + 8, 0, 8);
    EXPECT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", unlabelled}), -7401);
    bool matches = false;
    ASSERT_EQ(hostsim::CompareChunk(*instance, {c_elck, "", empty}, &matches), 0);
    EXPECT_TRUE(matches);

    // Size words that lie, short chunks and unknown IDs are refused.
    std::vector<uint8_t> lying = empty;
    // The size word claims 4000 bytes where 60 are present. A restore that went by the word alone
    // would read past the end of the data.
    const uint32_t big = 4000;
    std::memcpy(lying.data(), &big, 4);
    EXPECT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", lying}), -7401);
    // Here the data stops at byte 30, inside the name, while the size word still says 60.
    EXPECT_EQ(hostsim::RestoreChunk(*instance, {c_elck, "", std::vector<uint8_t>(empty.begin(), empty.begin() + 30)}),
              -7401);
    // The bytes are the accepted ones and still carry elck at byte 20; only the ID handed over
    // beside them is unknown.
    EXPECT_EQ(hostsim::RestoreChunk(*instance, {FourCC("what"), "", empty}), -7401);
}

TEST(Session, FileRoundTripsAndDamagedFilesAreClearErrors)
{
    const auto path = std::filesystem::temp_directory_path() / ("zovud-session-" + std::to_string(getpid()));
    // Covers the empty cases as well: a chunk without bytes and an instance without chunks both
    // have to survive the round trip without shifting what follows them.
    const std::vector<hostsim::SessionInstance> session = {
        {FourCC("dlcr"), {{c_elck, "", {1, 2, 3, 4}}, {FourCC("midi"), "", {}}}},
        {FourCC("abcd"), {}},
    };
    hostsim::WriteSession(path.string(), session);
    const auto back = hostsim::ReadSession(path.string());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].typeID, FourCC("dlcr"));
    ASSERT_EQ(back[0].chunks.size(), 2u);
    EXPECT_EQ(back[0].chunks[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(back[1].typeID, FourCC("abcd"));

    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Tries each proper prefix of the file, from no bytes at all to one byte short. The full
    // length is left out because that file is valid.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read back.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(cut));
        EXPECT_THROW(hostsim::ReadSession(path.string()), hostsim::HostError) << "cut at " << cut;
    }
    std::vector<char> huge = bytes;
    // The file keeps its full length and only bytes 8 to 10 change, so this is a case that the
    // cuts above do not reach.
    huge[8] = char(0xff), huge[9] = char(0xff), huge[10] = char(0xff);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(huge.data(), std::streamsize(huge.size()));
    // The check names HostError, so a std::bad_alloc or std::length_error escaping from the reader
    // would fail the test too.
    EXPECT_THROW(hostsim::ReadSession(path.string()), hostsim::HostError);
    std::filesystem::remove(path);
    EXPECT_THROW(hostsim::ReadSession(path.string()), hostsim::HostError);
}

namespace {

// What one run of the host left: exit code, standard output and standard error. The status stays
// -1 unless the command exited normally.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads a whole file as text. One that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& i_path)
{
    std::ifstream in(i_path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the command-line host in a directory of its own. The process ID in the name keeps test
// programs running side by side apart, and TearDown removes the directory so that the next test
// starts with an empty one.
struct ProcessCommand : ::testing::Test {
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("zovud-process-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& i_name) const { return (dir / i_name).string(); }

    // Runs the process command through the shell, with both streams redirected to files that are
    // read back afterwards. The arguments are pasted in as they are, so callers put single quotes
    // around their paths. Each run overwrites the captured output of the one before.
    Result Run(const std::string& i_arguments) const
    {
        const std::string base = Path("run");
        const std::string command = std::string("'") + ZOVUD_HOST_EXE + "' --bundle '" + ZOVUD_BUNDLE_DIR +
                                    "' process " + i_arguments + " >'" + base + ".out' 2>'" + base + ".err'";
        Result result;
        const int raw = std::system(command.c_str());
        // std::system answers a wait status, not the exit code: on Linux exit code 2 arrives as
        // 512. WEXITSTATUS holds only after a normal exit, so anything else becomes -1, which no
        // exit code can equal.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Slurp(base + ".out");
        result.err = Slurp(base + ".err");
        return result;
    }

    // A file of noise in the given format.
    void WriteAudio(const std::string& i_path, int i_channels, int i_rate, int i_format, size_t i_frames) const
    {
        SF_INFO info{};
        info.channels = i_channels;
        info.samplerate = i_rate;
        info.format = i_format;
        // libsndfile takes the container from info.format when writing, not from the file name, so
        // names without an extension work.
        SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
        // On failure this returns from WriteAudio only; the calling test records the failure and
        // goes on.
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        const hostsim::Channels noise = Noise(size_t(i_channels), i_frames, 3);
        std::vector<float> interleaved;
        // libsndfile wants interleaved frames: with three channels, the three samples of frame 0,
        // then those of frame 1. Halving the noise puts its peak just under 0.5, and 20 *
        // log10(0.5) is -6.02 dBFS, the level the meter checks look for.
        for (size_t i = 0; i < i_frames; ++i)
            for (int c = 0; c < i_channels; ++c)
                interleaved.push_back(noise[size_t(c)][i] * 0.5f);
        sf_writef_float(file, interleaved.data(), sf_count_t(i_frames));
        // Closing finishes the header and writes out what is buffered, so it has to happen before
        // the host opens the file.
        sf_close(file);
    }

    struct Audio {
        SF_INFO info{};
        std::vector<int32_t> samples;
    };
    // Reads the samples as 32-bit integers. Integer encodings of 8, 16 and 24 bits are moved up to
    // the top bits, so files of different width can be compared directly.
    static Audio ReadAudio(const std::string& i_path)
    {
        Audio audio;
        SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &audio.info);
        // ASSERT needs a function that returns void, so a file that cannot be opened is answered
        // with an Audio that holds no samples.
        if (!file)
            return audio;
        // The buffer is sized in samples, whereas sf_readf_int counts in frames: 5000 frames of 3
        // channels need 15000 elements.
        audio.samples.resize(size_t(audio.info.frames * audio.info.channels));
        sf_readf_int(file, audio.samples.data(), audio.info.frames);
        sf_close(file);
        return audio;
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(ProcessCommand, PlaceholderKeepsTheAudioAndTheFormat)
{
    // Neither file has an extension, so the output's format can only follow from the input's. The
    // two names are reused, and each pass overwrites the files of the last.
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_FLOAT}) {
        WriteAudio(Path("in"), 3, 44100, format, 5000);
        // 5000 frames in blocks of 7 leave 2 over, so the end of the file is not on a block
        // boundary.
        const Result result = Run("--type dlcr --in '" + Path("in") + "' --out '" + Path("out") + "' --block 7");
        ASSERT_EQ(result.status, 0) << result.err;
        const Audio in = ReadAudio(Path("in"));
        const Audio out = ReadAudio(Path("out"));
        EXPECT_EQ(out.info.format, in.info.format);
        EXPECT_EQ(out.info.samplerate, 44100);
        EXPECT_EQ(out.info.channels, 3);
        EXPECT_EQ(out.samples, in.samples) << std::hex << format;
    }
}

// Without --bits or --float an output format that cannot hold the input's
// encoding takes the nearest one it holds, as read back by libsndfile: an
// 8-bit input stays 8-bit (signed or unsigned as the format takes it, the
// samples unchanged), float and 32-bit samples become 24-bit FLAC.
TEST_F(ProcessCommand, AnEncodingTheOutputCannotHoldBecomesTheNearestItHolds)
{
    // Each row gives the format of the input, the output name whose extension selects the
    // container, and the format libsndfile should report when the result is read back.
    const struct {
        int input;
        const char* out;
        int expected;
    } cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.au", SF_FORMAT_AU | SF_FORMAT_PCM_S8},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_U8},
        {SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_32, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_32, "out.au", SF_FORMAT_AU | SF_FORMAT_PCM_32},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " to " + c.out);
        // The mask leaves only the container. The table's inputs are WAV or AIFF, so two names are
        // enough.
        const std::string in = Path((c.input & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? "in.aiff" : "in.wav");
        WriteAudio(in, 3, 44100, c.input, 3000);
        const Result result = Run("--type dlcr --in '" + in + "' --out '" + Path(c.out) + "'");
        ASSERT_EQ(result.status, 0) << result.err;
        const Audio read = ReadAudio(Path(c.out));
        EXPECT_EQ(read.info.format, c.expected);
        EXPECT_EQ(read.info.frames, 3000);
        // Looks at the encoding alone, whatever the container. Signed and unsigned 8-bit samples
        // differ by an offset that reading removes, so both give the same 32-bit integers.
        const auto eightBit = [](int i_format) {
            return (i_format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_S8 || (i_format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8;
        };
        // Rows that go from 32-bit or floating-point samples to 24-bit FLAC cannot keep every
        // sample, so the other rows are checked for format and length only.
        if (eightBit(c.input)) {
            EXPECT_EQ(read.samples, ReadAudio(in).samples);
        }
        // Several rows write out.flac. Removing it keeps a later row from reading the result of an
        // earlier one.
        std::filesystem::remove(in);
        std::filesystem::remove(Path(c.out));
    }
}

TEST_F(ProcessCommand, BadInputIsOneLineAndAFailingStatus)
{
    WriteAudio(Path("stereo.wav"), 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100);
    WriteAudio(Path("three.wav"), 3, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100);
    std::ofstream(Path("junk.wav")) << "this is not audio";
    // A compressed file damaged in its header pages (their check sums no
    // longer hold): the decoder gives up on it. (The sanitizer build runs
    // with the leak of the decoder's library suppressed; see scripts/.)
    WriteAudio(Path("damaged.ogg"), 3, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 4800);
    {
        // Opening for both reading and writing keeps the contents; writing alone would empty the
        // file.
        std::fstream ogg(Path("damaged.ogg"), std::ios::in | std::ios::out | std::ios::binary);
        ogg.seekp(200);
        // The length is given because the bytes include zeros, at which a plain string insertion
        // would stop.
        ogg.write("\xff\x00\xff\x00\xff\x00\xff\x00", 8);
    }
    std::ofstream(Path("junk.state")) << "nor is this a session";
    const std::string out = " --out '" + Path("out.wav") + "'";
    // Each row gives the arguments, a part of the message to look for and the exit code. Trouble
    // with a file answers 1, such as stereo audio for a three-channel type; an unknown type or
    // control name answers 2.
    const struct {
        std::string arguments;
        std::string says;
        int status = 1;  // 2: a command line the host cannot take
    } cases[] = {
        {"--type dlcr --in '" + Path("missing.wav") + "'" + out,
         "cannot open '" + Path("missing.wav") + "': No such file or directory"},
        {"--type dlcr --in '" + Path("junk.wav") + "'" + out, "cannot read audio file"},
        {"--type dlcr --in '" + Path("damaged.ogg") + "'" + out, "cannot read audio file"},
        {"--type dlcr --in '" + Path("stereo.wav") + "'" + out, "has 2 channels; type 'dlcr' takes 3"},
        {"--type none --in '" + Path("three.wav") + "'" + out, "no type 'none'", 2},
        {"--type dlcr --in '" + Path("three.wav") + "'" + out + " --set Gain=6", "has no control 'Gain'", 2},
        {"--type dlcr --in '" + Path("three.wav") + "'" + out + " --state '" + Path("junk.state") + "'",
         "is not a session file"},
        {"--type dlcr --in '" + Path("three.wav") + "' --out '" + Path("no/such/dir/out.wav") + "'",
         "cannot write '"},
    };
    for (const auto& c : cases) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Exactly one newline means that the message is a complete line and that nothing else was
        // printed beside it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // In turn: missing files, a block of zero, trailing text after a number, a type ID of five
    // characters and an unknown option. The files x and y do not exist, yet the answer is 2 and
    // not the 1 of a missing input, so the command line is judged before any file is opened.
    for (const std::string usage : {"--type dlcr", "--type dlcr --in x --out y --block 0",
                                    "--type dlcr --in x --out y --block 7x", "--type dlcrx --in x --out y",
                                    "--type dlcr --in x --out y --what"}) {
        const Result result = Run(usage);
        EXPECT_EQ(result.status, 2) << usage;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(ProcessCommand, FrameworkProductTakesSettingsStateAndPrintsItsMeters)
{
    WriteAudio(Path("stereo.wav"), 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 4800);
    const std::string io = "--type zvS1 --in '" + Path("stereo.wav") + "' --out '" + Path("out.wav") + "'";
    const std::string env = "ZOVUD_TEST_TYPES=1 ";
    auto run = [&](const std::string& i_arguments) {
        // The test product exists only for hosts that ask for test types.
        const std::string base = Path("run");
        // Run cannot be used here, since the variable has to stand in front of the executable. Set
        // this way it holds for this one command and does not change the test program's own
        // environment.
        const std::string command = env + "'" + ZOVUD_HOST_EXE + "' --bundle '" + ZOVUD_BUNDLE_DIR + "' process " +
                                    i_arguments + " >'" + base + ".out' 2>'" + base + ".err'";
        Result result;
        const int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Slurp(base + ".out");
        result.err = Slurp(base + ".err");
        return result;
    };
    // The controls are saved as Gain and Mode, so gain and MODE show that names match in any case.
    // Mode is given twice, and the state saved at the end holds one value for it.
    Result result = run(io + " --set gain=6 --set MODE=hot --set Mode=Warm --block 100 --save-state '" +
                        Path("state") + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    // The test product leaves the samples alone even with Gain=6, so the saved state is what shows
    // that the settings arrived.
    EXPECT_EQ(ReadAudio(Path("out.wav")).samples, ReadAudio(Path("stereo.wav")).samples);
    // One line per meter; the noise peaks just under -6 dBFS.
    EXPECT_NE(result.out.find("Left: highest -6."), std::string::npos) << result.out;
    // Matching only up to the point accepts -6.0 to -6.99, a peak between about 0.447 and 0.501.
    EXPECT_NE(result.out.find("Right: highest -6."), std::string::npos) << result.out;

    const auto session = hostsim::ReadSession(Path("state"));
    ASSERT_EQ(session.size(), 1u);
    ASSERT_EQ(session[0].chunks.size(), 1u);
    ChunkDataView view(session[0].chunks[0].bytes);
    EXPECT_EQ(view.Long("Mode"), 1);
    EXPECT_NEAR(view.Double("Gain"), 6.0, 1e-6);

    // The saved state comes back; a setting given after it wins.
    result = run(io + " --state '" + Path("state") + "' --set Gain=2 --save-state '" + Path("state2") + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    // at() throws if the instance or chunk is absent, which fails the test instead of reading out
    // of range.
    ChunkDataView again(hostsim::ReadSession(Path("state2")).at(0).chunks.at(0).bytes);
    // The second run sets only Gain, so this Mode can only have come from the restored state.
    EXPECT_EQ(again.Long("Mode"), 1);
    EXPECT_NEAR(again.Double("Gain"), 2.0, 1e-6);

    // The AudioSuite type renders the file as one pass.
    result = run("--type zvA1 --in '" + Path("stereo.wav") + "' --out '" + Path("offline.wav") + "' --set Gain=3");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadAudio(Path("offline.wav")).samples, ReadAudio(Path("stereo.wav")).samples);
    EXPECT_NE(result.out.find("Left: highest"), std::string::npos) << result.out;
    // Handed over in deliveries of 100 frames, the selection renders the same.
    result = run("--type zvA1 --block 100 --in '" + Path("stereo.wav") + "' --out '" + Path("pieces.wav") +
                 "' --set Gain=3");
    ASSERT_EQ(result.status, 0) << result.err;
    // 4800 frames arrive here in 48 deliveries, against the single pass that wrote offline.wav.
    EXPECT_EQ(ReadAudio(Path("pieces.wav")).samples, ReadAudio(Path("offline.wav")).samples);

    // A mono instance has one meter line, for its one channel.
    WriteAudio(Path("mono.wav"), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 4800);
    result = run("--type zvM1 --in '" + Path("mono.wav") + "' --out '" + Path("mono-out.wav") + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\nmeter Out: highest -6."), std::string::npos) << result.out;
    // Searches again from one character past the first match; finding nothing proves there is only
    // one meter line. The newline in the pattern ties the match to the start of a line.
    EXPECT_EQ(result.out.find("\nmeter ", result.out.find("\nmeter ") + 1), std::string::npos) << result.out;

    // std::pair turns the literals of different lengths into const char*, which gives the three
    // entries the one type the list needs.
    for (const auto& [arguments, says] :
         {std::pair{io + " --set Gain=loud", "control 'Gain' cannot take the value 'loud'"},
          std::pair{io + " --set Gain", "--set needs NAME=VALUE"},
          std::pair{io + " --set Gian=3", "has no control 'Gian' (did you mean 'Gain'?)"}}) {
        result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
    }
}

TEST_F(ProcessCommand, ARefusedStateIsOneLineAndAFailingStatusAndAClampIsSaid)
{
    WriteAudio(Path("mono.wav"), 1, 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4410);
    const std::string io = "--type eqAS --in '" + Path("mono.wav") + "' --out '" + Path("out.wav") + "'";
    Result result = Run(io + " --set Bass=3 --save-state '" + Path("state") + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<hostsim::SessionInstance> session = hostsim::ReadSession(Path("state"));
    ASSERT_EQ(session.at(0).chunks.size(), 1u);
    // A reference into the session, so that edits to the bytes are what WriteSession stores.
    std::vector<uint8_t>& chunk = session[0].chunks[0].bytes;
    // Copied before the first edit, because the second case has to start from an undamaged chunk.
    const std::vector<uint8_t> good = chunk;

    const uint32_t flags = 1;
    // Bytes 16 to 19 hold the flags. The rest stays as the host saved it, so the refusal can only
    // be about them.
    std::memcpy(chunk.data() + 16, &flags, 4);
    hostsim::WriteSession(Path("flagged"), session);
    result = Run(io + " --state '" + Path("flagged") + "'");
    EXPECT_EQ(result.status, 1);
    // Compares the whole of standard error, including the newline, so a second line or a changed
    // prefix fails.
    EXPECT_EQ(result.err, "zovud-host process: restoring chunk 'elck': -7401 (bad value): chunk 'elck' has unknown flags 1\n");

    // The bass stored far above its range: taken at the top, and said.
    chunk = good;
    const uint64_t bits = std::bit_cast<uint64_t>(1000.0);
    // The value is stored with its highest byte first on any machine, unlike the flags above,
    // which are copied in the machine's order. 1000.0 has the bits 0x408F400000000000, so byte 68
    // becomes 0x40, byte 69 0x8F, byte 70 0x40 and the other five zero.
    for (int i = 0; i < 8; ++i)
        chunk[68 + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
    hostsim::WriteSession(Path("loud"), session);
    result = Run(io + " --state '" + Path("loud") + "'");
    // A value out of range is not a failure: the run succeeds and the clamp is only reported on
    // standard error, under the control's ID and not its name Bass.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("control 'bd00' value 1000 clamped to"), std::string::npos) << result.err;
}
