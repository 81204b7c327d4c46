// What zovud-host process tells after a render, and the delay compensation
// it applies: checked against the files themselves, read back by libsndfile.
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <sndfile.h>

#include "EndToEnd/HostToolRun.h"
#include "HostTool/DecibelText.h"

using namespace hosttooltest;

namespace {

constexpr int c_rate = 44100;

void WriteMono(const std::string& i_path, const std::vector<float>& i_samples, int i_format)
{
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = c_rate;
    info.format = i_format;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_float(file, i_samples.data(), sf_count_t(i_samples.size()));
    sf_close(file);
}

std::vector<float> ReadMono(const std::string& i_path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (!file || info.channels != 1)
        return {};
    std::vector<float> samples(size_t(info.frames));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

std::vector<float> Sine(double i_amplitude, double i_frequency, size_t i_frames)
{
    std::vector<float> samples(i_frames);
    for (size_t i = 0; i < i_frames; ++i)
        samples[i] = float(i_amplitude * std::sin(2.0 * M_PI * i_frequency * double(i) / c_rate));
    return samples;
}

std::string Decibels(double i_level)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", 20.0 * std::log10(i_level));
    return text;
}

// The text after "PREFIX" up to the end of its line.
std::string After(const std::string& i_text, const std::string& i_prefix)
{
    const size_t at = i_text.find(i_prefix);
    if (at == std::string::npos)
        return "";
    const size_t start = at + i_prefix.size();
    return i_text.substr(start, i_text.find('\n', start) - start);
}

size_t PeakIndex(const std::vector<float>& i_samples)
{
    size_t best = 0;
    for (size_t i = 0; i < i_samples.size(); ++i)
        if (std::fabs(i_samples[i]) > std::fabs(i_samples[best]))
            best = i;
    return best;
}

} // namespace

TEST(HostToolSummary, LatencyIsCompensatedUnlessKept)
{
    ScratchFolder folder("zovud-latency");
    std::vector<float> impulse(4410, 0.0f);
    impulse[1000] = 0.5f;
    WriteMono(folder / "impulse.wav", impulse, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const struct {
        std::vector<std::string> extra;
        size_t lands;
        const char* says;
    } cases[] = {
        {{}, 1000, "latency 1 sample, compensated"},
        {{"--keep-latency"}, 1001, "latency 1 sample, kept"},
        {{"--block", "1"}, 1000, "latency 1 sample, compensated"},
        {{"--block", "4096"}, 1000, "latency 1 sample, compensated"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"process", "--type", "k4R1", "--in", folder / "impulse.wav",
                                              "--out", folder / "out.wav"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const HostRun run = RunZovudHost(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<float> out = ReadMono(folder / "out.wav");
        EXPECT_EQ(out.size(), impulse.size());
        EXPECT_EQ(PeakIndex(out), c.lands) << c.says;
        EXPECT_GT(std::fabs(out[c.lands]), 0.25f);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
}

TEST(HostToolSummary, ReductionIsTheDeepestWhateverTheBlock)
{
    ScratchFolder folder("zovud-reduction");
    std::vector<float> loud = Sine(0.9, 220.0, size_t(c_rate));
    std::vector<float> loudThenQuiet = loud;
    const std::vector<float> quiet = Sine(0.01, 220.0, size_t(c_rate) * 2);
    loudThenQuiet.insert(loudThenQuiet.end(), quiet.begin(), quiet.end());
    WriteMono(folder / "loud.wav", loud, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteMono(folder / "loud-quiet.wav", loudThenQuiet, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto reduction = [&](const std::string& i_file, const std::string& i_block) {
        const HostRun run = RunZovudHost({"process", "--type", "k4R1", "--set", "Compress=8", "--block", i_block,
                                          "--in", folder / i_file, "--out", folder / "out.wav"});
        EXPECT_EQ(run.status, 0) << run.err;
        return After(run.out, "meter Reduction: deepest reduction ");
    };
    const std::string figure = reduction("loud-quiet.wav", "64");
    ASSERT_FALSE(figure.empty());
    // Deep, not the light reduction the quiet end leaves.
    EXPECT_LT(std::stod(figure), -6.0) << figure;
    EXPECT_EQ(reduction("loud-quiet.wav", "1"), figure);
    EXPECT_EQ(reduction("loud-quiet.wav", "4096"), figure);
    // The quiet end does not change what the loud start reached.
    EXPECT_EQ(reduction("loud.wav", "512"), figure);
}

// The sibilance reducer's two meters read the same at every host block,
// up to blocks far longer than its meter history: a loud sibilant burst at
// the start of a long block still sets both extremes.
TEST(HostToolSummary, SibilanceMetersReadTheSameAtEveryBlock)
{
    ScratchFolder folder("zovud-sibilance-meters");
    std::vector<float> burst = Sine(0.9, 7000.0, size_t(c_rate) / 10);
    const std::vector<float> quiet = Sine(0.05, 7000.0, size_t(c_rate) * 3);
    burst.insert(burst.end(), quiet.begin(), quiet.end());
    WriteMono(folder / "burst.wav", burst, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    auto meters = [&](const std::string& i_block) {
        const HostRun run = RunZovudHost({"process", "--type", "ixR1", "--set", "Reduction=12", "--set",
                                          "Frequency=5k", "--block", i_block, "--in", folder / "burst.wav",
                                          "--out", folder / "out.wav"});
        EXPECT_EQ(run.status, 0) << run.err;
        return After(run.out, "meter Gain Reduction: ") + " / " + After(run.out, "meter Output: ");
    };
    const std::string figures = meters("512");
    EXPECT_NE(figures.find("deepest reduction -"), std::string::npos) << figures;
    for (const char* block : {"1", "64", "16384", "32768", "65536", "1048576"})
        EXPECT_EQ(meters(block), figures) << "block " << block;
}

TEST(HostToolSummary, LevelsClippingAndSettingsAreReportedAsTheyAre)
{
    ScratchFolder folder("zovud-levels");
    const std::vector<float> in = Sine(0.5, 100.0, size_t(c_rate));
    WriteMono(folder / "in.wav", in, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const HostRun run = RunZovudHost({"process", "--type", "eqAS", "--set", "Bass=99", "--set", "Treble=-4",
                                      "--in", folder / "in.wav", "--out", folder / "out.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The value the control took, and only for the setting it changed.
    EXPECT_EQ(run.FirstLine(), "Bass=99 -> 20.0");
    EXPECT_EQ(run.out.find("Treble="), std::string::npos) << run.out;

    const std::vector<float> reread = ReadMono(folder / "in.wav");
    const std::vector<float> out = ReadMono(folder / "out.wav");
    ASSERT_EQ(out.size(), reread.size());
    auto peak = [](const std::vector<float>& i_samples) {
        double level = 0.0;
        for (const float x : i_samples)
            level = std::max(level, double(std::fabs(x)));
        return level;
    };
    auto rms = [](const std::vector<float>& i_samples) {
        double sum = 0.0;
        for (const float x : i_samples)
            sum += double(x) * double(x);
        return std::sqrt(sum / double(i_samples.size()));
    };
    const std::string inputLine = After(run.out, "\ninput");
    EXPECT_NE(inputLine.find(Decibels(peak(reread))), std::string::npos) << inputLine;
    EXPECT_NE(inputLine.find(Decibels(rms(reread))), std::string::npos) << inputLine;
    // +20 dB of bass drives the 16-bit output far past full scale.
    size_t atFullScale = 0;
    for (const float x : out)
        atFullScale += std::fabs(x) >= 32767.0f / 32768.0f ? 1 : 0;
    const std::string clipped = After(run.out, "clipped ");
    ASSERT_FALSE(clipped.empty()) << run.out;
    const double count = std::stod(clipped);
    EXPECT_GT(atFullScale, 1000u);
    EXPECT_LE(count, double(atFullScale));
    EXPECT_GE(count, 0.95 * double(atFullScale));
    EXPECT_NE(run.out.find("latency 0 samples\n"), std::string::npos) << run.out;
}

// Samples that are not numbers, or infinite, in a float file are counted and
// left out of the input's reading (as silence), in the vector lanes and in
// the tail alike, instead of turning the RMS into a false "-inf dB".
TEST(HostToolSummary, NonFiniteInputSamplesAreCountedNotRead)
{
    ScratchFolder folder("zovud-non-finite");
    std::vector<float> in = Sine(0.5, 100.0, 4410 + 3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const size_t bad[] = {5, 1000, 1001, in.size() - 1};  // lanes and the tail
    in[bad[0]] = nan;
    in[bad[1]] = inf;
    in[bad[2]] = -inf;
    in[bad[3]] = -nan;
    WriteMono(folder / "in.wav", in, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const HostRun run = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                      folder / "out.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    double peak = 0.0, sum = 0.0;
    for (const float x : in)
        if (std::isfinite(x)) {
            peak = std::max(peak, double(std::fabs(x)));
            sum += double(x) * double(x);
        }
    const std::string inputLine = After(run.out, "\ninput");
    EXPECT_NE(inputLine.find(Decibels(peak)), std::string::npos) << inputLine;
    EXPECT_NE(inputLine.find(Decibels(std::sqrt(sum / double(in.size())))), std::string::npos) << inputLine;
    EXPECT_NE(run.out.find("\n4 samples of the input not finite (NaN or infinite)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("of the output not finite"), std::string::npos) << run.out;
}

// The limiter's reduction meter moves only while its editor is open; the
// summary's figure is the one a user watching the editor sees, and it is
// what the audio shows: the gain a quiet tone gets minus the gain a steady
// loud tone gets. The threshold is no reduction of its own: a tone it
// reduces by less than the threshold reads as such.
TEST(HostToolSummary, LimiterReductionIsWhatItsAudioShows)
{
    ScratchFolder folder("zovud-limiter-reduction");
    auto stereo = [](const std::vector<float>& i_mono) {
        std::vector<float> both;
        for (const float x : i_mono) {
            both.push_back(x);
            both.push_back(x);
        }
        return both;
    };
    const struct {
        const char* threshold;
        double loud, quiet;  // amplitudes
    } cases[] = {{"-12", 0.9, 0.01}, {"-20", 0.5, 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("threshold ") + c.threshold);
        auto gainDb = [&](double i_amplitude, std::string* o_summary) {
            const std::vector<float> tone = stereo(Sine(i_amplitude, 1000.0, size_t(c_rate) * 2));
            WriteFloatWav(folder / "in.wav", tone, c_rate, 2);
            const HostRun run = RunZovudHost({"process", "--type", "qj2R", "--set", std::string("thrs=") + c.threshold,
                                              "--in", folder / "in.wav", "--out", folder / "out.wav"});
            EXPECT_EQ(run.status, 0) << run.err;
            if (o_summary)
                *o_summary = run.out;
            const std::vector<float> out = ReadSamples(folder / "out.wav");
            // The last second, the limiter long settled.
            double in = 0.0, level = 0.0;
            for (size_t i = tone.size() / 2; i < tone.size() && i < out.size(); ++i) {
                in += double(tone[i]) * tone[i];
                level += double(out[i]) * out[i];
            }
            return 10.0 * std::log10(level / in);
        };
        std::string summary;
        const double loud = gainDb(c.loud, &summary);
        const double quiet = gainDb(c.quiet, nullptr);
        const std::string figure = After(summary, "meter Gain Reduction: deepest reduction ");
        ASSERT_FALSE(figure.empty()) << summary;
        const double shown = std::stod(figure);
        std::printf("limiter at %s dB on a steady tone %.2f: the audio shows %.2f dB, the summary %.2f dB\n",
                    c.threshold, c.loud, loud - quiet, shown);
        EXPECT_LT(loud - quiet, -6.0);
        EXPECT_NEAR(shown, loud - quiet, 1.0) << summary;
    }
}

// No change reads "0.00 dB" wherever the arithmetic put it beside zero: the
// limiter on silence has reduced nothing; the formatter drops the sign only
// when every digit shown is zero.
TEST(HostToolSummary, NoChangeReadsZeroNeverMinusZero)
{
    ScratchFolder folder("zovud-zero-reading");
    WriteFloatWav(folder / "silence.wav", std::vector<float>(size_t(c_rate) * 2, 0.0f), c_rate, 2);
    const HostRun run = RunZovudHost({"process", "--type", "qj2R", "--set", "Threshold=-15", "--in",
                                      folder / "silence.wav", "--out", folder / "out.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(After(run.out, "meter Gain Reduction: "), "deepest reduction 0.00 dB") << run.out;
    EXPECT_EQ(run.out.find("-0.0"), std::string::npos) << run.out;

    // 20 log10 of each ratio: 0.999 is -0.0087 dB, 0.9995 -0.0043 dB.
    const struct {
        double ratio;
        int decimals;
        const char* text;
    } table[] = {
        {1.0, 2, "0.00 dB"},   {1.0 - 1e-9, 2, "0.00 dB"}, {1.0 + 1e-9, 2, "0.00 dB"}, {0.9995, 2, "0.00 dB"},
        {0.999, 2, "-0.01 dB"}, {0.9995, 1, "0.0 dB"},     {0.99, 1, "-0.1 dB"},       {0.5, 2, "-6.02 dB"},
        {2.0, 1, "6.0 dB"},     {0.0, 2, "-inf dB"},       {-1.0, 2, "-inf dB"},
    };
    for (const auto& row : table)
        EXPECT_EQ(hosttool::DecibelText(row.ratio, row.decimals), row.text) << row.ratio;

    // The example maker's tables as well: a file a hair below full scale
    // against itself.
    WriteFloatWav(folder / "near.wav", std::vector<float>(4410, 0.9999f), c_rate, 1);
    const HostRun compare = RunProgram({ZOVUD_EXAMPLE_EXE, "compare", folder / "near.wav", folder / "near.wav"});
    ASSERT_EQ(compare.status, 0) << compare.err;
    EXPECT_NE(compare.out.find("0.0 dB"), std::string::npos) << compare.out;
    EXPECT_EQ(compare.out.find("-0.0"), std::string::npos) << compare.out;
}
