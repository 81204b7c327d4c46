// The equaliser's editor in the simulated host's window: a drag on the bass
// knob reaches the bass control through the host's automation (touch, user
// edits, release) and turns the knob's picture; rendered audio lights the
// meter. The command-line host's editor command does the same from outside.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "EndToEnd/EditorCommandRun.h"
#include "Support/PngReadBack.h"

using zovud::FourCC;

namespace {

// Edges are in window pixels. Left and top belong to the rectangle, left + width and top + height
// do not, so c_bass covers x 43 to 122 and y 40 to 104.
struct Rect {
    int left, top, width, height;
};
constexpr Rect c_bass = {43, 40, 80, 65};
constexpr Rect c_mid = {163, 40, 79, 65};
constexpr Rect c_meter = {375, 17, 24, 98};

// Copies the pixels row by row in a fixed order, so two results for the same rectangle are equal
// only if no pixel in it changed.
std::vector<uint32_t> Region(const hostsim::EditorWindow& i_window, const Rect& i_rect)
{
    std::vector<uint32_t> pixels;
    for (int y = i_rect.top; y < i_rect.top + i_rect.height; ++y)
        for (int x = i_rect.left; x < i_rect.left + i_rect.width; ++x)
            pixels.push_back(i_window.Pixel(x, y));
    return pixels;
}

// Members are destroyed in reverse order, so the instance goes first, then the token server, then
// the host that made the instance.
struct Editor : ::testing::Test {
    void SetUp() override
    {
        // The token server goes into the host's services before Load, so it is already there while
        // the bundle loads.
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(48000), 0);
        instance = host.CreateInstance(FourCC("eqAS"));
        host.Idle(*instance);
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    std::unique_ptr<hostsim::Instance> instance;
};

} // namespace

TEST_F(Editor, DraggingTheBassKnobSetsBassThroughTheHostAndTurnsTheKnob)
{
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    EXPECT_EQ(window.Width(), 440);
    EXPECT_EQ(window.Height(), 136);
    // The first two points are the middles of c_bass and c_mid: 43 + 40 is 83, 163 + 39 is 202,
    // and 40 + 32 is 72.
    EXPECT_EQ(window.ControlAtPoint(83, 72), 1);
    EXPECT_EQ(window.ControlAtPoint(202, 72), 2);
    EXPECT_EQ(window.ControlAtPoint(322, 72), 3);
    const std::vector<uint32_t> bassBefore = Region(window, c_bass);
    const std::vector<uint32_t> midBefore = Region(window, c_mid);
    hostsim::InstanceControls controls(*instance);
    // Published, not declared automatable: the editor's edits still reach
    // the control through the host's automation.
    EXPECT_FALSE(controls.IsAutomatable(1));
    const int32_t before = controls.Value(1);

    // Drops the events of loading and opening, so that what is collected below comes from the drag
    // alone.
    tokens.ClearEvents();
    // Thirty pixels straight up with x unchanged; the checks below expect an upward drag to raise
    // the value.
    window.Drag(83, 80, 83, 50);
    // The editor's gesture, as the host's automation saw it.
    std::vector<hostsim::TokenServer::Event> bass;
    for (const auto& event : tokens.Events())
        if (event.kind == FourCC("SETV") && event.controlID == FourCC("bd00"))
            bass.push_back(event);
    // A touch, one edit and a release make three. This has to be an ASSERT, since front and back
    // of an empty vector are undefined.
    ASSERT_GE(bass.size(), 3u);
    EXPECT_EQ(bass.front().selector, FourCC("TUCH"));
    EXPECT_EQ(bass.back().selector, FourCC("RLSE"));
    std::vector<int32_t> edits;
    for (const auto& event : bass)
        if (event.selector == FourCC("CAVL"))
            edits.push_back(event.value);
    ASSERT_FALSE(edits.empty());
    EXPECT_GT(edits.back(), before);
    // Zero means that the touch was matched by its release, so the control is not left held.
    EXPECT_EQ(tokens.TouchCount(window.ProcessHandle(), FourCC("bd00")), 0);

    // The host sets the edits on its next idle pass; the knob follows.
    window.Idle(2);
    EXPECT_EQ(controls.Value(1), edits.back());
    EXPECT_GT(controls.Value(1), before);
    const std::string text = controls.ValueText(1, controls.Value(1));
    // atof stops at the first character that is not part of a number, so a unit may follow; text
    // without a leading number gives 0 and fails.
    EXPECT_GT(std::atof(text.c_str()), 1.0) << text;
    EXPECT_NE(Region(window, c_bass), bassBefore);
    EXPECT_EQ(Region(window, c_mid), midBefore);
}

TEST_F(Editor, RenderedAudioLightsTheMeter)
{
    hostsim::EditorWindow window(host, *instance);
    window.Idle(2);
    const std::vector<uint32_t> dark = Region(window, c_meter);
    // A tenth of a second at 48 kHz: 100 periods of 1 kHz, rendered below as ten blocks of 480.
    std::vector<float> loud(4800);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = float(0.8 * std::sin(2.0 * 3.141592653589793 * 1000.0 * double(i) / 48000.0));
    hostsim::Channels out;
    ASSERT_EQ(hostsim::RenderSignal(*instance, {loud}, out, 480), 0);
    window.Idle(2);
    EXPECT_NE(Region(window, c_meter), dark);
}

TEST(EditorCommand, ADragOnTheBassKnobChangesOnlyTheKnobsPicture)
{
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("zovud-eq-editor-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string still = (dir / "still.png").string();
    const std::string dragged = (dir / "dragged.png").string();
    ASSERT_EQ(hosttooltest::RunEditorCommand("--type eqAS --png '" + still + "'"), 0);
    ASSERT_EQ(hosttooltest::RunEditorCommand("--type eqAS --drag 83,80:83,50 --png '" + dragged + "'"), 0);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<uint8_t> a = testsupport::ReadPngRgb(still, &w1, &h1);
    const std::vector<uint8_t> b = testsupport::ReadPngRgb(dragged, &w2, &h2);
    // Both pictures are in memory by now, so a failed size check below leaves no files behind.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(w1, 440);
    ASSERT_EQ(h1, 136);
    ASSERT_EQ(w2, 440);
    ASSERT_EQ(h2, 136);
    int insideBass = 0, elsewhere = 0;
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x) {
            // Three bytes per pixel, rows from the top: x 83, y 72 is at (72 * 440 + 83) * 3 =
            // 95289. One offset serves both pictures because their sizes were asserted equal.
            const size_t at = (size_t(y) * size_t(w1) + size_t(x)) * 3;
            if (a[at] == b[at] && a[at + 1] == b[at + 1] && a[at + 2] == b[at + 2])
                continue;
            const bool inBass = x >= c_bass.left && x < c_bass.left + c_bass.width && y >= c_bass.top &&
                                y < c_bass.top + c_bass.height;
            // The conditional yields the counter itself, not a copy, so the increment lands in the
            // chosen one.
            ++(inBass ? insideBass : elsewhere);
        }
    EXPECT_GT(insideBass, 50);
    EXPECT_EQ(elsewhere, 0);
}
