// The legacy probe's lower row through the loaded bundle: the gain display
// shows the gain on its seven-segment digits (read from the window's pixels
// segment by segment), typing into it sets the gain through the host, the
// needle follows the output meter and the tap button animates. The
// command-line host shows the same through --set, --click and --key.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "Support/PngReadBack.h"

using zovud::FourCC;

namespace {

// The gain display: four 16 x 26 digits from (140, 140), 5-pixel points
// between them.
constexpr int c_displayLeft = 140;
constexpr int c_displayTop = 140;
constexpr int c_digitPitch = 21;

using PixelAt = std::function<uint32_t(int, int)>;

bool Lit(uint32_t i_pixel)
{
    return (i_pixel >> 16) > 0x80 && ((i_pixel >> 8) & 0xFF) < 0x80;
}

// The digits a seven-segment display shows: each segment sampled at its
// middle, the lit ones matched against the usual segment patterns.
std::string ReadDisplay(const PixelAt& i_pixel)
{
    // Segments a..g: middles within a 16 x 26 digit.
    static const int c_samples[7][2] = {{8, 2}, {13, 7}, {13, 18}, {8, 23}, {2, 18}, {2, 7}, {8, 12}};
    static const char* const c_patterns[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                               "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    std::string shown;
    for (int k = 0; k < 4; ++k) {
        const int left = c_displayLeft + k * c_digitPitch;
        if (k > 0 && Lit(i_pixel(left - 3, c_displayTop + 13)))
            shown += '.';
        std::string segments;
        for (int s = 0; s < 7; ++s)
            if (Lit(i_pixel(left + c_samples[s][0], c_displayTop + c_samples[s][1])))
                segments += char('a' + s);
        char symbol = segments.empty() ? ' ' : '?';
        for (int d = 0; d < 10; ++d)
            if (segments == c_patterns[d])
                symbol = char('0' + d);
        shown += symbol;
    }
    return shown;
}

std::string ReadDisplay(const hostsim::EditorWindow& i_window)
{
    return ReadDisplay([&](int i_x, int i_y) { return i_window.Pixel(i_x, i_y); });
}

int DigitX(int i_k)
{
    return c_displayLeft + i_k * c_digitPitch + 8;
}

struct ProbeDisplays : ::testing::Test {
    void SetUp() override
    {
        host.OfferTestTypes(true);
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(48000), 0);
        instance = host.CreateInstance(FourCC("lpR1"));
        host.Idle(*instance);
    }
    int32_t ValueOf(const char* i_text)
    {
        int32_t value = 0;
        EXPECT_EQ(hostsim::InstanceControls(*instance).ValueFromText(1, i_text, &value), 0) << i_text;
        return value;
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    std::unique_ptr<hostsim::Instance> instance;
};

} // namespace

TEST_F(ProbeDisplays, TheDisplayShowsTheGainAndTypedDigitsSetItThroughTheHost)
{
    hostsim::InstanceControls controls(*instance);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    EXPECT_EQ(ReadDisplay(window), "1.000");
    // The digits show the number of the gain's own text (one decimal).
    ASSERT_EQ(controls.SetValue(1, ValueOf("0.4")), 0);
    window.Idle(2);
    EXPECT_EQ(ReadDisplay(window), "0.400");

    // Click the first digit, type 1 . 7 and Return.
    window.Click(DigitX(0), c_displayTop + 13);
    for (const char key : std::string("1.7\r"))
        EXPECT_TRUE(window.Key(key)) << int(key);
    window.Idle(2);
    EXPECT_EQ(controls.Value(1), ValueOf("1.7"));
    EXPECT_EQ(ReadDisplay(window), "1.700");

    // Backspace darkens the first digit: ".700" is stored.
    window.Click(DigitX(0), c_displayTop + 13);
    window.Key('\b');
    window.Key('\r');
    window.Idle(2);
    EXPECT_EQ(controls.Value(1), ValueOf("0.7"));
    EXPECT_EQ(ReadDisplay(window), "0.700");

    // A drag to the right raises the gain one step (a hundredth) per pixel.
    window.Drag(DigitX(1), c_displayTop + 13, DigitX(1) + 10, c_displayTop + 13, 5);
    window.Idle(2);
    EXPECT_EQ(ReadDisplay(window), "0.800");
}

TEST_F(ProbeDisplays, TheNeedleFollowsTheOutputAndTheTapButtonFlashes)
{
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    // The needle's upright tip at half scale: (49, 15) within the meter at
    // (20, 124).
    const auto tipPixel = [&] { return window.Pixel(20 + 49, 124 + 15); };
    const uint32_t face = tipPixel();
    std::vector<float> half(256, 0.5f), silence(256, 0.0f), outLeft(256), outRight(256);
    ASSERT_EQ(instance->Render({half.data(), half.data()}, {outLeft.data(), outRight.data()}, 256), 0);
    window.Idle(1);
    EXPECT_NE(tipPixel(), face);
    // Silence: the needle falls back and leaves the upright position.
    for (int block = 0; block < 10; ++block) {
        ASSERT_EQ(instance->Render({silence.data(), silence.data()}, {outLeft.data(), outRight.data()}, 256), 0);
        window.Idle(1);
    }
    EXPECT_EQ(tipPixel(), face);

    const auto tap = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 140; y < 166; ++y)
            for (int x = 240; x < 300; ++x)
                pixels.push_back(window.Pixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> atRest = tap();
    window.Click(270, 153);
    const std::vector<uint32_t> flashed = tap();
    EXPECT_NE(flashed, atRest);
    window.Idle(30);
    EXPECT_EQ(tap(), atRest);
}

namespace {

int RunEditor(const std::string& i_arguments)
{
    const std::string command = std::string("ZOVUD_TEST_TYPES=1 '") + ZOVUD_HOST_EXE + "' --bundle '" +
                                ZOVUD_BUNDLE_DIR + "' editor " + i_arguments + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string ReadDisplayOfPng(const std::string& i_path)
{
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = testsupport::ReadPngRgb(i_path, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    if (w != 320 || h != 180)
        return {};
    return ReadDisplay([&](int i_x, int i_y) {
        const size_t at = (size_t(i_y) * size_t(w) + size_t(i_x)) * 3;
        return (uint32_t(rgb[at]) << 16) | (uint32_t(rgb[at + 1]) << 8) | uint32_t(rgb[at + 2]);
    });
}

} // namespace

TEST(ProbeDisplaysCommand, ThePictureShowsTheGainSetAndTheGainTyped)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zovud-lprobe-led-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string set = (dir / "set.png").string();
    const std::string typed = (dir / "typed.png").string();
    ASSERT_EQ(RunEditor("--type lpR1 --set gain=1.5 --png '" + set + "'"), 0);
    // The first digit, then 0 . 6 0 0: the selection runs past the last
    // digit and the gain is stored.
    ASSERT_EQ(RunEditor("--type lpR1 --click " + std::to_string(DigitX(0)) + "," + std::to_string(c_displayTop + 13) +
                        " --key 0 --key . --key 6 --key 0 --key 0 --png '" + typed + "'"),
              0);
    EXPECT_EQ(ReadDisplayOfPng(set), "1.500");
    EXPECT_EQ(ReadDisplayOfPng(typed), "0.600");
    std::filesystem::remove_all(dir);
}
