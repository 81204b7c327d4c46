// A render through zovud-host starts as a workstation's playback does: the
// session has idled with its settings and tempo before the first block, and
// the algorithm starts from a reset. The tape delay's echoes are timed from
// the written file, read back by libsndfile.
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <sndfile.h>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

constexpr int c_rate = 44100;

std::vector<float> Impulses(const std::vector<double>& i_seconds, double i_length)
{
    std::vector<float> samples(size_t(i_length * c_rate), 0.0f);
    for (const double at : i_seconds)
        samples[size_t(std::llround(at * c_rate))] = 0.5f;
    return samples;
}

// The loudest sample of a span of seconds: its time and its size.
std::pair<double, double> LoudestIn(const std::vector<float>& i_samples, double i_from, double i_to)
{
    size_t best = size_t(i_from * c_rate);
    for (size_t i = best; i < size_t(i_to * c_rate) && i < i_samples.size(); ++i)
        if (std::fabs(i_samples[i]) > std::fabs(i_samples[best]))
            best = i;
    return {double(best) / c_rate, std::fabs(double(i_samples[best]))};
}

HostRun Render(const std::string& i_in, const std::string& i_out, const std::vector<std::string>& i_extra)
{
    std::vector<std::string> arguments = {"process", "--type", "wqR1", "--in", i_in, "--out", i_out};
    arguments.insert(arguments.end(), i_extra.begin(), i_extra.end());
    return RunZovudHost(arguments);
}

} // namespace

TEST(HostToolRenderStart, TapeDelayEchoesOnTimeFromTheFirstNote)
{
    ScratchFolder folder("zovud-render-start");
    const struct {
        const char* what;
        std::vector<std::string> options;
        double impulse;
        double delay;  // seconds
    } table[] = {
        {"Modern, Delay Time 250 ms, Blend 9", {"--set", "mode=Modern", "--set", "time=250", "--set", "blnd=9"},
         0.05, 0.25},
        {"Modern, --tempo 100, locked to quarter notes",
         {"--tempo", "100", "--set", "mode=Modern", "--set", "tlok=on", "--set", "nval=Quarter", "--set", "blnd=9"},
         0.1, 0.6},
        {"Modern, --midi-clock 100, locked to quarter notes",
         {"--midi-clock", "100", "--set", "mode=Modern", "--set", "tlok=on", "--set", "nval=Quarter", "--set",
          "blnd=9"},
         0.1, 0.6},
    };
    for (const auto& c : table) {
        const std::string in = folder / "in.wav";
        const std::string out = folder / "out.wav";
        WriteFloatWav(in, Impulses({c.impulse}, 1.5), c_rate);
        const HostRun run = Render(in, out, c.options);
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const std::vector<float> rendered = ReadSamples(out);
        // The dry impulse is 52 dB down at Blend 9, and Modern has no head
        // comb (whose taps come before the delay's): the loudest sample
        // after the impulse is the echo.
        const auto [at, size] = LoudestIn(rendered, c.impulse + 0.002, c.impulse + 1.2);
        const double echo = at - c.impulse;
        std::printf("%-45s impulse at %.3f s, first echo %.2f ms later (%.1f dB)\n", c.what, c.impulse,
                    echo * 1000.0, 20.0 * std::log10(size));
        EXPECT_NEAR(echo, c.delay, 0.0005) << c.what;
        EXPECT_GT(size, 0.05) << c.what;
    }
}

TEST(HostToolRenderStart, AModeSetDoesNotMuteTheStart)
{
    ScratchFolder folder("zovud-render-mute");
    const std::string in = folder / "in.wav";
    const std::string out = folder / "out.wav";
    WriteFloatWav(in, Impulses({0.05, 1.05}, 2.0), c_rate);
    for (const char* mode : {"Vintage", "Retro", "Modern"}) {
        const HostRun run =
            Render(in, out, {"--set", std::string("mode=") + mode, "--set", "time=250", "--set", "blnd=9"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<float> rendered = ReadSamples(out);
        // The first note's echo carries as much energy as a later one's
        // (the wow of the older modes moves their peaks, not their energy);
        // a muted start would leave it tens of dB down.
        auto energy = [&](double i_from, double i_to) {
            double sum = 0.0;
            for (size_t i = size_t(i_from * c_rate); i < size_t(i_to * c_rate) && i < rendered.size(); ++i)
                sum += double(rendered[i]) * rendered[i];
            return sum;
        };
        const double first = energy(0.1, 0.4);
        const double later = energy(1.1, 1.4);
        std::printf("mode %-8s echo energy of the note at 0.05 s %.1f dB, of the note at 1.05 s %.1f dB\n", mode,
                    10.0 * std::log10(first), 10.0 * std::log10(later));
        EXPECT_GT(10.0 * std::log10(first / later), -3.0) << mode;
    }
}
