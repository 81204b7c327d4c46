// The legacy probe's editor, built from layout strings, through the loaded
// bundle: it draws its art, a drag on the knob reaches the gain through the
// host's automation (touch, edits, release) and turns the knob, clicks on
// the toggle, the zones and the push button step the mode, the click area
// resets the gain; closing and reopening the editor starts afresh. The
// gain display shows the gain on its seven-segment digits (read from the
// window's pixels segment by segment) and typing into it sets the gain
// through the host; the needle follows the output meter and the tap button
// flashes. The command-line host draws the same editor as a PNG, and shows
// the same through --set, --click and --key.
#include <cmath>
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
#include "EndToEnd/EditorCommandRun.h"
#include "Support/PngReadBack.h"

using zovud::FourCC;

namespace {

struct Rect {
    int left, top, width, height;
    bool Holds(int i_x, int i_y) const
    {
        return i_x >= left && i_x < left + width && i_y >= top && i_y < top + height;
    }
};
constexpr Rect c_knob = {20, 28, 64, 64};
constexpr Rect c_toggle = {104, 36, 40, 48};
constexpr Rect c_zones = {160, 40, 90, 30};
constexpr Rect c_push = {264, 40, 40, 30};
constexpr Rect c_gainDisplay = {140, 140, 79, 26};
constexpr uint32_t c_panel = 0x2a2e35;

// The host value of frame i of n (the library's step mapping).
int32_t FrameValue(int32_t i_frame, int32_t i_frames)
{
    return int32_t(std::trunc(4294967295.0 * i_frame / (i_frames - 1) - 2147483648.0));
}

std::vector<uint32_t> Region(const hostsim::EditorWindow& i_window, const Rect& i_rect)
{
    std::vector<uint32_t> pixels;
    for (int y = i_rect.top; y < i_rect.top + i_rect.height; ++y)
        for (int x = i_rect.left; x < i_rect.left + i_rect.width; ++x)
            pixels.push_back(i_window.Pixel(x, y));
    return pixels;
}

int32_t StepOf(int32_t i_value)
{
    return int32_t(std::floor(2.0 * (double(i_value) + 2147483648.0) / 4294967295.0 + 0.5));
}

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

struct ProbeEditor : ::testing::Test {
    void SetUp() override
    {
        host.OfferTestTypes(true);
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(48000), 0);
        instance = host.CreateInstance(FourCC("lpR1"));
        host.Idle(*instance);
    }
    // The edits of one control the host's automation saw, in order.
    std::vector<hostsim::TokenServer::Event> Edits(uint32_t i_id) const
    {
        std::vector<hostsim::TokenServer::Event> events;
        for (const auto& event : tokens.Events())
            if (event.kind == FourCC("SETV") && event.controlID == i_id)
                events.push_back(event);
        return events;
    }
    // The gain's host value of a text.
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

TEST_F(ProbeEditor, DrawsEveryViewOfItsLayout)
{
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    ASSERT_EQ(window.Width(), 320);
    ASSERT_EQ(window.Height(), 180);
    EXPECT_EQ(window.Pixel(2, 60), c_panel);
    // Each control view shows art of its own over the panel, the toggle's
    // from the bundle's numbered resource.
    for (const Rect& rect : {c_knob, c_toggle, c_zones, c_push}) {
        int drawn = 0;
        for (uint32_t pixel : Region(window, rect))
            drawn += pixel != c_panel ? 1 : 0;
        EXPECT_GT(drawn, rect.width * rect.height / 20) << rect.left;
    }
    EXPECT_EQ(window.ControlAtPoint(52, 60), 1);
    EXPECT_EQ(window.ControlAtPoint(124, 60), 2);
    EXPECT_EQ(window.ControlAtPoint(200, 55), 2);
    EXPECT_EQ(window.ControlAtPoint(5, 5), 0);
}

TEST_F(ProbeEditor, AKnobDragSetsTheGainThroughTheHostAndTurnsTheKnob)
{
    hostsim::InstanceControls controls(*instance);
    // Gain 1.0 of 0..2 shows frame 16 of the knob's 32.
    ASSERT_EQ(controls.Value(1), 0);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    const std::vector<uint32_t> knobBefore = Region(window, c_knob);
    const std::vector<uint32_t> toggleBefore = Region(window, c_toggle);

    tokens.ClearEvents();
    window.Drag(52, 70, 52, 60, 5);
    const auto edits = Edits(FourCC("gain"));
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().selector, FourCC("TUCH"));
    EXPECT_EQ(edits.back().selector, FourCC("RLSE"));
    int32_t last = 0;
    for (const auto& event : edits)
        if (event.selector == FourCC("CAVL"))
            last = event.value;
    // Ten pixels up: frame 26.
    EXPECT_EQ(last, FrameValue(26, 32));
    EXPECT_EQ(tokens.TouchCount(window.ProcessHandle(), FourCC("gain")), 0);

    window.Idle(2);
    EXPECT_EQ(controls.Value(1), FrameValue(26, 32));
    EXPECT_NE(Region(window, c_knob), knobBefore);
    EXPECT_EQ(Region(window, c_toggle), toggleBefore);

    // The click area under the knob sets the gain back to its default, and
    // the knob shows it again.
    window.Click(52, 104);
    window.Idle(2);
    EXPECT_EQ(controls.Value(1), controls.Default(1));
    EXPECT_EQ(Region(window, c_knob), knobBefore);
}

TEST_F(ProbeEditor, TheToggleTheZonesAndThePushButtonStepTheMode)
{
    hostsim::InstanceControls controls(*instance);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    const std::vector<uint32_t> toggleAtPass = Region(window, c_toggle);
    std::vector<int32_t> steps{StepOf(controls.Value(2))};
    for (int i = 0; i < 3; ++i) {
        window.Click(124, 60);
        window.Idle(2);
        steps.push_back(StepOf(controls.Value(2)));
        if (i == 0) {
            EXPECT_NE(Region(window, c_toggle), toggleAtPass);
        }
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(Region(window, c_toggle), toggleAtPass);

    window.Click(160 + 75, 55);  // third zone
    window.Idle(2);
    EXPECT_EQ(StepOf(controls.Value(2)), 2);
    window.Click(284, 55);  // the push button wraps to the first step
    window.Idle(2);
    EXPECT_EQ(StepOf(controls.Value(2)), 0);
}

TEST_F(ProbeEditor, ReopeningTheEditorBuildsItAfresh)
{
    hostsim::InstanceControls controls(*instance);
    std::vector<uint32_t> first;
    {
        hostsim::EditorWindow window(host, *instance, &tokens);
        window.Idle(2);
        first = Region(window, c_knob);
    }
    // Host changes while the editor is closed reach nothing; the next editor
    // shows them.
    ASSERT_EQ(controls.SetValue(1, FrameValue(0, 32)), 0);
    host.Idle(*instance);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    EXPECT_NE(Region(window, c_knob), first);
    window.Drag(52, 70, 52, 65, 5);
    window.Idle(2);
    EXPECT_EQ(controls.Value(1), FrameValue(5, 32));
    window.Click(52, 104);
    window.Idle(2);
    EXPECT_EQ(Region(window, c_knob), first);
}

TEST_F(ProbeEditor, TheDisplayShowsTheGainAndTypedDigitsSetItThroughTheHost)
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

TEST_F(ProbeEditor, TheNeedleFollowsTheOutputAndTheTapButtonFlashes)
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

TEST(ProbeEditorCommand, DrawsTheEditorAndADragTurnsOnlyTheKnobAndTheGainDisplay)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zovud-lprobe-editor-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string still = (dir / "still.png").string();
    const std::string dragged = (dir / "dragged.png").string();
    ASSERT_EQ(hosttooltest::RunEditorCommand("--type lpR1 --png '" + still + "'", true), 0);
    ASSERT_EQ(hosttooltest::RunEditorCommand("--type lpR1 --drag 52,70:52,50 --png '" + dragged + "'", true), 0);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> a = testsupport::ReadPngRgb(still, &w1, &h1);
    const std::vector<uint8_t> b = testsupport::ReadPngRgb(dragged, &w2, &h2);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(w1, 320);
    ASSERT_EQ(h1, 180);
    ASSERT_EQ(w2, 320);
    ASSERT_EQ(h2, 180);
    // The panel colour where no view lies.
    EXPECT_EQ(a[(60 * 320 + 2) * 3], 0x2a);
    EXPECT_EQ(a[(60 * 320 + 2) * 3 + 1], 0x2e);
    EXPECT_EQ(a[(60 * 320 + 2) * 3 + 2], 0x35);
    int insideKnob = 0, elsewhere = 0;
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x) {
            const size_t at = (size_t(y) * size_t(w1) + size_t(x)) * 3;
            if (a[at] == b[at] && a[at + 1] == b[at + 1] && a[at + 2] == b[at + 2])
                continue;
            if (c_gainDisplay.Holds(x, y))
                continue;  // it shows the gain as well
            ++(c_knob.Holds(x, y) ? insideKnob : elsewhere);
        }
    EXPECT_GT(insideKnob, 50);
    EXPECT_EQ(elsewhere, 0);
}

namespace {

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

TEST(ProbeEditorCommand, ThePictureShowsTheGainSetAndTheGainTyped)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zovud-lprobe-led-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string set = (dir / "set.png").string();
    const std::string typed = (dir / "typed.png").string();
    ASSERT_EQ(hosttooltest::RunEditorCommand("--type lpR1 --set gain=1.5 --png '" + set + "'", true), 0);
    // The first digit, then 0 . 6 0 0: the selection runs past the last
    // digit and the gain is stored.
    ASSERT_EQ(hosttooltest::RunEditorCommand("--type lpR1 --click " + std::to_string(DigitX(0)) + "," +
                                                 std::to_string(c_displayTop + 13) +
                                                 " --key 0 --key . --key 6 --key 0 --key 0 --png '" + typed + "'",
                                             true),
              0);
    EXPECT_EQ(ReadDisplayOfPng(set), "1.500");
    EXPECT_EQ(ReadDisplayOfPng(typed), "0.600");
    std::filesystem::remove_all(dir);
}
