// The drum tool's process driven by the simulated workstation: analysis runs
// and their passes, auditions, the selection with and without the host's
// answers, MIDI export, drops and the name suffix, and two live instances.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/SKbxContext.h"
#include "PQM/Source/KbxTestAudio.h"
#include "Support/DrumToolHost.h"

using kbxtest::DrumTool;
using kbxtest::FlatTrack;
using zovud::FourCC;

namespace {

class DrumProcess : public kbxtest::DrumToolHost {
protected:
    // The session keeps previews, renders and analysis passes in one list, so they have to be told
    // apart by kind.
    static int32_t CountPasses(const DrumTool& i_tool, hostsim::OfflineSession::PassKind i_kind)
    {
        int32_t count = 0;
        for (const auto& pass : i_tool.session->Passes())
            count += pass.kind == i_kind ? 1 : 0;
        return count;
    }
    // Counts the requests one instance has sent to the host. The default of -1 takes tokens of
    // whatever value, so a negative value can't be asked for by itself.
    int32_t CountTokens(const void* i_process, uint32_t i_attribute, int32_t i_value = -1) const
    {
        int32_t count = 0;
        for (const auto& token : offline.tokens)
            count += token.process == i_process && token.attribute == i_attribute &&
                             (i_value < 0 || token.value == i_value)
                         ? 1
                         : 0;
        return count;
    }
};

using Kind = hostsim::OfflineSession::PassKind;

// The mono mix of a flat track's two channels (i_level and -i_level / 2).
float MonoOf(float i_level)
{
    // For 0.25 this is (0.25 - 0.125) x 0.5 = 0.0625. Because the channels differ, a capture of
    // the first channel alone (0.25) or a plain sum (0.125) would not pass for the mix.
    return (i_level + -i_level / 2) * 0.5f;
}

// The detector's stored audio holds i_frames frames of the mono mix (at most
// it, and of its sign, after a gate) and nothing beyond them.
void ExpectStored(const DrumTool& i_tool, int64_t i_frames, float i_mono, bool i_gated)
{
    // The ASSERTs below leave only this helper when they fail; the calling test goes on.
    const CKBXAlgorithm& algorithm = i_tool.Algorithm();
    for (int64_t i = 0; i < i_frames; ++i) {
        const float x = algorithm.GetStoredSample(i);
        if (i_gated) {
            // How far the gate lowers a sample is left open, only that it neither raises it nor
            // flips its sign. A zero passes both checks.
            ASSERT_LE(std::fabs(x), std::fabs(i_mono)) << i;
            ASSERT_GE(x * i_mono, 0.0f) << i;
        } else {
            // Compared for exact equality, so MonoOf has to give the very float that the capture
            // stores.
            ASSERT_EQ(x, i_mono) << i;
        }
    }
    // Stored samples count from the start of the analysis window, not from the timeline, so
    // i_frames is the first index past the end, and reading it has to give 0.
    EXPECT_EQ(algorithm.GetStoredSample(i_frames), 0.0f);
}

TEST_F(DrumProcess, AnalysisTakesPassesOneAndThreeWithoutGateAndAllFourWithOne)
{
    // Passes 2 and 4 run only with a gate. Without one they are skipped, but the texts keep their
    // numbers and the total of 4.
    const struct {
        float gate;
        std::vector<std::string> texts;
    } cases[] = {
        {0.0f, {"Analysis Pass 1 of 4", "Analysis Pass 3 of 4"}},
        {1.0f, {"Analysis Pass 1 of 4", "Analysis Pass 2 of 4", "Analysis Pass 3 of 4", "Analysis Pass 4 of 4"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.gate);
        // A new instance may take the address (the handle) of the one before.
        offline.statusTexts.clear();
        DrumTool tool = Make();
        tool.session->SetTrack(FlatTrack(5000, 0.25f));
        ASSERT_EQ(tool.session->Select(1000, 3000), 0);
        tool.Algorithm().SetGate(row.gate);
        EXPECT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
        EXPECT_EQ(tool.process->GetState(), CKBXAudioSuite::e_analysis);
        RunToEnd(tool);
        EXPECT_EQ(offline.StatusTextsOf(tool.Handle(), 6), row.texts);
        EXPECT_EQ(CountPasses(tool, Kind::e_analysis), int32_t(row.texts.size()));
        EXPECT_EQ(tool.process->GetState(), CKBXAudioSuite::e_selection);
        // Both rows end at the closing pass, also when passes on the way were skipped.
        EXPECT_EQ(tool.Algorithm().GetAnalysisPass(), CKBXCoreAlgorithm::c_closingPass);
        EXPECT_EQ(tool.PlugIn().GetAnalysesFinished(), 1);
        EXPECT_EQ(tool.PlugIn().GetLearnsFinished(), 0);
        // The capture took the whole selection, mixed to mono; a gate only
        // ever lowers it.
        EXPECT_EQ(tool.Algorithm().GetAnalysisWindow(), (ZebDataBounds{1000, 3000}));
        ExpectStored(tool, 2000, MonoOf(0.25f), row.gate > 0);
        for (const auto& pass : tool.session->Passes())
            for (const auto& channel : pass.output)
                EXPECT_EQ(channel, std::vector<float>(2000, 0.0f)) << "an analysis pass is silent";
    }
}

// A learn run differs from an analysis in how it ends: only the learn counter moves. The learning
// flag is up as soon as StartAnalysis returns and is down again after the last pass.
TEST_F(DrumProcess, LearnRunEndsInLearnFinished)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(3000, 0.5f));
    ASSERT_EQ(tool.session->Select(0, 3000), 0);
    tool.process->StartAnalysis(CKBXAudioSuite::e_learn);
    EXPECT_TRUE(tool.Algorithm().IsLearning());
    RunToEnd(tool);
    EXPECT_EQ(tool.PlugIn().GetLearnsFinished(), 1);
    EXPECT_EQ(tool.PlugIn().GetAnalysesFinished(), 0);
    EXPECT_FALSE(tool.Algorithm().IsLearning());
}

TEST_F(DrumProcess, StartAnalysisModesAndTheSelectionsTriggers)
{
    // Mode 2 clears the triggers inside the selection: of 500, 1500 and 2500 only 1500 lies in
    // 1000 to 2000, which leaves 2. Mode 1 runs but keeps all three. Modes 0 and 3, and mode 2
    // with an empty selection, start nothing and remove nothing.
    const struct {
        uint32_t mode;
        bool selection;
        bool runs;
        int32_t triggersLeft;
    } cases[] = {{2, true, true, 2}, {1, true, true, 3}, {3, true, false, 3}, {0, true, false, 3}, {2, false, false, 3}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " selection " << row.selection);
        DrumTool tool = Make();
        tool.session->SetTrack(FlatTrack(5000, 0.1f));
        ASSERT_EQ(tool.session->Select(1000, row.selection ? 2000 : 1000), 0);
        CKbxEventManager& triggers = tool.PlugIn().GetEventManager();
        for (const int64_t position : {500, 1500, 2500})
            ASSERT_TRUE(triggers.AddEvent(position, 0.5f));
        tool.process->StartAnalysis(row.mode);
        // Looked at before the first idle: the request is already waiting and the triggers are
        // already cleared, although no pass has run yet.
        EXPECT_EQ(offline.PendingTokens(tool.Handle()), row.runs ? 1u : 0u);
        EXPECT_EQ(tool.process->GetState(), row.runs ? CKBXAudioSuite::e_analysis : CKBXAudioSuite::e_selection);
        EXPECT_EQ(triggers.GetCount(CKbxEventManager::e_mainList), row.triggersLeft);
        if (row.triggersLeft == 2) {
            EXPECT_TRUE(triggers.GetEventsInRange(ZebDataBounds{1000, 2000}).empty());
        }
    }
}

TEST_F(DrumProcess, SelectionFromTheHostWithAndWithoutItsTimelineAnswer)
{
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers);
        DrumTool tool = Make();
        // The track starts at 50000 on the timeline. With the host's answer the selection 2000 to
        // 5000 becomes 52000 to 55000; without it the positions stay counted from the track's
        // start, and the analysis runs all the same.
        tool.session->SetTrack(FlatTrack(10000, 0.1f), 50000);
        tool.session->AnswerTimelineStart(answers);
        ASSERT_EQ(tool.session->Select(2000, 5000, 300, 700), 0);
        // 2000 - 300 and 5000 + 700: the connection takes in the handles on both sides.
        EXPECT_EQ(tool.session->ConnectionStart(), 1700);
        EXPECT_EQ(tool.session->ConnectionEnd(), 5700);
        tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
        RunToEnd(tool);
        // The host's handles are read while the tool analyses.
        EXPECT_EQ(tool.process->GetSelectionLength(), 3000);
        const ZebDataBounds expected = answers ? ZebDataBounds{52000, 55000} : ZebDataBounds{2000, 5000};
        EXPECT_EQ(tool.process->GetBounds(), expected);
        EXPECT_EQ(tool.PlugIn().GetSentBounds(), expected);
        // The window the passes read is the selection with its handles.
        EXPECT_EQ(tool.Algorithm().GetAnalysisWindow(),
                  (ZebDataBounds{expected.m_start - 300, expected.m_end + 700}));
        ExpectStored(tool, 4000, MonoOf(0.1f), false);
    }
}

TEST_F(DrumProcess, SelectionAnswersAreZeroOutsideAnalysisAndRenderAndWhileThePlayheadRuns)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(1000, 0.1f));
    ASSERT_EQ(tool.session->Select(100, 900, 50, 50), 0);
    // Started at -1, so the zeros expected below show that the call wrote its answers and did not
    // just return.
    int64_t a = -1, b = -1, c = -1;
    tool.process->GetSelection("test", &a, &b, &c);
    EXPECT_EQ(std::vector<int64_t>({a, b, c}), std::vector<int64_t>({0, 0, 0})) << "state 0";
    tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    // Now in the analysis state, so the host's answers come through. An output that isn't wanted
    // may be null.
    tool.process->GetSelection("test", &a, nullptr, &c);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(c, 50);
}

TEST_F(DrumProcess, AuditionPlaysExactlyItsRangeAndStopsThirtyTicksAfterTheNextIdle)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(1000, 0.3f));
    ASSERT_EQ(tool.session->Select(0, 1000), 0);
    tool.session->Idle(5);  // the workstation has been running a while
    // As the expected samples show, this source delivers the position itself on the left and
    // 100000 more on the right, so each value played names its frame and its channel.
    kbxtest::CPositionSource source;
    // The end is exclusive: 200 - 100 = 100 frames, f = 0 to 99, then silence for the other 900 of
    // the pass.
    tool.process->Audition(&source, ZebDataBounds{100, 200});
    EXPECT_TRUE(tool.process->IsAuditionActive());
    // The request to start the preview goes out inside Audition, before any idle.
    ASSERT_EQ(CountTokens(tool.Handle(), FourCC("PREV"), 1), 1);
    tool.session->Idle();  // the preview pass, then the idle that notices its end
    ASSERT_EQ(CountPasses(tool, Kind::e_preview), 1);
    const auto& output = tool.session->Passes().back().output;
    for (size_t f = 0; f < 1000; ++f) {
        const bool played = f < 100;
        ASSERT_EQ(output[0][f], played ? float(100 + f) : 0.0f) << f;
        ASSERT_EQ(output[1][f], played ? float(100100 + f) : 0.0f) << f;
    }
    // The wait counts from the idle that noticed the end. Thirty more idles send nothing and the
    // 31st sends the stop, so a shift of one tick either way fails here.
    for (int32_t tick = 1; tick <= 30; ++tick) {
        tool.session->Idle();
        ASSERT_EQ(CountTokens(tool.Handle(), FourCC("PREV"), 0), 0) << tick;
    }
    tool.session->Idle();
    EXPECT_EQ(CountTokens(tool.Handle(), FourCC("PREV"), 0), 1);
    EXPECT_FALSE(tool.process->IsAuditionActive());
    // The host acts on the stop request one idle later.
    tool.session->Idle();
    EXPECT_EQ(tool.session->PreviewStops(), 1);
    EXPECT_FALSE(tool.session->IsPreviewing());
}

// Longer than a delivery and than the interval between the checks of the
// window's requests: every frame in order, then silence, in every delivery.
TEST_F(DrumProcess, ALongAuditionPlaysOnAcrossChecksAndDeliveries)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(4000, 0.3f));
    ASSERT_EQ(tool.session->Select(0, 4000), 0);
    // 2600 - 100 = 2500 frames take three deliveries of 1024, eight of 333 or 2500 of a single
    // frame, so the play position has to carry over from one delivery to the next.
    for (const int32_t delivery : {1024, 333, 1}) {
        tool.session->SetDelivery(delivery);
        kbxtest::CPositionSource source;
        tool.process->Audition(&source, ZebDataBounds{100, 2600});
        tool.session->Idle();
        ASSERT_EQ(tool.session->Passes().back().kind, Kind::e_preview);
        const auto& output = tool.session->Passes().back().output;
        for (size_t f = 0; f < 4000; ++f) {
            const bool played = f < 2500;
            ASSERT_EQ(output[0][f], played ? float(100 + f) : 0.0f) << delivery << " " << f;
            ASSERT_EQ(output[1][f], played ? float(100100 + f) : 0.0f) << delivery << " " << f;
        }
        // Stopping takes 31 idles after the pass; 40 make sure this audition is over before the
        // next one begins with a new source.
        for (int32_t tick = 0; tick < 40; ++tick)
            tool.session->Idle();
    }
}

TEST_F(DrumProcess, AnAuditionPlaysItsOwnCopyWhenItsSourceGoesBeforeThePass)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(1000, 0.3f));
    ASSERT_EQ(tool.session->Select(0, 1000), 0);
    // Held by pointer so that it can be destroyed between Audition and the pass. The frames
    // therefore have to be copied before Audition returns.
    auto source = std::make_unique<kbxtest::CPositionSource>();
    tool.process->Audition(source.get(), ZebDataBounds{100, 200});
    // The view that asked, and the sample it showed, go while the preview
    // is still to be played.
    source.reset();
    tool.session->Idle();
    ASSERT_EQ(CountPasses(tool, Kind::e_preview), 1);
    const auto& output = tool.session->Passes().back().output;
    EXPECT_EQ(output[0][0], 100.0f);
    // Frame 99 is position 199, the last one before the exclusive end.
    EXPECT_EQ(output[1][99], 100199.0f);
    EXPECT_EQ(output[0][100], 0.0f);
}

TEST_F(DrumProcess, AnAuditionPlaysDuringAnAnalysisPass)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(600, 0.3f));
    ASSERT_EQ(tool.session->Select(0, 600), 0);
    // The analysis is already waiting when the audition is asked for. Its first pass then carries
    // the ten frames 10 to 19 in an output that is otherwise silent.
    tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    kbxtest::CPositionSource source;
    tool.process->Audition(&source, ZebDataBounds{10, 20});
    tool.session->Idle();  // the first analysis pass, then the preview
    ASSERT_GE(tool.session->Passes().size(), 1u);
    const auto& analysis = tool.session->Passes().front();
    ASSERT_EQ(analysis.kind, Kind::e_analysis);
    EXPECT_EQ(analysis.output[0][0], 10.0f);
    EXPECT_EQ(analysis.output[0][9], 19.0f);
    EXPECT_EQ(analysis.output[0][10], 0.0f);
    // The preview between two analysis passes does not skip one.
    RunToEnd(tool);
    // Two analysis passes, as in any run without a gate; a preview taken for one of them would
    // leave this count short.
    EXPECT_EQ(CountPasses(tool, Kind::e_analysis), 2);
    EXPECT_EQ(tool.PlugIn().GetAnalysesFinished(), 1);
}

TEST_F(DrumProcess, AuditionWithoutASelectionShowsTheStopAlert)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(600, 0.3f));
    kbxtest::CPositionSource source;
    tool.process->Audition(&source, ZebDataBounds{10, 20});
    ASSERT_EQ(desktop.alerts.size(), 1u);
    EXPECT_EQ(desktop.alerts[0].text, CKBXAudioSuite::c_noSelectionAlert);
    // No value is given, so this rules out a stop request as well as a start.
    EXPECT_EQ(CountTokens(tool.Handle(), FourCC("PREV")), 0);
    EXPECT_FALSE(tool.process->IsAuditionActive());
}

TEST_F(DrumProcess, ARenderPassWritesSilenceOverTheSelection)
{
    DrumTool tool = Make();
    tool.session->SetTrack(FlatTrack(3000, 0.7f));
    ASSERT_EQ(tool.session->Select(500, 2500), 0);
    ASSERT_EQ(tool.session->RunPass(Kind::e_render), 0);
    const auto& pass = tool.session->Passes().back();
    EXPECT_EQ(pass.frames, 2000);
    // The input is at 0.7, so zeros here show that the output is written and the input is not
    // passed through.
    EXPECT_EQ(pass.output[0], std::vector<float>(2000, 0.0f));
    EXPECT_EQ(tool.Algorithm().GetRenderedFrames(), 2000);
    // The state goes back by itself when the pass ends.
    EXPECT_EQ(tool.process->GetState(), CKBXAudioSuite::e_selection);
}

TEST_F(DrumProcess, TwoInstancesKeepTheirOwnModelAndOutliveEachOther)
{
    DrumTool first = Make();
    DrumTool second = Make();
    // The cast moves the pointer to the interface's part of the object, which is the address
    // g_connector holds.
    EXPECT_EQ(g_connector, static_cast<IConnectorHack*>(second.process)) << "the most recent instance";
    first.session->SetTrack(FlatTrack(4000, 0.5f));
    second.session->SetTrack(FlatTrack(9000, -0.25f));
    ASSERT_EQ(first.session->Select(0, 4000), 0);
    ASSERT_EQ(second.session->Select(1000, 7000), 0);
    // Only the first gets a gate. The 4 and 2 status texts below show that each run went by its
    // own setting.
    first.Algorithm().SetGate(2.0f);
    first.PlugIn().GetEventManager().AddEvent(100, 0.5f);
    second.PlugIn().GetEventManager().AddEvent(1100, 0.5f);

    // Both runs are pending at once, and they are started in the opposite order to the one they
    // are finished in, so each instance has to keep its own window, pass number and stored audio.
    second.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    first.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    RunToEnd(first);
    RunToEnd(second);
    EXPECT_EQ(offline.StatusTextsOf(first.Handle(), 6).size(), 4u);
    EXPECT_EQ(offline.StatusTextsOf(second.Handle(), 6).size(), 2u);
    EXPECT_EQ(first.Algorithm().GetAnalysisWindow(), (ZebDataBounds{0, 4000}));
    EXPECT_EQ(second.Algorithm().GetAnalysisWindow(), (ZebDataBounds{1000, 7000}));
    ExpectStored(first, 4000, MonoOf(0.5f), true);
    ExpectStored(second, 6000, MonoOf(-0.25f), false);
    // Each run replaced its own selection's triggers: the hand-made ones
    // are gone, and whatever the detector found lies in its own selection.
    const struct {
        DrumTool* tool;
        int64_t handMade;
        ZebDataBounds selection;
    } lists[] = {{&first, 100, {0, 4000}}, {&second, 1100, {1000, 7000}}};
    for (const auto& list : lists) {
        CKbxEventManager& triggers = list.tool->PlugIn().GetEventManager();
        // A range of one frame is enough for the trigger added by hand, since the end is
        // exclusive.
        EXPECT_TRUE(triggers.GetEventsInRange(ZebDataBounds{list.handMade, list.handMade + 1}).empty());
        for (int32_t k = 0; k < triggers.GetCount(CKbxEventManager::e_mainList); ++k) {
            EXPECT_GE(triggers.GetEvent(k).position, list.selection.m_start);
            EXPECT_LT(triggers.GetEvent(k).position, list.selection.m_end);
        }
    }
    EXPECT_EQ(first.PlugIn().GetAnalysesFinished(), 1);
    EXPECT_EQ(second.PlugIn().GetAnalysesFinished(), 1);

    // Deleting the most recent instance leaves no process-wide pointer to
    // it, and the first goes on working.
    second = DrumTool{};
    // The pointers are cleared and not handed back to the first instance, so that one has to do
    // its further runs without them.
    EXPECT_EQ(g_connector, nullptr);
    EXPECT_EQ(g_kbxUI, nullptr);
    EXPECT_EQ(g_kbxPlugIn, nullptr);
    EXPECT_EQ(g_kbxAlgorithm, nullptr);
    EXPECT_EQ(g_kbxEventManager, nullptr);
    first.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    RunToEnd(first);
    // The count of 2 includes the run made while the second instance was alive.
    EXPECT_EQ(first.PlugIn().GetAnalysesFinished(), 2);
    ASSERT_EQ(first.session->RunPass(Kind::e_render), 0);
    EXPECT_EQ(first.session->Passes().back().frames, 4000);

    // And the other way round.
    DrumTool third = Make();
    third.session->SetTrack(FlatTrack(2000, 0.1f));
    ASSERT_EQ(third.session->Select(0, 2000), 0);
    first = DrumTool{};
    // The older instance goes, but the pointer belongs to the third. A closing instance may clear
    // it only when it points to itself.
    EXPECT_EQ(g_connector, static_cast<IConnectorHack*>(third.process));
    third.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    RunToEnd(third);
    EXPECT_EQ(third.PlugIn().GetAnalysesFinished(), 1);
}

TEST_F(DrumProcess, MidiExportWritesNothingWithoutTriggersUnlessAnEmptyFileIsAsked)
{
    kbxtest::ScratchFolder folder;
    DrumTool tool = Make();
    const std::string path = folder.Path("out.mid");
    // With no triggers the second argument decides: false refuses and leaves no file, true writes
    // a file without notes.
    EXPECT_FALSE(tool.process->ExportMidiFile(path, false, 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(tool.process->ExportMidiFile(path, true, 0));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // The header, then a track of only its end: 00 FF 2F 00.
    const std::vector<uint8_t> expected = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x7F, 0xFF, 'M', 'T', 'r', 'k',
                                           0,   0,   0,   4,   0, 0xFF, 0x2F, 0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(DrumProcess, AppendNameSuffixStaysInsideTheHostsBuffer)
{
    DrumTool tool = Make();
    // The name with its suffix has 8 characters and needs one byte more, so 9 is just enough and 8
    // is not. A suffix that doesn't fit is left off whole, never cut, and the call still returns
    // 0.
    const struct {
        int32_t capacity;
        const char* after;
    } cases[] = {{32, "Kick HPX"}, {9, "Kick HPX"}, {8, "Kick"}, {5, "Kick"}};
    for (const auto& row : cases) {
        std::string name = "Kick";
        ASSERT_NO_THROW(EXPECT_EQ(tool.session->AppendNameSuffix(name, row.capacity), 0));
        EXPECT_EQ(name, row.after) << row.capacity;
    }
}

TEST_F(DrumProcess, DroppedFilesGoToTheSampleSetUnderThePointer)
{
    kbxtest::ScratchFolder folder;
    const std::string file = folder.Path("snare.wav");
    std::ofstream(file) << "x";
    DrumTool tool = Make();
    int32_t accepted = 0;
    // The pointer over set 2 of the Samples page.
    tool.Window().OnControlUpdated(e_kbxPage, 1.0f, CKBXUI::e_samplesPage);
    tool.Window().SetActiveLayer(2);
    EXPECT_EQ(tool.session->DropFiles({file}, true, &accepted), 0);
    EXPECT_EQ(accepted, 1);
    ASSERT_EQ(tool.PlugIn().GetImports().size(), 1u);
    EXPECT_EQ(tool.PlugIn().GetImports()[0].set, 2);
    // Paths arrive in canonical form, so the expected one is made canonical too; a scratch folder
    // reached through a symbolic link would otherwise not compare equal.
    EXPECT_EQ(tool.PlugIn().GetImports()[0].paths, std::vector<std::string>{std::filesystem::canonical(file).string()});
    EXPECT_FALSE(tool.Window().AreLayersEnabled());

    EXPECT_EQ(tool.session->DropFiles({folder.Path("missing.wav")}, true, &accepted), CKBXAudioSuite::c_fileNotFound);
    // accepted still held 1 from the first drop, so the 0 shows that it is reset on failure as
    // well.
    EXPECT_EQ(accepted, 0);
    // Having no set under the pointer is not an error: the drop returns 0 and the list of imports
    // stays at one.
    tool.Window().SetActiveLayer(-1);
    EXPECT_EQ(tool.session->DropFiles({file}, true, &accepted), 0);
    EXPECT_EQ(tool.PlugIn().GetImports().size(), 1u) << "nothing taken, nothing imported";
}

TEST_F(DrumProcess, BusyWhileTheWindowWantsAnotherPointer)
{
    DrumTool tool = Make();
    int32_t code = -1;
    // The return value reports on the query itself and is 0 both times; the busy state comes back
    // in code.
    ASSERT_EQ(tool.session->QueryBusy(&code), 0);
    EXPECT_EQ(code, 0);
    tool.Window().SetCursor(4, std::nanf(""), std::nanf(""));
    ASSERT_EQ(tool.session->QueryBusy(&code), 0);
    EXPECT_EQ(code, CKBXAudioSuite::c_busy);
}

TEST_F(DrumProcess, SessionFolderAndRecheckInterval)
{
    DrumTool tool = Make();
    ASSERT_EQ(tool.session->SetSessionFolder("/sessions/one/"), 0);
    EXPECT_STREQ(tool.process->GetSessionFolder(), "/sessions/one/");
    EXPECT_EQ(tool.process->GetRecheckInterval(), 512);
    // -1 can't be mistaken for a sample position, as 0 could.
    EXPECT_EQ(tool.process->GetPlayPosition(), -1) << "no DirectMIDI";
    EXPECT_EQ(tool.process->GetDirectMidi().GetCount(), 0);
}

} // namespace

namespace {

class DrumProcessWithDirectMidi : public DrumProcess {
protected:
    void Configure() override { offline.directMidi.offered = true; }
};

TEST_F(DrumProcessWithDirectMidi, RegistersTheHighestVersionTheHostTakesAndLetsGo)
{
    // The version is set before Make, since the registration is already there when Make returns. 0
    // is a host that takes no version: nothing is registered, and the instance is made all the
    // same.
    for (const int32_t highest : {7, 5, 0}) {
        offline.directMidi.highestVersion = highest;
        DrumTool tool = Make();
        EXPECT_EQ(tool.process->GetDirectMidi().GetCount(), highest) << highest;
        EXPECT_EQ(offline.registrations.size(), highest > 0 ? 1u : 0u);
        // The instance is still alive here, so the registration has to end with this call and not
        // wait for the destructor.
        tool.process->ReleaseResources();
        EXPECT_TRUE(offline.registrations.empty());
        EXPECT_EQ(tool.process->GetPlayPosition(), -1) << "released: no transport";
    }
}

TEST_F(DrumProcessWithDirectMidi, PlayPositionFromTheTransport)
{
    DrumTool tool = Make();
    EXPECT_EQ(tool.process->GetPlayPosition(), -1) << "standing";
    offline.directMidi.playing = true;
    offline.directMidi.currentSample = 123456;
    EXPECT_EQ(tool.process->GetPlayPosition(), 123456);
    // While the transport runs the host's selection answers are not asked.
    tool.session->SetTrack(FlatTrack(1000, 0.1f));
    ASSERT_EQ(tool.session->Select(100, 900, 50, 50), 0);
    tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    int64_t a = -1;
    // In the analysis state the same selection gives 100 when no transport is running; while it
    // plays, the answer is 0 even though an analysis has been started.
    tool.process->GetSelection("test", &a, nullptr, nullptr);
    EXPECT_EQ(a, 0);
    // DirectMIDI that is offered but gives no interface is an error, so the call throws where a
    // standing transport gives -1. The catch is there to check the error's code, which
    // EXPECT_THROW would not do.
    offline.directMidi.givesInterface = false;
    try {
        tool.process->GetPlayPosition();
        ADD_FAILURE() << "no interface";
    } catch (const CDAEError& error) {
        EXPECT_EQ(error.Code(), CKBXAudioSuite::c_noDirectMidiInterface);
    }
}

TEST_F(DrumProcessWithDirectMidi, MidiExportPlacesIncludedTriggersAtTheHostsTicks)
{
    kbxtest::ScratchFolder folder;
    DrumTool tool = Make();
    CKbxEventManager& triggers = tool.PlugIn().GetEventManager();
    ASSERT_TRUE(triggers.AddEvent(48000, 0.5f));
    ASSERT_TRUE(triggers.AddEvent(96000, 0.5f));
    // Read back for the velocity AddEvent stored for 0.5; the file holds that value shifted right
    // by 8 bits.
    std::vector<SKbxEvent> included = triggers.GetEventsInRange(ZebDataBounds{0, 200000});
    ASSERT_EQ(included.size(), 2u);
    const std::string path = folder.Path("ticks.mid");
    // One second at 48 kHz is 1920 host ticks at 960 per quarter: two
    // quarters, so 2 x 32767 ticks of the file.
    ASSERT_TRUE(tool.process->ExportMidiFile(path, false, 0));
    const std::vector<uint8_t> bytes = kbxtest::ReadBytes(path);
    ASSERT_GT(bytes.size(), 26u);
    // The first event: delta 65534 (83 FF 7E), note-on of note 36.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 28),
              (std::vector<uint8_t>{0x83, 0xFF, 0x7E, 0x90, 36, uint8_t(included[0].velocity >> 8)}));
    offline.directMidi.givesInterface = false;
    // The host's tick positions come through this interface, so an export that has triggers to
    // place can't go on without it.
    EXPECT_THROW(tool.process->ExportMidiFile(path, false, 0), CDAEError);
}

} // namespace
