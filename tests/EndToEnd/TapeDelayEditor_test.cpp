// The tape delay's editor through the loaded bundle and through zovud-host:
// its size, a drag on the delay-time strip that reaches 'time' through the
// host's automation and changes the time display's digits to those of the
// new value, and the tempo display taking the place of the time display for
// a note value.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "HostABI/FourCC.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "Support/PngReadBack.h"
#include "Support/Luminance.h"

using testsupport::Luminance;
using zovud::FourCC;

namespace {

// The LED displays' place in the editor.
constexpr int c_displayLeft = 89, c_displayTop = 36, c_displayWidth = 117, c_displayHeight = 33;

std::vector<uint32_t> DisplayPixels(const hostsim::EditorWindow& i_window)
{
    std::vector<uint32_t> pixels;
    for (int y = c_displayTop; y < c_displayTop + c_displayHeight; ++y)
        for (int x = c_displayLeft; x < c_displayLeft + c_displayWidth; ++x)
            pixels.push_back(i_window.Pixel(x, y));
    return pixels;
}

struct TapeDelayEditor : ::testing::Test {
    void SetUp() override
    {
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
        instance = host.CreateInstance(FourCC("wqR1"));
        host.Idle(*instance);
    }
    int32_t Control(const char* i_name) const
    {
        const hostsim::InstanceControls controls(*instance);
        return controls.Value(controls.FindByName(i_name));
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    std::unique_ptr<hostsim::Instance> instance;
};

// At the default 500 ms the time display shows "500.0": of its three
// points only the last is lit, and the two unlit ones are far darker than
// it, so the display does not read "5.0.0.0".
TEST_F(TapeDelayEditor, TheTimeDisplayLightsOnlyThePointItShows)
{
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(4);
    // The centres of the three points (each 5 x 5, at y 63).
    const double first = Luminance(window.Pixel(115, 65));
    const double second = Luminance(window.Pixel(147, 65));
    const double third = Luminance(window.Pixel(179, 65));
    EXPECT_LT(first, 0.1 * third);
    EXPECT_LT(second, 0.1 * third);
    // The middle segment of the unlit-centre zeros is as dark as a point.
    EXPECT_LT(Luminance(window.Pixel(131, 52)), 0.1 * third);
    EXPECT_LT(Luminance(window.Pixel(162, 52)), 0.1 * third);
}

TEST_F(TapeDelayEditor, ADragOnTheDelayStripSetsTheTimeAndItsDigits)
{
    std::vector<uint32_t> before, after;
    int32_t dragged = 0;
    {
        hostsim::EditorWindow window(host, *instance, &tokens);
        EXPECT_EQ(window.Width(), 463);
        EXPECT_EQ(window.Height(), 435);
        window.Idle(2);
        before = DisplayPixels(window);
        const int32_t time = Control("time");
        window.Drag(200, 142, 280, 142, 8);
        window.Idle(4);
        dragged = Control("time");
        EXPECT_NE(dragged, time);
        after = DisplayPixels(window);
        EXPECT_NE(after, before);
    }
    // The digits are those the display shows for that value from the start.
    auto fresh = host.CreateInstance(FourCC("wqR1"));
    const hostsim::InstanceControls controls(*fresh);
    ASSERT_EQ(controls.SetValue(controls.FindByName("time"), dragged), 0);
    hostsim::EditorWindow window(host, *fresh, &tokens);
    window.Idle(4);
    EXPECT_EQ(DisplayPixels(window), after);
}

TEST_F(TapeDelayEditor, ANoteValueShowsTheTempoInsteadOfTheTime)
{
    const hostsim::InstanceControls controls(*instance);
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    const std::vector<uint32_t> time = DisplayPixels(window);
    // 0.5 s as a quarter note: the tempo display shows 120.0.
    int32_t quarter = 0;
    ASSERT_EQ(controls.ValueFromText(controls.FindByName("nval"), "Quarter", &quarter), 0);
    ASSERT_EQ(controls.SetValue(controls.FindByName("nval"), quarter), 0);
    window.Idle(4);
    const std::vector<uint32_t> tempo = DisplayPixels(window);
    EXPECT_NE(tempo, time);
    int32_t free = 0;
    ASSERT_EQ(controls.ValueFromText(controls.FindByName("nval"), "Free", &free), 0);
    ASSERT_EQ(controls.SetValue(controls.FindByName("nval"), free), 0);
    window.Idle(4);
    EXPECT_EQ(DisplayPixels(window), time);
}

TEST(TapeDelayEditorCommand, ADragThroughZovudHostChangesTheDigitsInThePicture)
{
    const hosttooltest::ScratchFolder folder("tape-delay-editor");
    const auto still = hosttooltest::RunZovudHost({"editor", "--type", "wqR1", "--png", folder / "still.png"});
    ASSERT_EQ(still.status, 0) << still.err;
    const auto dragged = hosttooltest::RunZovudHost(
        {"editor", "--type", "wqR1", "--drag", "200,142:280,142", "--png", folder / "dragged.png"});
    ASSERT_EQ(dragged.status, 0) << dragged.err;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const auto a = testsupport::ReadPngRgb(folder / "still.png", &w1, &h1);
    const auto b = testsupport::ReadPngRgb(folder / "dragged.png", &w2, &h2);
    ASSERT_EQ(w1, 463);
    ASSERT_EQ(h1, 435);
    ASSERT_EQ(w2, 463);
    auto region = [&](const std::vector<uint8_t>& i_pixels, int x0, int y0, int w, int h) {
        std::vector<uint8_t> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c)
                    out.push_back(i_pixels[size_t((y * w1 + x) * 3 + c)]);
        return out;
    };
    EXPECT_NE(region(a, c_displayLeft, c_displayTop, c_displayWidth, c_displayHeight),
              region(b, c_displayLeft, c_displayTop, c_displayWidth, c_displayHeight));
    // The strip moved too; the knobs did not.
    EXPECT_NE(region(a, 70, 130, 325, 24), region(b, 70, 130, 325, 24));
    EXPECT_EQ(region(a, 70, 196, 100, 81), region(b, 70, 196, 100, 81));
}

} // namespace
