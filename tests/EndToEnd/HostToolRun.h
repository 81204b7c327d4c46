#pragma once
// Runs zovud-host (or another program) as a user does, without a shell: arguments as given,
// standard input from a file when asked, standard output and error
// captured, and the process's own peak resident size from the kernel.
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hosttooltest {

struct HostRun {
    int status = -1;  // exit status; -1 when killed
    std::string out, err;
    long peakKilobytes = 0;

    std::string FirstLine() const
    {
        const std::string& text = out.empty() ? err : out;
        return text.substr(0, text.find('\n'));
    }
    std::string FirstErrorLine() const { return err.substr(0, err.find('\n')); }
};

inline std::string ReadWhole(const std::filesystem::path& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct HostRunOptions {
    std::string stdinFile;                 // "" for /dev/null
    long fileSizeLimit = -1;               // bytes; a full disk for the files it writes
    bool fileSizeSignal = false;           // a write past the limit ends the run (SIGXFSZ), as
                                           // under a shell's ulimit, instead of failing
};

// execv's argument vector over i_words, which must outlive it.
inline std::vector<char*> ArgumentVector(std::vector<std::string>& i_words)
{
    std::vector<char*> argv;
    for (std::string& word : i_words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// A program (i_words[0], a path) with its arguments.
inline HostRun RunProgram(std::vector<std::string> i_words, const HostRunOptions& i_options = {})
{
    // Runs may be started from several threads at once.
    static std::atomic<int> counter = 0;
    const auto base = std::filesystem::temp_directory_path() /
                      ("zovud-run-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    const std::string outPath = base.string() + ".out";
    const std::string errPath = base.string() + ".err";
    std::vector<char*> argv = ArgumentVector(i_words);

    HostRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(i_options.stdinFile.empty() ? "/dev/null" : i_options.stdinFile.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (i_options.fileSizeLimit >= 0) {
            // Writes past the limit fail with EFBIG, as on a full disk, or
            // end the run by the signal.
            signal(SIGXFSZ, i_options.fileSizeSignal ? SIG_DFL : SIG_IGN);
            const rlimit limit{rlim_t(i_options.fileSizeLimit), rlim_t(i_options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int raw = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &raw, 0, &usage) == child) {
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.peakKilobytes = usage.ru_maxrss;
    }
    run.out = ReadWhole(outPath);
    run.err = ReadWhole(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

// zovud-host with the bundle this build made, then i_arguments.
inline HostRun RunZovudHost(const std::vector<std::string>& i_arguments, const HostRunOptions& i_options = {})
{
    std::vector<std::string> words = {ZOVUD_HOST_EXE, "--bundle", ZOVUD_BUNDLE_DIR};
    words.insert(words.end(), i_arguments.begin(), i_arguments.end());
    return RunProgram(std::move(words), i_options);
}

inline int LineCount(const std::string& i_text)
{
    int lines = 0;
    for (const char c : i_text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

// i_frames frames of a soft tone at i_rate, mono 16-bit WAV.
inline void WriteTestTone(const std::string& i_path, int i_rate, size_t i_frames)
{
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = i_rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(i_frames);
    for (size_t i = 0; i < i_frames; ++i)
        samples[i] = float(0.3 * std::sin(0.05 * double(i)));
    sf_writef_float(file, samples.data(), sf_count_t(i_frames));
    sf_close(file);
}

// A folder of its own for one test, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    explicit ScratchFolder(const std::string& i_name)
        : path(std::filesystem::temp_directory_path() / (i_name + "-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& i_name) const { return (path / i_name).string(); }
    // Every file name in the folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// Samples (interleaved) as a 32-bit float WAV at i_rate.
inline void WriteFloatWav(const std::string& i_path, const std::vector<float>& i_samples, int i_rate,
                          int i_channels = 1)
{
    SF_INFO info{};
    info.channels = i_channels;
    info.samplerate = i_rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, i_samples.data(), sf_count_t(i_samples.size() / size_t(i_channels)));
    sf_close(file);
}

// Every sample of an audio file (interleaved) as libsndfile reads it; empty
// when it cannot be read.
inline std::vector<float> ReadSamples(const std::string& i_path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

} // namespace hosttooltest
