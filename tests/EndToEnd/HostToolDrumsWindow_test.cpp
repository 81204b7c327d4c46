// The drum tool's window pictured by zovud-host drums after its run, the
// window opened only then: the Timeline and Learn pages show the run's
// audio and triggers (read back from the pictures against the run's trigger
// CSV), each page at rest rather than in the middle of its fade, and the
// Samples page at the window size of its height step.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"
#include "Support/PngReadBack.h"

using namespace hosttooltest;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* At(int i_x, int i_y) const { return &rgb[(size_t(i_y) * size_t(width) + size_t(i_x)) * 3]; }
    // A trigger's stem, yellow.
    bool Marked(int i_x, int i_y) const { return At(i_x, i_y)[0] > 150 && At(i_x, i_y)[2] < 110; }
    // The waveform's green ink.
    bool Inked(int i_x, int i_y) const
    {
        const uint8_t* p = At(i_x, i_y);
        return p[1] > p[0] + 60 && p[1] > p[2] + 20;
    }
};

// A timeline of the compact window: its left edge and width in window
// pixels; its stems reach the row 3 above its bottom (47 + 173).
struct Timeline {
    int left = 0, columns = 0;
};
constexpr Timeline c_mainTimeline{18 + 26, 929};
constexpr Timeline c_learnTimeline{18 + 287, 720};
constexpr int c_top = 47, c_stemRow = 47 + 173 - 3, c_middleRow = 47 + 173 / 2;

class DrumsWindowPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTrack(m_folder / "snare.wav", SnareTrack(33, 2));
        m_frames = SnareTrack(33, 2).Frames();
    }

    // One run with the window pictured on the page; the run's included
    // triggers come with the first.
    Picture Run(const std::string& i_page, const std::vector<std::string>& i_more = {})
    {
        const std::string png = m_folder / (i_page + std::to_string(++m_runs) + ".png");
        std::vector<std::string> arguments = {"drums", "--in", m_folder / "snare.wav", "--out", m_folder / "out.wav",
                                              "--triggers", m_folder / "hits.csv", "--png", png, "--page", i_page};
        arguments.insert(arguments.end(), i_more.begin(), i_more.end());
        const HostRun run = RunZovudHost(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string header;
        if (m_included.empty()) {
            for (const CsvTrigger& row : ReadTriggerCsv(ReadWhole(m_folder / "hits.csv"), &header)) {
                if (row.included)
                    m_included.push_back(row.position);
                if (row.included && row.velocity >= 0.5)
                    m_loud.push_back(row.position);
            }
        }
        Picture picture;
        picture.rgb = testsupport::ReadPngRgb(png, &picture.width, &picture.height);
        return picture;
    }

    // The columns of the run's included triggers on a timeline showing the
    // whole track.
    std::vector<int> TriggerColumns(const Timeline& i_timeline, bool i_loudOnly = false) const
    {
        std::vector<int> columns;
        for (const int64_t position : i_loudOnly ? m_loud : m_included)
            columns.push_back(int(position * i_timeline.columns / m_frames));
        return columns;
    }

    // Each included trigger has its stem at its column, and no stem stands
    // where there is none.
    void ExpectStemsAtTheTriggers(const Picture& i_picture, const Timeline& i_timeline) const
    {
        ASSERT_FALSE(m_included.empty());
        ASSERT_EQ(i_picture.height, 279);
        std::set<int> marked;
        for (int c = 0; c < i_timeline.columns; ++c)
            if (i_picture.Marked(i_timeline.left + c, c_stemRow))
                marked.insert(c);
        const std::vector<int> columns = TriggerColumns(i_timeline);
        for (const int column : columns)
            EXPECT_TRUE(marked.lower_bound(column - 2) != marked.end() && *marked.lower_bound(column - 2) <= column + 2)
                << "no stem at column " << column;
        for (const int c : marked) {
            bool near = false;
            for (const int column : columns)
                near = near || std::abs(c - column) <= 3;
            EXPECT_TRUE(near) << "a stem at column " << c << " without a trigger";
        }
    }

    // Green ink above or below the middle line (a green line itself) within
    // the columns.
    static bool InkIn(const Picture& i_picture, int i_from, int i_to)
    {
        for (int x = i_from; x <= i_to; ++x)
            for (int y = c_top + 4; y < c_stemRow - 30; ++y)
                if (std::abs(y - c_middleRow) > 3 && i_picture.Inked(x, y))
                    return true;
        return false;
    }

    ScratchFolder m_folder{"zovud-drums-window"};
    int64_t m_frames = 0;
    int m_runs = 0;
    std::vector<int64_t> m_included;
    std::vector<int64_t> m_loud;  // those at half velocity or more
};

TEST_F(DrumsWindowPictures, TheTimelineShowsTheRunsTriggersOverTheirAudio)
{
    const Picture timeline = Run("Timeline");
    ExpectStemsAtTheTriggers(timeline, c_mainTimeline);
    // Each hit's sound is drawn where its trigger stands (the ghost notes'
    // sound hardly leaves the middle line).
    ASSERT_FALSE(TriggerColumns(c_mainTimeline, true).empty());
    for (const int column : TriggerColumns(c_mainTimeline, true))
        EXPECT_TRUE(InkIn(timeline, c_mainTimeline.left + column - 2, c_mainTimeline.left + column + 6))
            << "no waveform at column " << column;
}

TEST_F(DrumsWindowPictures, TheLearnPageIsShownWholeInPlaceOfTheTimeline)
{
    const Picture timeline = Run("Timeline");
    const Picture learn = Run("Learn");
    ASSERT_EQ(learn.width, timeline.width);
    // The Learn page's own timeline, fully faded in, with the triggers.
    ExpectStemsAtTheTriggers(learn, c_learnTimeline);
    // Where the Timeline page draws the audio, the Learn page's pattern view
    // stands empty (nothing learnt), with nothing of the Timeline page left.
    EXPECT_TRUE(InkIn(timeline, 50, 290));
    EXPECT_FALSE(InkIn(learn, 50, 290));
}

TEST_F(DrumsWindowPictures, TheSamplesPageIsPicturedAtTheSizeOfItsHeightStep)
{
    const struct {
        std::vector<std::string> options;
        int height;
    } cases[] = {{{}, 460}, {{"--set", "Samples View Height=1"}, 535}};
    for (const auto& c : cases) {
        const Picture samples = Run("Samples", c.options);
        EXPECT_EQ(samples.width, 1044);
        ASSERT_EQ(samples.height, c.height);
        // The grown part is drawn, not left as the new window's blank.
        int blank = 0;
        for (int y = 279; y < samples.height; ++y)
            for (int x = 0; x < samples.width; ++x)
                blank += samples.At(x, y)[0] == 0 && samples.At(x, y)[1] == 0 && samples.At(x, y)[2] == 0;
        EXPECT_LT(blank, samples.width * (samples.height - 279) / 100) << c.height;
    }
}

} // namespace
