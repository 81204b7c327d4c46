// The drum tool's window with its trigger views, in the simulated
// workstation: an analysis of a synthetic track puts one marker on the
// timeline at each included trigger's column, a drag in the window moves a
// trigger in time, the timeline's button adds and deletes triggers at the
// pointer, and closing the window leaves the engine's sources with no
// client of the window's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "Common/QGfxViews/QGfxButton.h"
#include "HostSim/EditorWindow.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/UIAdapterRecorder.h"
#include "PQM/Source/Waveform/CKBXClipSource.h"
#include "PQM/Source/Waveform/IHistogramDataSource.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/SKbxContext.h"
#include "PQM/Source/ZebTestSources.h"
#include "Support/DrumToolHost.h"
#include "Support/KbxTriggerChecks.h"
#include "Support/PngReadBack.h"
#include "Support/SyntheticDrumTrack.h"

using kbxtest::DrumTool;

namespace {

class DrumWindowTriggers : public kbxtest::DrumToolHost {
protected:
    void SetUp() override
    {
        DrumToolHost::SetUp();
        drumtrack::SGroove groove;
        groove.m_bars = 4;
        groove.m_seed = 5;
        groove.m_ghosts = false;
        track = drumtrack::MakeGroove(groove);
        tool = Make();
        window = std::make_unique<hostsim::EditorWindow>(host, *tool.instance, &tokenServer);
        window->Idle(2);
        tool.session->SetTrack(hostsim::Channels{track.m_left, track.m_right});
        ASSERT_EQ(tool.session->Select(0, track.Frames()), 0);
        kbxtest::SetDetectionDefaults(tool.PlugIn());
        ASSERT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
        RunToEnd(tool);
        Settle();
    }
    void TearDown() override
    {
        window.reset();
        tool = DrumTool{};
        DrumToolHost::TearDown();
    }

    // Idle ticks long enough for the views' short fades to end.
    void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            window->Idle(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        window->DrawAll();
    }
    QGfxKBXTimeline& Timeline() { return *tool.Window().GetTimeline(); }
    CKbxEventManager& Events() { return tool.PlugIn().GetEventManager(); }
    QGfxRectF Place() { return Timeline().GetCanvasRect(0); }
    // Window coordinates of a point of the timeline.
    int32_t X(double i_column) { return int32_t(Place().left + i_column); }
    int32_t Y(double i_y) { return int32_t(Place().top + i_y); }

    std::vector<SKbxEvent> Included()
    {
        std::vector<SKbxEvent> included;
        for (const SKbxEvent& trigger : kbxtest::StoredEvents(Events()))
            if (trigger.IsIncluded())
                included.push_back(trigger);
        return included;
    }
    // An included trigger with no other within 12 columns and room to move.
    SKbxEvent Lonely()
    {
        const std::vector<SKbxEvent> included = Included();
        for (const SKbxEvent& trigger : included) {
            const int32_t column = Timeline().PositionToColumn(trigger.position, 0);
            bool alone = column > 20 && column + 60 < Timeline().GetColumnCount();
            for (const SKbxEvent& other : included)
                if (other.id != trigger.id &&
                    std::abs(Timeline().PositionToColumn(other.position, 0) - column) <= 12)
                    alone = false;
            if (alone)
                return trigger;
        }
        return SKbxEvent{};
    }

    drumtrack::STrack track;
    DrumTool tool;
    std::unique_ptr<hostsim::EditorWindow> window;
};

bool Yellow(const uint8_t* i_rgb) { return i_rgb[0] > 150 && i_rgb[1] > 110 && i_rgb[2] < 110; }

} // namespace

TEST_F(DrumWindowTriggers, TimelinePngShowsOneMarkerAtEachIncludedTriggersColumn)
{
    const std::vector<SKbxEvent> included = Included();
    ASSERT_GE(included.size(), 6u);
    std::set<int32_t> expected, strong;
    const float height = Timeline().GetSize(0).height;
    for (const SKbxEvent& trigger : included) {
        const int32_t column = Timeline().PositionToColumn(trigger.position, 0);
        ASSERT_GE(column, 0) << "the analysed range is in view";
        expected.insert(column);
        // A stem shows at the bottom row only when it is a few pixels high.
        if (trigger.velocity / 32767.0 * height >= 4.0)
            strong.insert(column);
    }
    ASSERT_GE(strong.size(), included.size() / 2);

    const std::string png = ::testing::TempDir() + "kbx-timeline.png";
    window->WritePng(png);
    int width = 0, rows = 0;
    const std::vector<uint8_t> pixels = testsupport::ReadPngRgb(png, &width, &rows);
    ASSERT_FALSE(pixels.empty());
    std::remove(png.c_str());
    std::set<int32_t> marked;
    const int32_t y = Y(height - 2);
    for (int32_t c = 0; c < Timeline().GetColumnCount(); ++c)
        if (Yellow(&pixels[size_t(y * width + X(c)) * 3]))
            marked.insert(c);
    for (int32_t c : marked)
        EXPECT_TRUE(expected.count(c)) << "a marker where no included trigger is: column " << c;
    for (int32_t c : strong)
        EXPECT_TRUE(marked.count(c)) << "no marker at column " << c;
}

TEST_F(DrumWindowTriggers, ADragInTheLowerPartMovesTheTriggerByTheDraggedColumns)
{
    const SKbxEvent trigger = Lonely();
    ASSERT_TRUE(trigger.HasPosition());
    const ZebDataBounds shown = Timeline().VisibleRegion().Get(0);
    const int32_t column = Timeline().PositionToColumn(trigger.position, 0);
    const int32_t columns = Timeline().GetColumnCount();

    window->Drag(X(column), Y(150), X(column + 40), Y(150));
    Settle();

    // The press zooms in to half a view's width of 1/130000 s per pixel on
    // each side, the pointer is put on the trigger's column there, and the
    // move is the positions between that column and the one released on.
    const int64_t half = int64_t(double(Place().Width()) * 44100 / 130000.0);
    const double step = double(2 * half) / columns;
    const int64_t reference = int64_t(double(half) * columns / double(2 * half));
    const int64_t moved = int64_t((column + 40) * step) - int64_t(reference * step);
    ASSERT_NE(moved, 0);
    EXPECT_EQ(Events().GetEventById(trigger.id).position, trigger.position + moved);
    EXPECT_TRUE(Timeline().VisibleRegion().Get(0) == shown) << "the view returns from the zoom";
    std::vector<int64_t> positions = kbxtest::IncludedPositions(Events());
    EXPECT_NE(std::find(positions.begin(), positions.end(), trigger.position + moved), positions.end());
    EXPECT_EQ(std::find(positions.begin(), positions.end(), trigger.position), positions.end());
}

TEST_F(DrumWindowTriggers, ThePlusButtonAddsATriggerAtThePointerAndTheMinusButtonDeletesIt)
{
    const SKbxEvent lonely = Lonely();
    ASSERT_TRUE(lonely.HasPosition());
    const int32_t column = Timeline().PositionToColumn(lonely.position, 0) + 9;
    const size_t before = Included().size();

    // Rest on empty space: the "+" button comes to the pointer's column.
    window->Click(X(column), Y(120));
    Settle();
    ASSERT_FALSE(Timeline().IsInDeleteMode());
    const QGfxRectF button = Timeline().GetButton()->GetCanvasRect(0);
    const int32_t buttonX = int32_t(0.5f * (button.left + button.right));
    window->Click(buttonX, int32_t(button.top + 8));
    Settle();
    ASSERT_EQ(Included().size(), before + 1);
    const ZebDataBounds range = Timeline().ColumnToRange(column);
    const int64_t at = range.m_start + (range.m_end - range.m_start) / 2;
    const SKbxEvent added = Events().GetEventById(Events().GetNearestIncludedEvent(at).id);
    EXPECT_EQ(added.position, at);

    // Onto the new trigger: the button turns to "-" on its column.
    window->Click(X(column) + 1, Y(120));
    Settle();
    window->Click(X(column), Y(120));
    Settle();
    ASSERT_TRUE(Timeline().IsInDeleteMode());
    const QGfxRectF minus = Timeline().GetButton()->GetCanvasRect(0);
    window->Click(int32_t(0.5f * (minus.left + minus.right)), int32_t(minus.top + 8));
    Settle();
    EXPECT_EQ(Included().size(), before);
    EXPECT_FALSE(Events().GetEventById(added.id).HasPosition());
}

TEST_F(DrumWindowTriggers, AWindowDestroyedWhileItsSourcesLiveLeavesThemNoClient)
{
    SKbxContext& context = tool.process->Context();
    IZebDataSource* audio = context.algorithmSource;
    ASSERT_NE(audio, nullptr);
    {
        // A second window over the same instance, with its own views and caches.
        std::vector<std::string> log;
        qplugin_test::CRecordingUIAdapter adapter{log};
        CQPlugInUIShell shell(new CKBXUI(std::shared_ptr<SKbxContext>(&context, [](SKbxContext*) {})));
        shell.AttachUIAdapter(&adapter);
        auto* ui = static_cast<CKBXUI*>(shell.GetUIObject());
        ASSERT_NE(ui->GetTimeline(), nullptr);
        ASSERT_NE(ui->GetTimeline()->GetDataSource(), audio) << "the timeline reads through a cache";
        EXPECT_FALSE(ui->GetTimeline()->GetDataSource()->GetMinMax(ZebDataBounds{0, track.Frames()}).IsEmpty());
    }  // the window goes first, then its views
    // Changes of the sources now reach no freed cache or view (the sanitizer
    // build checks), and the client slots the window took are free again.
    audio->NotifyClients(ZebDataBounds{0, track.Frames()});
    context.eventSource->NotifyClients(ZebDataBounds{0, track.Frames()});
    if (CKBXClipSource* clip = context.clipSource)
        clip->NotifyClients(ZebDataBounds{0, 100});
    ASSERT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
    RunToEnd(tool);
    std::vector<CRangeLog> clients(7);  // the instance's own window holds one slot
    for (CRangeLog& client : clients)
        audio->AddClient(&client);
    audio->NotifyClients(ZebDataBounds{1, 2});
    for (CRangeLog& client : clients) {
        EXPECT_EQ(client.ranges.size(), 1u);
        audio->RemoveClient(&client);
    }
}

TEST_F(DrumWindowTriggers, AnAnalysisWithTheEditorClosedAndReopenedReachesOnlyTheOpenEditor)
{
    window.reset();  // the editor closes; the window and its views stay with the instance
    ASSERT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
    RunToEnd(tool);  // its end sets the zoom control through a bound slider
    window = std::make_unique<hostsim::EditorWindow>(host, *tool.instance, &tokenServer);
    window->Idle(2);
    ASSERT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
    RunToEnd(tool);
    Settle();
    EXPECT_FALSE(Included().empty());
}
TEST_F(DrumWindowTriggers, HistogramSlidersShowOneBarPerNonEmptyBinOfTheTriggersValues)
{
    const std::vector<SKbxEvent> stored = kbxtest::StoredEvents(Events());
    ASSERT_FALSE(stored.empty());
    const std::string png = ::testing::TempDir() + "kbx-histograms.png";
    window->WritePng(png);
    int width = 0, rows = 0;
    const std::vector<uint8_t> pixels = testsupport::ReadPngRgb(png, &width, &rows);
    ASSERT_FALSE(pixels.empty());
    std::remove(png.c_str());

    const struct {
        QGfxHistogramSlider* slider;
        float SKbxEvent::*raw;
        float SKbxEvent::*normalised;
    } sliders[] = {
        {tool.Window().GetLoudnessSlider(), &SKbxEvent::loudness, &SKbxEvent::loudnessNorm},
        {tool.Window().GetSensitivitySlider(), &SKbxEvent::onset, &SKbxEvent::onsetNorm},
    };
    for (const auto& s : sliders) {
        ASSERT_TRUE(s.slider->IsEnabled());
        // The bins the triggers' values fall in, worked out here.
        const double track = s.slider->GetTrackLength();
        std::set<int32_t> expected;
        for (const SKbxEvent& trigger : stored)
            if (!std::isnan(trigger.*s.raw))
                expected.insert(int32_t(track * std::clamp(1.0f - trigger.*s.normalised, 0.0f, 1.0f) + 0.5));
        ASSERT_FALSE(expected.empty());

        // Bin i is pixel column 5 + i; the bars rise from 2.5 above the
        // bottom. The knob (at one end) and columns without a bar read as
        // the track's background.
        const QGfxRectF place = s.slider->GetCanvasRect(0);
        const int32_t y = int32_t(place.bottom) - 4;
        const auto rgb = [&](int32_t i_x) { return &pixels[size_t(y * width + i_x) * 3]; };
        int32_t empty = 0;
        while (expected.count(empty))
            ++empty;
        const uint8_t* background = rgb(int32_t(place.left) + 5 + empty);
        const float knob = (place.Width() - 11.0f) * s.slider->GetValue() + 2.0f;
        std::set<int32_t> drawn;
        for (int32_t bin = 0; bin <= int32_t(track); ++bin) {
            const float x = 5.0f + float(bin);
            if (x >= knob - 1.0f && x <= knob + 8.0f)
                continue;
            const uint8_t* at = rgb(int32_t(place.left + x));
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference = std::max(difference, std::abs(int(at[c]) - int(background[c])));
            if (difference > 12)
                drawn.insert(bin);
        }
        for (int32_t bin : expected) {
            const bool underKnob = 5.0f + float(bin) >= knob - 1.0f && 5.0f + float(bin) <= knob + 8.0f;
            EXPECT_TRUE(underKnob || drawn.count(bin)) << "no bar for bin " << bin;
        }
        for (int32_t bin : drawn)
            EXPECT_TRUE(expected.count(bin)) << "a bar in empty bin " << bin;
    }
}
