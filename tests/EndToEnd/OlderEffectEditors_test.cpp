// The distortion pedal's and the tape saturation's editors through the
// loaded bundle: each draws at its size, a drag on the drive knob changes
// the control through the host's automation and turns the knob (nothing
// else), and rendered audio lights the level display, which stays unused
// once the editor has closed. The command-line host draws both as PNGs.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "HostToolRun.h"
#include "Support/PngReadBack.h"

using zovud::FourCC;

namespace {

// Left and top belong to the rectangle, left + width and top + height do not. Region() and the
// picture comparison both keep to this.
struct Rect {
    int left, top, width, height;
};

// One row per editor. The type appears as text for the command line and as a number for the host
// interface, and the two must name the same product.
struct SEditorCase {
    const char* type;
    uint32_t typeID;
    int width, height;
    Rect drive, other, display;  // the drive knob, another knob, the level display
};
// Window pixel coordinates. The first row's drive knob covers columns 68 to 125 and rows 64 to
// 116.
const SEditorCase c_editors[] = {
    {"dpV3", FourCC("dpV3"), 410, 306, {68, 64, 58, 53}, {281, 64, 62, 56}, {108, 149, 194, 39}},
    {"satA", FourCC("satA"), 410, 132, {48, 38, 80, 65}, {285, 38, 81, 65}, {160, 59, 90, 14}},
};

// googletest finds this overload by argument lookup and prints a failing case by its type text
// instead of as raw bytes.
void PrintTo(const SEditorCase& i_case, std::ostream* o_out)
{
    *o_out << i_case.type;
}

// Copies the pixels row by row, so two calls with one rectangle can be compared with == to see
// whether anything in it was redrawn differently.
std::vector<uint32_t> Region(const hostsim::EditorWindow& i_window, const Rect& i_rect)
{
    std::vector<uint32_t> pixels;
    for (int y = i_rect.top; y < i_rect.top + i_rect.height; ++y)
        for (int x = i_rect.left; x < i_rect.left + i_rect.width; ++x)
            pixels.push_back(i_window.Pixel(x, y));
    return pixels;
}

// Each test runs once per row of c_editors, with a freshly loaded host and a new instance.
class OlderEffectEditor : public ::testing::TestWithParam<SEditorCase> {
protected:
    void SetUp() override
    {
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
        instance = host.CreateInstance(GetParam().typeID);
        host.Idle(*instance);
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    // Declared last and so destroyed first, while the host and the token server it was made with
    // still exist.
    std::unique_ptr<hostsim::Instance> instance;
};

// Follows one drag through its effects: the events sent to the token server, the control's value,
// and the pixels of the dragged knob and of a second one.
TEST_P(OlderEffectEditor, ADriveDragChangesTheControlAndTurnsOnlyThatKnob)
{
    const SEditorCase& c = GetParam();
    hostsim::InstanceControls controls(*instance);
    const int32_t before = controls.Value(1);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    ASSERT_EQ(window.Width(), c.width);
    ASSERT_EQ(window.Height(), c.height);
    // Confirms that the middle of the rectangle really hits control 1, the one whose value is read
    // before and after. For the first editor that point is (97, 90).
    EXPECT_EQ(window.ControlAtPoint(c.drive.left + c.drive.width / 2, c.drive.top + c.drive.height / 2), 1);
    const std::vector<uint32_t> driveBefore = Region(window, c.drive);
    const std::vector<uint32_t> otherBefore = Region(window, c.other);

    // Drops whatever opening the editor may have sent, so the events counted below come from the
    // drag.
    tokens.ClearEvents();
    const int x = c.drive.left + c.drive.width / 2, y = c.drive.top + c.drive.height / 2;
    // Twenty pixels upwards through the knob's middle: from (97, 100) to (97, 80) in the first
    // editor.
    window.Drag(x, y + 10, x, y - 10, 5);
    window.Idle(2);
    int edits = 0;
    // Only set-value events for the drive control count. One drag may send several, so the test
    // asks for at least one.
    for (const auto& event : tokens.Events())
        edits += event.kind == FourCC("SETV") && event.controlID == FourCC("driv") ? 1 : 0;
    EXPECT_GE(edits, 1);
    EXPECT_GT(controls.Value(1), before);
    EXPECT_NE(Region(window, c.drive), driveBefore);
    EXPECT_EQ(Region(window, c.other), otherBefore);
}

// Takes the window through open, closed and open again on one instance, with audio rendered both
// while it is open and after it has gone.
TEST_P(OlderEffectEditor, AudioLightsTheLevelDisplayAndClosingLeavesItAlone)
{
    const SEditorCase& c = GetParam();
    // Held by pointer so that the test can close the window midway while the instance lives on.
    auto window = std::make_unique<hostsim::EditorWindow>(host, *instance, &tokens);
    window->Idle(2);
    const std::vector<uint32_t> quiet = Region(*window, c.display);
    // A tenth of a second of square wave near full scale: 20 samples low, 20 high, about 1100 Hz
    // at 44100.
    std::vector<float> loud(4410);
    for (size_t n = 0; n < loud.size(); ++n)
        loud[n] = (n / 20) % 2 ? 0.95f : -0.95f;
    hostsim::Channels out;
    // Idles after each render, as a host would, so the display gets its chance to redraw before it
    // is compared with the quiet picture.
    for (int block = 0; block < 4; ++block) {
        ASSERT_EQ(hostsim::RenderSignal(*instance, {loud}, out, 512), 0);
        window->Idle(1);
    }
    EXPECT_NE(Region(*window, c.display), quiet);
    // Closed, the editor's views are gone; idles and renders go on.
    window.reset();
    ASSERT_EQ(hostsim::RenderSignal(*instance, {loud}, out, 512), 0);
    host.Idle(*instance, 3);
    host.Idle(*instance, 3);
    // Opened again, the display is there once more.
    hostsim::EditorWindow again(host, *instance, &tokens);
    again.Idle(2);
    EXPECT_EQ(again.Width(), c.width);
}

TEST_P(OlderEffectEditor, TheCommandLineHostDrawsItAtItsSize)
{
    const SEditorCase& c = GetParam();
    // The type in the name keeps the two editors' folders apart.
    hosttooltest::ScratchFolder folder{std::string("zovud-editor-") + c.type};
    const std::string png = folder / "editor.png";
    // The drag is passed as "x,y:x,y", start then end. For the first editor that is
    // "97,100:97,80", the same path as in the window test.
    const hosttooltest::HostRun run = hosttooltest::RunZovudHost(
        {"editor", "--type", c.type, "--png", png, "--drag",
         std::to_string(c.drive.left + c.drive.width / 2) + "," + std::to_string(c.drive.top + c.drive.height / 2 + 10) +
             ":" + std::to_string(c.drive.left + c.drive.width / 2) + "," +
             std::to_string(c.drive.top + c.drive.height / 2 - 10)});
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    const std::vector<uint8_t> dragged = testsupport::ReadPngRgb(png, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    const hosttooltest::HostRun plain =
        hosttooltest::RunZovudHost({"editor", "--type", c.type, "--png", folder / "plain.png"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::vector<uint8_t> still = testsupport::ReadPngRgb(folder / "plain.png", &width, &height);
    // Equal, non-empty buffers are required before the loop reads both pictures at the same
    // offsets.
    ASSERT_EQ(still.size(), dragged.size());
    ASSERT_FALSE(still.empty());
    // Only the dragged knob's pixels differ from the untouched editor's.
    auto inside = [](const Rect& i_rect, int i_x, int i_y) {
        return i_x >= i_rect.left && i_x < i_rect.left + i_rect.width && i_y >= i_rect.top &&
               i_y < i_rect.top + i_rect.height;
    };
    // Each differing pixel is counted once, in the counter its position selects. One count must be
    // above zero and the other exactly zero.
    int changedInKnob = 0, changedElsewhere = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const size_t at = (size_t(y) * size_t(c.width) + size_t(x)) * 3;
            const bool changed = dragged[at] != still[at] || dragged[at + 1] != still[at + 1] ||
                                 dragged[at + 2] != still[at + 2];
            (inside(c.drive, x, y) ? changedInKnob : changedElsewhere) += changed ? 1 : 0;
        }
    EXPECT_GT(changedInKnob, 0);
    EXPECT_EQ(changedElsewhere, 0);
}

// Names the cases by type text, so a failure reads dpV3 or satA instead of an index. googletest
// accepts only letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Editors, OlderEffectEditor, ::testing::ValuesIn(c_editors),
                         [](const auto& i_info) { return std::string(i_info.param.type); });

} // namespace
