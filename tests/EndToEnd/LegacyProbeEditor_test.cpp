// The legacy probe's editor, built from layout strings, through the loaded
// bundle: it draws its art, a drag on the knob reaches the gain through the
// host's automation (touch, edits, release) and turns the knob, clicks on
// the toggle, the zones and the push button step the mode, the click area
// resets the gain; closing and reopening the editor starts afresh. The
// command-line host draws the same editor as a PNG.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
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
    ASSERT_EQ(window.Height(), 120);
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

namespace {

int RunEditor(const std::string& i_arguments)
{
    const std::string command = std::string("ZOVUD_TEST_TYPES=1 '") + ZOVUD_HOST_EXE + "' --bundle '" +
                                ZOVUD_BUNDLE_DIR + "' editor " + i_arguments + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

} // namespace

TEST(ProbeEditorCommand, DrawsTheEditorAndADragTurnsOnlyTheKnob)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zovud-lprobe-editor-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string still = (dir / "still.png").string();
    const std::string dragged = (dir / "dragged.png").string();
    ASSERT_EQ(RunEditor("--type lpR1 --png '" + still + "'"), 0);
    ASSERT_EQ(RunEditor("--type lpR1 --drag 52,70:52,50 --png '" + dragged + "'"), 0);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> a = testsupport::ReadPngRgb(still, &w1, &h1);
    const std::vector<uint8_t> b = testsupport::ReadPngRgb(dragged, &w2, &h2);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(w1, 320);
    ASSERT_EQ(h1, 120);
    ASSERT_EQ(w2, 320);
    ASSERT_EQ(h2, 120);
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
            ++(c_knob.Holds(x, y) ? insideKnob : elsewhere);
        }
    EXPECT_GT(insideKnob, 50);
    EXPECT_EQ(elsewhere, 0);
}
