// The drum tool's window through the command-line host and the built
// bundle: the compact Timeline page drawn with its tabs, note selector and
// detection strip; ANALYZE on a track runs the analysis passes.
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "Support/PngReadBack.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    struct Rgb {
        int r, g, b;
    };
    Rgb At(int i_x, int i_y) const
    {
        const size_t at = (size_t(i_y) * size_t(width) + size_t(i_x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

class DrumWindowEditor : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_dir); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& i_name) const { return (m_dir / i_name).string(); }
    Picture Read(const std::string& i_path) const
    {
        Picture picture;
        picture.rgb = testsupport::ReadPngRgb(i_path, &picture.width, &picture.height);
        return picture;
    }
    // Two seconds of mono drum hits, one every half second.
    std::string DrumTrack()
    {
        const int rate = 44100;
        std::vector<float> samples(size_t(2 * rate));
        for (size_t i = 0; i < samples.size(); ++i) {
            const size_t t = i % size_t(rate / 2);
            samples[i] = t < 4000 ? float(0.8 * std::exp(-double(t) / 400.0) * std::sin(2 * M_PI * 180.0 * t / rate)) : 0.0f;
        }
        const std::string path = Path("drums.wav");
        hosttooltest::WriteFloatWav(path, samples, rate);
        return path;
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("zovud-drum-window-" + std::to_string(getpid()));
};

// Canvas centres of the window's controls (page panel at 18, 47).
constexpr int c_analyzeX = 18 + 971, c_analyzeY = 47 + 199;
constexpr int c_tabY = 11 + 8;

TEST_F(DrumWindowEditor, TheTimelinePageIsDrawnWithItsTabsNoteSelectorAndStrip)
{
    const std::string png = Path("timeline.png");
    const hosttooltest::HostRun run = hosttooltest::RunZovudHost({"editor", "--type", "piA1", "--png", png});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.FirstLine(), "wrote " + png + " (1044 x 279)");
    const Picture picture = Read(png);
    ASSERT_EQ(picture.width, 1044);
    ASSERT_EQ(picture.height, 279);
    // The four tabs are light buttons on the dark window, with dark gaps.
    for (const int x : {394, 489, 584, 679}) {
        EXPECT_GT(picture.At(x - 30, c_tabY).g, 150) << x;
        EXPECT_LT(picture.At(x + 43, c_tabY).g, 100) << x;
    }
    // The note selector: a white step button, the dark blue note field.
    EXPECT_GT(picture.At(796, 14).r, 120);
    const Picture::Rgb field = picture.At(830, 19);
    EXPECT_GT(field.b, field.r);
    // The strip's bottom row, dimmed without triggers or a selection:
    // ERASE VISIBLE red, ANALYZE blue.
    const Picture::Rgb erase = picture.At(23, 240);
    EXPECT_GT(erase.r, erase.g + 15);
    const Picture::Rgb analyze = picture.At(959, 240);
    EXPECT_GT(analyze.b, analyze.r + 15);
    // The generated background pattern and the maker's logo are drawn.
    const Picture::Rgb ground = picture.At(5, 5);
    EXPECT_GT(ground.b + ground.g + ground.r, 60);
    const Picture::Rgb logo = picture.At(16, 30);
    EXPECT_GT(logo.r, 200) << "the logo's orange square";
    EXPECT_LT(logo.b, 100);
}

TEST_F(DrumWindowEditor, AnalyzeOnATrackRunsTheAnalysisPasses)
{
    const std::string png = Path("analysed.png");
    const std::string analyze = "--click " + std::to_string(c_analyzeX) + "," + std::to_string(c_analyzeY);
    const hosttooltest::HostRun run = hosttooltest::RunZovudHost(
        {"editor", "--type", "piA1", "--in", DrumTrack(), "--click",
         std::to_string(c_analyzeX) + "," + std::to_string(c_analyzeY), "--click", "489,19", "--png", png});
    ASSERT_EQ(run.status, 0) << run.err;
    // The passes' status lines follow the lines of the click that started
    // them, before the next gesture's (the Learn tab) and the picture's.
    const size_t click = run.out.find(analyze + ": ");
    const size_t first = run.out.find("status: Analysis Pass 1 of 4\n");
    const size_t third = run.out.find("status: Analysis Pass 3 of 4\n");
    const size_t tab = run.out.find("\n--click 489,19: Page ");
    const size_t wrote = run.out.find("\nwrote " + png);
    EXPECT_EQ(click, 0u) << run.out;
    EXPECT_LT(click, first) << run.out;
    EXPECT_LT(first, third) << run.out;
    EXPECT_LT(third, tab) << run.out;
    EXPECT_LT(tab, wrote) << run.out;
    EXPECT_NE(wrote, std::string::npos) << run.out;

    // Without a track there is no selection, so ANALYZE stays disabled.
    const hosttooltest::HostRun idle = hosttooltest::RunZovudHost(
        {"editor", "--type", "piA1", "--click", std::to_string(c_analyzeX) + "," + std::to_string(c_analyzeY),
         "--png", png});
    ASSERT_EQ(idle.status, 0) << idle.err;
    EXPECT_EQ(idle.out.find("status:"), std::string::npos) << idle.out;
}

} // namespace

// A tab click prints the Page control's change with the page the window
// shows: the control's item texts are not the pages' names ("Inspect" is
// the Learn page). The picture shows the clicked tab lit in its page's
// colour, the others in the idle grey.
TEST_F(DrumWindowEditor, ATabClickNamesThePageTheWindowShows)
{
    const struct {
        int x;
        std::string line;
        Picture::Rgb lit;
    } cases[] = {
        {489, "--click 489,19: Page Timeline -> Inspect (the window shows Learn)", {150, 220, 150}},
        {584, "--click 584,19: Page Timeline -> Learn (the window shows Samples)", {60, 160, 240}},
        {679, "--click 679,19: Page Timeline -> Samples (the window shows Config)", {240, 150, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string png = Path("tab.png");
        const hosttooltest::HostRun run = hosttooltest::RunZovudHost(
            {"editor", "--type", "piA1", "--click", std::to_string(c.x) + ",19", "--png", png});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.FirstLine(), c.line);
        const Picture picture = Read(png);
        ASSERT_GT(picture.width, 700);
        for (const int x : {394, 489, 584, 679}) {
            const Picture::Rgb at = picture.At(x, 12);
            const Picture::Rgb want = x == c.x ? c.lit : Picture::Rgb{206, 206, 206};
            EXPECT_NEAR(at.r, want.r, 12) << x;
            EXPECT_NEAR(at.g, want.g, 12) << x;
            EXPECT_NEAR(at.b, want.b, 12) << x;
        }
    }
    // Back on the Timeline tab the text names its page already.
    const hosttooltest::HostRun back = hosttooltest::RunZovudHost(
        {"editor", "--type", "piA1", "--click", "489,19", "--click", "394,19", "--png", Path("back.png")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find("\n--click 394,19: Page Inspect -> Timeline\n"), std::string::npos) << back.out;
}
