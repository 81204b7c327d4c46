// Every host-CPU type starts a render clean when driven as a workstation
// drives it (settings in, a second of idle ticks, the algorithm reset, then
// audio): silence gives silence, and an impulse or a full-scale step on the
// first sample gives what the same input gives one second into the render.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EndToEnd/SetByText.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostTool/RenderStart.h"
#include "HostTool/StreamRender.h"

using zovud::FourCC;

namespace {

constexpr int32_t c_rate = 44100;
constexpr uint32_t c_tapeDelay = FourCC("wqR1");

struct SStart {
    uint32_t type;
    std::vector<std::pair<std::string, std::string>> settings;
};

std::string Describe(const SStart& i_start)
{
    std::string text = zovud::FourCCToString(i_start.type);
    for (const auto& [name, value] : i_start.settings)
        text += " " + name + "=" + value;
    return text;
}

double Db(double i_value) { return i_value > 0.0 ? 20.0 * std::log10(i_value) : -999.0; }

// The tape delay records its own hiss onto the tape: at Blend 9 it comes
// back at about -66 dBFS in Vintage and -88 dBFS in Retro and Modern (less
// at the default Blend), from one delay time on. The bound above it.
double TapeHissBoundDb(const SStart& i_start)
{
    for (const auto& [name, value] : i_start.settings)
        if (name == "mode" && value == "Vintage")
            return -60.0;
    return -80.0;
}

struct CleanStart : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(c_rate), 0);
        // Every host-CPU type at its defaults, and the settings that once
        // started with a thump: the tape delay in each mode with its echo
        // loud, the pedal at full drive, the limiter well into reduction.
        for (const hostsim::TypeInfo& type : host.Types())
            if (type.hasFactory && type.kind == ZV_KIND_HOST_CPU)
                starts.push_back({type.typeID, {}});
        ASSERT_GE(starts.size(), 8u);
        for (const char* mode : {"Vintage", "Retro", "Modern"})
            starts.push_back({c_tapeDelay, {{"mode", mode}, {"blnd", "9"}}});
        starts.push_back({FourCC("dpV3"), {{"driv", "11"}}});
        starts.push_back({FourCC("qj2R"), {{"thrs", "-20"}}});
    }

    // An instance with its settings that has idled and been reset as at the
    // start of playback.
    std::unique_ptr<hostsim::Instance> Started(const SStart& i_start)
    {
        std::unique_ptr<hostsim::Instance> instance = host.CreateInstance(i_start.type);
        for (const auto& [name, value] : i_start.settings)
            e2e::SetByText(*instance, name, value);
        const std::vector<hostsim::Instance*> instances = {instance.get()};
        hosttool::StartPlayback(instances, nullptr, [&] { hosttool::IdleTick(host, instances); });
        return instance;
    }

    // i_signal on every input channel; the first output channel.
    std::vector<float> Render(const SStart& i_start, const std::vector<float>& i_signal)
    {
        std::unique_ptr<hostsim::Instance> instance = Started(i_start);
        const hostsim::Channels input(size_t(instance->NumInputs()), i_signal);
        hostsim::Channels output;
        EXPECT_EQ(hostsim::RenderSignal(*instance, input, output, 512), 0);
        return output.empty() ? std::vector<float>() : output[0];
    }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    std::vector<SStart> starts;
};

float PeakOf(const std::vector<float>& i_samples, size_t i_from, size_t i_to)
{
    float peak = 0.0f;
    for (size_t n = i_from; n < i_to && n < i_samples.size(); ++n)
        peak = std::max(peak, std::fabs(i_samples[n]));
    return peak;
}

} // namespace

TEST_F(CleanStart, SilenceGivesSilence)
{
    // The tape delay's hiss comes back from one delay time (0.5 s here) on;
    // before that its tape is silent.
    const size_t frames = size_t(3 * c_rate);
    for (const SStart& start : starts) {
        SCOPED_TRACE(Describe(start));
        const std::vector<float> out = Render(start, std::vector<float>(frames, 0.0f));
        ASSERT_EQ(out.size(), frames);
        if (start.type != c_tapeDelay) {
            EXPECT_LT(Db(PeakOf(out, 0, frames)), -100.0);
            continue;
        }
        EXPECT_LT(Db(PeakOf(out, 0, size_t(0.45 * c_rate))), -100.0) << "before the delay";
        EXPECT_LT(Db(PeakOf(out, 0, frames)), TapeHissBoundDb(start)) << "the hiss";
    }
}

TEST_F(CleanStart, AnImpulseOrAStepOnTheFirstSampleGivesWhatItGivesOneSecondIn)
{
    const size_t window = size_t(0.6 * c_rate), later = size_t(c_rate);
    for (const SStart& start : starts)
        for (const bool step : {false, true}) {
            SCOPED_TRACE(Describe(start) + (step ? ", full-scale step" : ", impulse"));
            std::vector<float> first(window, 0.0f), second(later + window, 0.0f);
            if (step) {
                std::fill(first.begin(), first.end(), 1.0f);
                std::fill(second.begin() + std::ptrdiff_t(later), second.end(), 1.0f);
            } else {
                first[0] = second[later] = 1.0f;
            }
            const std::vector<float> a = Render(start, first);
            const std::vector<float> b = Render(start, second);
            ASSERT_EQ(a.size(), first.size());
            ASSERT_EQ(b.size(), second.size());
            const std::vector<float> bLater(b.begin() + std::ptrdiff_t(later), b.end());
            if (start.type != c_tapeDelay) {
                float worst = 0.0f;
                for (size_t n = 0; n < window; ++n)
                    worst = std::max(worst, std::fabs(a[n] - bLater[n]));
                EXPECT_LT(worst, 1e-5f) << "peak " << PeakOf(a, 0, window);
                continue;
            }
            // The tape delay: until the echo the dry signal alone, the same
            // but for the hiss the later render has on its tape by then;
            // the first echo (0.5 s on) as loud as the later one, its wow
            // and flutter moving its samples but not its energy.
            const size_t echo = size_t(0.45 * c_rate);
            float worst = 0.0f;
            for (size_t n = 0; n < echo; ++n)
                worst = std::max(worst, std::fabs(a[n] - bLater[n]));
            EXPECT_LT(Db(worst), TapeHissBoundDb(start));
            double energyA = 0.0, energyB = 0.0;
            for (size_t n = echo; n < window; ++n) {
                energyA += double(a[n]) * a[n];
                energyB += double(bLater[n]) * bLater[n];
            }
            ASSERT_GT(energyB, 1e-4);
            EXPECT_NEAR(10.0 * std::log10(energyA / energyB), 0.0, 0.5);
        }
}
