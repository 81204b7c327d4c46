// Standard input on a pipe, looked at before it is read: a stream that
// begins as no format libsndfile reads is refused before anything of it is
// kept or read to its end; every format libsndfile writes reads from a pipe
// as from a file; a stream that ends inside its header is refused as the
// same bytes in a file are.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

// i_words run with standard input fed i_bytes through a pipe; o_fed is how
// many of them the program took before it went.
HostRun RunFedThroughAPipe(std::vector<std::string> i_words, const std::string& i_bytes, const ScratchFolder& i_folder,
                           size_t* o_fed = nullptr, long i_fileSizeLimit = -1)
{
    const std::string pipe = i_folder / "pipe";
    std::filesystem::remove(pipe);
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    size_t fed = 0;
    std::thread feeder([&] {
        // A reader that goes early makes writes fail, not end the tests.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int fd = open(pipe.c_str(), O_WRONLY);
        while (fd >= 0 && fed < i_bytes.size()) {
            const ssize_t put = write(fd, i_bytes.data() + fed, std::min<size_t>(i_bytes.size() - fed, 1 << 16));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            fed += size_t(put);
        }
        if (fd >= 0)
            close(fd);
    });
    HostRunOptions options;
    options.stdinFile = pipe;
    options.fileSizeLimit = i_fileSizeLimit;
    HostRun run = RunProgram(std::move(i_words), options);
    feeder.join();
    std::filesystem::remove(pipe);
    if (o_fed)
        *o_fed = fed;
    return run;
}

std::vector<std::string> Process(const std::string& i_in, const std::string& i_out)
{
    return {ZOVUD_HOST_EXE, "--bundle", ZOVUD_BUNDLE_DIR, "process", "--type", "eqAS", "--in", i_in, "--out", i_out};
}

// A tone of i_frames frames written by libsndfile; false when it does not
// write the format.
bool WriteTone(const std::string& i_path, int i_format, int i_frames)
{
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = i_format;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> data(static_cast<size_t>(i_frames));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = float(0.4 * std::sin(0.013 * double(i)));
    sf_writef_float(file, data.data(), i_frames);
    sf_close(file);
    return true;
}

std::string Replaced(std::string i_text, const std::string& i_from, const std::string& i_to)
{
    for (size_t at = i_text.find(i_from); at != std::string::npos; at = i_text.find(i_from, at + i_to.size()))
        i_text.replace(at, i_from.size(), i_to);
    return i_text;
}

} // namespace

// Ten megabytes of zeros, or of text, on standard input: refused from their
// first bytes, with the temporary folder left empty and most of the stream
// never taken (a file size limit of one megabyte stands for a small disk).
TEST(HostToolStandardInput, AStreamInNoAudioFormatIsRefusedBeforeItIsKept)
{
    ScratchFolder folder("zovud-stdin-refused");
    ScratchFolder temporary("zovud-stdin-tmp");
    std::string text;
    while (text.size() < 10u << 20)
        text += "this line is no audio at all, only words for the host to refuse\n";
    for (const std::string& bytes : {std::string(10u << 20, '\0'), text}) {
        SCOPED_TRACE(bytes.substr(0, 4));
        std::vector<std::string> words = {"/usr/bin/env", "TMPDIR=" + temporary.path.string()};
        for (const std::string& word : Process("-", folder / "out.wav"))
            words.push_back(word);
        size_t fed = 0;
        const HostRun run = RunFedThroughAPipe(words, bytes, folder, &fed, 1 << 20);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "zovud-host process: cannot read standard input: it begins as no audio format that "
                           "libsndfile reads\n");
        EXPECT_LT(fed, bytes.size() / 4);
        EXPECT_TRUE(temporary.Names().empty());
        EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
    }
}

// Every format libsndfile writes, in each byte order it writes, reads from
// a pipe as the same file does: the same outcome, the same samples.
TEST(HostToolStandardInput, EveryFormatLibsndfileWritesReadsFromAPipeAsFromAFile)
{
    ScratchFolder folder("zovud-stdin-formats");
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, int(sizeof count));
    int rendered = 0;
    for (int m = 0; m < count; ++m) {
        SF_FORMAT_INFO major{};
        major.format = m;
        ASSERT_EQ(sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &major, int(sizeof major)), 0);
        const int type = major.format & SF_FORMAT_TYPEMASK;
        // A raw file has no header to read it by; an SD2 file keeps its
        // header in a resource fork, which no stream carries.
        if (type == SF_FORMAT_RAW || type == SF_FORMAT_SD2)
            continue;
        for (const int endian : {SF_ENDIAN_FILE, SF_ENDIAN_LITTLE, SF_ENDIAN_BIG}) {
            SF_INFO probe{};
            probe.samplerate = 48000;
            probe.channels = 1;
            int format = 0;
            for (const int subtype : {SF_FORMAT_PCM_16, SF_FORMAT_DPCM_16, SF_FORMAT_ALAW, SF_FORMAT_VORBIS,
                                      SF_FORMAT_MPEG_LAYER_III}) {
                probe.format = type | subtype | endian;
                if (sf_format_check(&probe)) {
                    format = probe.format;
                    break;
                }
            }
            const std::string path = folder / ("in-" + std::to_string(m) + "-" + std::to_string(endian) + "." +
                                               major.extension);
            if (format == 0 || !WriteTone(path, format, 4800))
                continue;
            SCOPED_TRACE(std::string(major.name) + " " + std::to_string(endian));
            const HostRun file = RunProgram(Process(path, folder / "file.wav"));
            const HostRun piped = RunFedThroughAPipe(Process("-", folder / "piped.wav"), ReadWhole(path), folder);
            EXPECT_EQ(piped.status, file.status) << piped.err;
            EXPECT_EQ(piped.err, Replaced(Replaced(file.err, "audio file '" + path + "'", "standard input"),
                                          "file.wav", "piped.wav"));
            if (file.status == 0 && piped.status == 0) {
                ++rendered;
                EXPECT_EQ(ReadSamples(folder / "piped.wav"), ReadSamples(folder / "file.wav"));
            }
        }
    }
    EXPECT_GE(rendered, 20);
}

// A WAV, WAVEX or AIFF stream that ends inside its header, as the report's
// `head -c 43 m.wav |` does: refused from a pipe as from a file. The whole
// header of a WAV of no audio reads as one.
TEST(HostToolStandardInput, AStreamCutInsideItsHeaderIsRefusedAsAFileIs)
{
    ScratchFolder folder("zovud-stdin-cut-header");
    const struct {
        const char* name;
        int format;
        size_t from, to;  // the cuts, inside the data chunk's size or after it
    } formats[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 40, 43},
        {"wavex", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 76, 79},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 42, 53},
    };
    for (const auto& format : formats) {
        const std::string whole = folder / (std::string("whole.") + format.name);
        ASSERT_TRUE(WriteTone(whole, format.format, 4800));
        const std::string bytes = ReadWhole(whole);
        for (size_t cut = format.from; cut <= format.to; ++cut) {
            SCOPED_TRACE(std::string(format.name) + " cut at " + std::to_string(cut));
            const HostRun run = RunFedThroughAPipe(Process("-", folder / "out.wav"), bytes.substr(0, cut), folder);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "zovud-host process: standard input ends inside its header: it is cut short or "
                               "damaged\n");
            EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
        }
    }
    ASSERT_TRUE(WriteTone(folder / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0));
    const HostRun empty = RunFedThroughAPipe(Process("-", folder / "out.wav"), ReadWhole(folder / "empty.wav"), folder);
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_NE(empty.out.find("0 frames at 48000 Hz"), std::string::npos) << empty.out;
}
