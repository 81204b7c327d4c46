// The drum tool's trigger timeline through the command-line host and the
// built bundle: after ANALYZE on a track the timeline shows a marker at each
// hit's column, and the timeline's "+" button adds a trigger at the pointer.
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "Support/PngReadBack.h"

namespace {

// The timeline's place in the compact window: page panel at (18, 47), the
// timeline at (26, 0) on the page, 929 x 173.
constexpr int c_left = 18 + 26, c_top = 47, c_columns = 929, c_height = 173;
constexpr int c_analyzeX = 18 + 971, c_analyzeY = 47 + 199;
constexpr int c_rate = 44100;
// Two seconds with a hit every half second: columns 0, 232, 464 and 696 of
// the analysed range shown across the timeline.
constexpr int c_frames = 2 * c_rate;
constexpr int c_hitEvery = c_rate / 2;

class DrumTimelineEditor : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_dir); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& i_name) const { return (m_dir / i_name).string(); }
    std::string DrumTrack()
    {
        std::vector<float> samples(static_cast<size_t>(c_frames));
        for (size_t i = 0; i < samples.size(); ++i) {
            const size_t t = i % size_t(c_hitEvery);
            samples[i] =
                t < 4000 ? float(0.8 * std::exp(-double(t) / 400.0) * std::sin(2 * M_PI * 180.0 * t / c_rate)) : 0.0f;
        }
        const std::string path = Path("drums.wav");
        hosttooltest::WriteFloatWav(path, samples, c_rate);
        return path;
    }
    // Analyses the track, applies the gestures and answers the timeline's
    // columns that hold a marker.
    std::set<int> MarkedColumns(const std::vector<std::string>& i_gestures)
    {
        const std::string png = Path("timeline.png");
        std::vector<std::string> arguments = {"editor", "--type", "piA1", "--in", DrumTrack(), "--click",
                                              std::to_string(c_analyzeX) + "," + std::to_string(c_analyzeY)};
        arguments.insert(arguments.end(), i_gestures.begin(), i_gestures.end());
        arguments.insert(arguments.end(), {"--png", png});
        const hosttooltest::HostRun run = hosttooltest::RunZovudHost(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        int width = 0, height = 0;
        const std::vector<uint8_t> rgb = testsupport::ReadPngRgb(png, &width, &height);
        std::set<int> marked;
        if (rgb.empty())
            return marked;
        // A marker's stem rises from the timeline's bottom in yellow, or red
        // while the pointer is on it.
        const int y = c_top + c_height - 3;
        for (int c = 0; c < c_columns; ++c) {
            const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(c_left + c)) * 3];
            if (p[0] > 150 && p[2] < 110)
                marked.insert(c);
        }
        return marked;
    }
    // The columns' groups: neighbouring marked columns count as one marker.
    static std::vector<int> Markers(const std::set<int>& i_columns)
    {
        std::vector<int> markers;
        for (int c : i_columns)
            if (markers.empty() || c > markers.back() + 1)
                markers.push_back(c);
        return markers;
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("zovud-drum-timeline-" + std::to_string(getpid()));
};

std::string Point(int i_x, int i_y) { return std::to_string(i_x) + "," + std::to_string(i_y); }

TEST_F(DrumTimelineEditor, AfterAnAnalysisEachHitHasOneMarkerAtItsColumn)
{
    const std::vector<int> markers = Markers(MarkedColumns({}));
    ASSERT_EQ(markers.size(), 4u) << "one marker per hit";
    for (size_t k = 0; k < markers.size(); ++k) {
        const int column = int(int64_t(k) * c_hitEvery * c_columns / c_frames);
        EXPECT_NEAR(markers[k], column, 2) << "hit " << k;
    }
}

TEST_F(DrumTimelineEditor, ThePlusButtonAddsATriggerAtThePointersColumnAndTheMinusButtonDeletesIt)
{
    // Rest on empty space at column 350, then click the "+" button that
    // came there (15 x 16, centred on the column, 4 pixels from the top).
    const int column = 350;
    const std::vector<std::string> add = {"--click", Point(c_left + column, c_top + 120), "--click",
                                          Point(c_left + column, c_top + 12)};
    const std::vector<int> added = Markers(MarkedColumns(add));
    ASSERT_EQ(added.size(), 5u);
    EXPECT_EQ(added[2], column) << "between the second and third hits";

    // The pointer arrives before it presses: one click where the button
    // will be moves it there and presses it.
    const std::vector<int> clicked = Markers(MarkedColumns({"--click", Point(c_left + column, c_top + 12)}));
    ASSERT_EQ(clicked.size(), 5u);
    EXPECT_EQ(clicked[2], column);

    // The pointer now rests on the new trigger: the button there deletes it.
    std::vector<std::string> addAndDelete = add;
    addAndDelete.insert(addAndDelete.end(), {"--click", Point(c_left + column, c_top + 12)});
    const std::vector<int> deleted = Markers(MarkedColumns(addAndDelete));
    ASSERT_EQ(deleted.size(), 4u);
    for (int marker : deleted)
        EXPECT_GT(std::abs(marker - column), 10);
}

} // namespace

namespace {

TEST_F(DrumTimelineEditor, ADragInTheLowerPartMovesTheTriggerInTime)
{
    const std::vector<int> before = Markers(MarkedColumns({}));
    ASSERT_EQ(before.size(), 4u);
    // The third hit stands in the middle column (464). A press in the lower
    // part zooms in to 315 positions each side of it (929 pixels at
    // 44100 Hz / 130000), where 300 columns to the right are 204 positions
    // later: about two columns of the whole view (95 positions each).
    const int column = before[2];
    const std::vector<int> after = Markers(
        MarkedColumns({"--drag", Point(c_left + column, c_top + 150) + ":" + Point(c_left + column + 300, c_top + 150)}));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_GE(after[2] - before[2], 2);
    EXPECT_LE(after[2] - before[2], 3);
    for (size_t k : {0u, 1u, 3u})
        EXPECT_EQ(after[k], before[k]) << "hit " << k << " stays";
}

} // namespace
