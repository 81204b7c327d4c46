// The test product's editor in the simulated host's window: opened through
// the bundle, drawn into the window's port, driven by scripted mouse
// gestures on the host's virtual clock, and written as a PNG by the
// command-line host.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostABI/EditorEntries.h"
#include "HostABI/EditorWindowServices.h"
#include "HostABI/FourCC.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "tests/EndToEnd/UnreadFifoRun.h"

using zovud::FourCC;

namespace {

constexpr uint32_t c_stereo = FourCC("zvS1");
constexpr int c_sliderY = 30;

// The slider's fill is orange (1, 0.6, 0); its empty track dark grey.
bool IsFill(uint32_t i_rgb)
{
    const int r = int(i_rgb >> 16), g = int((i_rgb >> 8) & 0xFF), b = int(i_rgb & 0xFF);
    return r > 230 && g > 130 && g < 175 && b < 30;
}
bool IsTrack(uint32_t i_rgb)
{
    const int r = int(i_rgb >> 16), g = int((i_rgb >> 8) & 0xFF), b = int(i_rgb & 0xFF);
    return r < 60 && r == g && g == b;
}
// The rightmost filled column of the slider's row.
int FillEnd(const hostsim::EditorWindow& i_window)
{
    int end = -1;
    for (int x = 0; x < i_window.Width(); ++x)
        if (IsFill(i_window.Pixel(x, c_sliderY)))
            end = x;
    return end;
}

struct EditorHost : ::testing::Test {
    void SetUp() override
    {
        host.OfferTestTypes(true);
        ASSERT_NO_THROW(host.Load());
        instance = host.CreateInstance(c_stereo);
        host.Idle(*instance);
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    std::unique_ptr<hostsim::Instance> instance;
};

} // namespace

TEST_F(EditorHost, OpensWithItsRectangleAndShowsTheGainAtItsValue)
{
    hostsim::EditorWindow window(host, *instance);
    EXPECT_EQ(window.Rect().top, 0);
    EXPECT_EQ(window.Rect().left, 0);
    EXPECT_EQ(window.Rect().bottom, 80);
    EXPECT_EQ(window.Rect().right, 200);
    // 0 dB of -24..24 dB: the fill reaches the slider's middle (x 100).
    EXPECT_NEAR(FillEnd(window), 100, 3);
    EXPECT_TRUE(IsTrack(window.Pixel(150, c_sliderY)));
    // The panel around the views.
    const uint32_t panel = window.Pixel(5, 5);
    EXPECT_NEAR(int(panel >> 16), 51, 2);
    EXPECT_NEAR(int(panel & 0xFF), 77, 2);
}

TEST_F(EditorHost, ADragMovesTheSliderThroughTheHostAndAnOptionClickResetsIt)
{
    hostsim::EditorWindow window(host, *instance);
    window.Drag(60, c_sliderY, 170, c_sliderY);
    window.Idle(2);
    // The host now holds (170 - 20) / 160 of the range and the view shows it.
    EXPECT_NEAR(FillEnd(window), 170, 3);
    EXPECT_TRUE(IsFill(window.Pixel(150, c_sliderY)));
    EXPECT_FALSE(window.Invalidations().empty());
    for (const auto& area : window.Invalidations()) {
        EXPECT_GE(area.left, 0);
        EXPECT_LE(area.right, 200);
    }

    window.Click(120, c_sliderY, ZV_MOD_OPTION);
    window.Idle(1);
    EXPECT_NEAR(FillEnd(window), 100, 3);
    EXPECT_TRUE(IsTrack(window.Pixel(150, c_sliderY)));
}

TEST_F(EditorHost, TheControlUnderEmptySpaceIsNumberOne)
{
    hostsim::EditorWindow window(host, *instance);
    EXPECT_EQ(window.ControlAtPoint(5, 5), 1);
    EXPECT_EQ(window.ControlAtPoint(100, c_sliderY), 1);
}

TEST_F(EditorHost, AReopenedEditorKeepsItsViewsAndValues)
{
    {
        hostsim::EditorWindow window(host, *instance);
        window.Drag(60, c_sliderY, 40, c_sliderY);
    }
    hostsim::EditorWindow again(host, *instance);
    EXPECT_NEAR(FillEnd(again), 40, 3);
}

TEST_F(EditorHost, TheMeterLightsWithTheSignal)
{
    hostsim::EditorWindow window(host, *instance);
    EXPECT_FALSE(IsFill(window.Pixel(100, 60)));
    std::vector<float> left(256, 1.0f), right(256, 1.0f), outLeft(256), outRight(256);
    ASSERT_EQ(instance->Render({left.data(), right.data()}, {outLeft.data(), outRight.data()}, 256), 0);
    window.Idle(2);
    // Full scale is 0 dB: the meter bar is lit across (green).
    const uint32_t lit = window.Pixel(170, 60);
    EXPECT_GT(int((lit >> 8) & 0xFF), 200) << std::hex << lit;
    EXPECT_LT(int(lit >> 16), 60) << std::hex << lit;
}

TEST_F(EditorHost, EditorEntriesRefuseWhatTheyCannotServe)
{
    const auto& bundle = instance->Bundle();
    // Before the editor is open there is no view to draw or to attach.
    ZvWindowPort port{};
    EXPECT_EQ(bundle.Require<ZvSetEditorPortFn>(ZV_ENTRY_SET_EDITOR_PORT)(instance->Handle(), &port), -7401);
    EXPECT_EQ(bundle.Require<ZvDrawEditorFn>(ZV_ENTRY_DRAW_EDITOR)(instance->Handle(), 0, 0, 10, 10), -7401);
    EXPECT_EQ(bundle.Require<ZvOpenEditorFn>(ZV_ENTRY_OPEN_EDITOR)(instance->Handle(), nullptr), -7401);
    int16_t rect[4] = {};
    EXPECT_EQ(bundle.Require<ZvOpenEditorFn>(ZV_ENTRY_OPEN_EDITOR)(nullptr, rect), -7401);
    EXPECT_EQ(bundle.Require<ZvOpenEditorFn>(ZV_ENTRY_OPEN_EDITOR)(instance->Handle(), rect), 0);
    EXPECT_EQ(bundle.Require<ZvEditorMouseDownFn>(ZV_ENTRY_EDITOR_MOUSE_DOWN)(instance->Handle(), nullptr), -7401);
    EXPECT_EQ(bundle.Require<ZvCloseEditorFn>(ZV_ENTRY_CLOSE_EDITOR)(instance->Handle()), 0);

    // A type without a framework editor has none to open.
    auto placeholder = host.CreateInstance(FourCC("dlcr"));
    try {
        hostsim::EditorWindow window(host, *placeholder);
        ADD_FAILURE() << "the placeholder opened an editor";
    } catch (const hostsim::HostError& error) {
        EXPECT_EQ(error.Code(), -7157);
    }
}

TEST(EditorWithAutomation, ADragIsTouchUserEditsAndReleaseAndTheHostsValueReturns)
{
    hostsim::TokenServer tokens;
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.OfferTestTypes(true);
    tokens.Install(host.Services());
    ASSERT_NO_THROW(host.Load());
    auto instance = host.CreateInstance(c_stereo);
    ASSERT_EQ(tokens.Idle(*instance, 0), 0);
    hostsim::EditorWindow window(host, *instance, &tokens);
    tokens.ClearEvents();

    window.Drag(60, c_sliderY, 170, c_sliderY);
    // Nothing is set until the host's automation pass: the view still shows
    // the value the host holds.
    EXPECT_NEAR(FillEnd(window), 100, 3);
    const auto events = tokens.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().selector, FourCC("TUCH"));
    EXPECT_EQ(events.back().selector, FourCC("RLSE"));
    // The gesture's touch and release hold the edits, each of which the
    // library posts inside a touch and release of its own.
    int32_t lastEdit = 0;
    int edits = 0;
    for (const auto& event : events) {
        EXPECT_EQ(event.controlID, FourCC("Gain"));
        if (event.selector == FourCC("CAVL")) {
            EXPECT_EQ(event.kind, FourCC("SETV"));
            lastEdit = event.value;
            ++edits;
        }
    }
    EXPECT_GE(edits, 8);
    EXPECT_EQ(events[1].selector, FourCC("TUCH"));
    EXPECT_EQ(events[events.size() - 2].selector, FourCC("RLSE"));
    EXPECT_EQ(tokens.TouchCount(instance->Handle(), FourCC("Gain")), 0);

    window.Idle(2);
    hostsim::InstanceControls controls(*instance);
    EXPECT_EQ(controls.Value(1), lastEdit);
    EXPECT_NEAR(FillEnd(window), 170, 3);

    // An option-click is the default value as one user edit.
    tokens.ClearEvents();
    window.Click(120, c_sliderY, ZV_MOD_OPTION);
    window.Idle(2);
    EXPECT_EQ(controls.Value(1), controls.Default(1));
    EXPECT_NEAR(FillEnd(window), 100, 3);
}

TEST(ZovudHostEditor, WritesAPictureThatShowsTheDrag)
{
    const auto base = std::filesystem::temp_directory_path() / ("zovud-editor-" + std::to_string(getpid()));
    const std::string before = base.string() + "-before.png";
    const std::string after = base.string() + "-after.png";
    const std::string host = std::string("ZOVUD_TEST_TYPES=1 '") + ZOVUD_HOST_EXE + "' --bundle '" +
                             ZOVUD_BUNDLE_DIR + "' editor --type zvS1 ";
    ASSERT_EQ(std::system((host + "--png '" + before + "' >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((host + "--drag 60,30:170,30 --png '" + after + "' >/dev/null").c_str()), 0);

    const auto read = [](const std::string& i_path, png_image& o_image, std::vector<uint8_t>& o_rgb) {
        o_image = png_image{};
        o_image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&o_image, i_path.c_str()))
            return false;
        o_image.format = PNG_FORMAT_RGB;
        o_rgb.resize(PNG_IMAGE_SIZE(o_image));
        return png_image_finish_read(&o_image, nullptr, o_rgb.data(), 0, nullptr) != 0;
    };
    png_image image;
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(read(before, image, first));
    EXPECT_EQ(image.width, 200u);
    EXPECT_EQ(image.height, 80u);
    ASSERT_TRUE(read(after, image, second));
    const auto pixel = [](const std::vector<uint8_t>& i_rgb, int i_x, int i_y) {
        const uint8_t* at = i_rgb.data() + (size_t(i_y) * 200 + size_t(i_x)) * 3;
        return (uint32_t(at[0]) << 16) | (uint32_t(at[1]) << 8) | at[2];
    };
    EXPECT_TRUE(IsTrack(pixel(first, 150, c_sliderY)));
    EXPECT_TRUE(IsFill(pixel(second, 150, c_sliderY)));
    std::filesystem::remove(before);
    std::filesystem::remove(after);

    // A setting made before the editor opens: 12 dB of -24..24 dB.
    ASSERT_EQ(std::system((host + "--set Gain=12 --png '" + after + "' >/dev/null").c_str()), 0);
    ASSERT_TRUE(read(after, image, second));
    EXPECT_TRUE(IsFill(pixel(second, 135, c_sliderY)));
    EXPECT_TRUE(IsTrack(pixel(second, 150, c_sliderY)));
    std::filesystem::remove(after);

    // Bad gestures are one clear line and a non-zero exit.
    EXPECT_NE(std::system((host + "--drag 1,2 --png '" + after + "' 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((host + "--click 5,5 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((host + "--set Nothing=1 --png '" + after + "' 2>/dev/null").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(after));
}

// A press outside the window is a usage error found before any output is
// opened, after the gestures before it have been applied: an output that is
// a FIFO nobody reads does not hold the run, and no file is written.
TEST(ZovudHostEditor, APressOutsideTheWindowIsRefusedBeforeAnyOutputIsOpened)
{
    hosttooltest::ScratchFolder folder("zovud-editor-fifo");
    const std::string fifo = folder / "fifo.png";
    const std::string fifoState = folder / "fifo.state";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(fifoState.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> arguments;
        std::string fifo, point, said;
    } cases[] = {
        {{"--png", fifo, "--click", "9999,1"}, fifo, "9999,1 of --click 9999,1", ""},
        {{"--png", fifo, "--drag", "83,50:83,40", "--click", "83,500"}, fifo, "83,500 of --click 83,500",
         "--drag 83,50:83,40: Bass 0.0 -> 6.25\n"},
        {{"--png", folder / "plain.png", "--save-state", fifoState, "--hold", "-1,5"}, fifoState,
         "-1,5 of --hold -1,5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        std::vector<std::string> arguments = {"editor", "--type", "eqAS"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const hosttooltest::UnreadFifoRun guarded = hosttooltest::RunWithUnreadFifo(arguments, c.fifo);
        EXPECT_FALSE(guarded.opened) << "the run opened the FIFO before refusing the press";
        EXPECT_EQ(guarded.run.status, 2) << guarded.run.err;
        EXPECT_EQ(guarded.run.err, "zovud-host editor: the point " + c.point +
                                       " lies outside the editor's window (440 x 136)\n");
        EXPECT_EQ(guarded.run.out, c.said) << "only what the gestures before it changed";
        EXPECT_EQ(std::filesystem::status(c.fifo).type(), std::filesystem::file_type::fifo);
    }
    EXPECT_EQ(folder.Names().size(), 2u) << "only the two FIFOs";
}

// A drag that stops between two of a control's shown steps prints the value
// in text that --set reads back to it: process --set with the printed text
// renders the same bytes as process --state with the state the drag saved,
// where the control's own rounded text renders something else.
TEST(ZovudHostEditor, ADraggedValueIsPrintedInTextThatSetsItAgain)
{
    hosttooltest::ScratchFolder folder("zovud-editor-read-back");
    const std::string tone = folder / "tone.wav";
    hosttooltest::WriteTestTone(tone, 44100, 22050);
    const struct {
        std::string type;
        std::vector<std::string> gesture;
        std::string control, rounded;
    } cases[] = {
        {"k4R1", {"--drag", "390,131:390,160"}, "Blend", "54.7"},
        {"k4R1", {"--drag", "347,207:347,180"}, "Output", "8.3 dB"},
        {"eqAS", {"--set", "Bass=-20", "--drag", "83,50:83,0"}, "Bass", "11.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        const std::string state = folder / "dragged.state";
        std::vector<std::string> editor = {"editor", "--type", c.type, "--save-state", state, "--png",
                                           folder / "dragged.png"};
        editor.insert(editor.end(), c.gesture.begin(), c.gesture.end());
        const hosttooltest::HostRun dragged = hosttooltest::RunZovudHost(editor);
        ASSERT_EQ(dragged.status, 0) << dragged.err;
        const std::string line = dragged.FirstLine();
        const std::string said = line.substr(0, line.find(" -> "));
        ASSERT_EQ(said.substr(said.find(": ") + 2, c.control.size() + 1), c.control + " ") << line;
        const std::string printed = line.substr(line.find(" -> ") + 4);
        EXPECT_NE(printed, c.rounded) << "the drag stops between two shown steps";

        const auto render = [&](const std::vector<std::string>& i_setting, const std::string& i_out) {
            std::vector<std::string> process = {"process", "--type", c.type, "--in", tone, "--out", i_out};
            process.insert(process.end(), i_setting.begin(), i_setting.end());
            const hosttooltest::HostRun run = hosttooltest::RunZovudHost(process);
            EXPECT_EQ(run.status, 0) << run.err;
            return hosttooltest::ReadWhole(i_out);
        };
        const std::string fromState = render({"--state", state}, folder / "state.wav");
        ASSERT_FALSE(fromState.empty());
        EXPECT_TRUE(render({"--set", c.control + "=" + printed}, folder / "printed.wav") == fromState) << printed;
        EXPECT_FALSE(render({"--set", c.control + "=" + c.rounded}, folder / "rounded.wav") == fromState)
            << "the shown text sets another value";
    }
}
