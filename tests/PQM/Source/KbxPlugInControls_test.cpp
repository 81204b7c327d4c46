// The drum tool's plug-in object in its shell, with a render engine and
// sample sets that record what they are told: the playback controls'
// handlers, the idle re-analysis in slices of the shell's clock, the gate's
// settling time, and the progress of a conversion.
#include "PQM/Source/Detector/CHpxAlgorithm.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/IKbxEngineControls.h"
#include "PQM/Source/Engine/IKbxSampleSets.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/IQPlugInAdapterInterface.h"
#include "Common/XPlatform/XTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The adapter as the plug-in object reaches it: messages to the window
// (name and its first entry) and values posted as user edits, in order.
class CRecordingAdapter : public IQPlugInAdapterInterface {
public:
    void PostControlValue(int32_t i_index, double i_value) override { posted.emplace_back(i_index, i_value); }
    void PostControlStep(int32_t i_index, int32_t i_step) override { posted.emplace_back(i_index, double(i_step)); }
    void PushControl(int32_t i_index) override { pushed.push_back(i_index); }
    void PushBypassControl() override {}
    void RegisterPersistentLong(int32_t, int32_t, const std::string&) override {}
    void RegisterPersistentDouble(int32_t, int32_t, const std::string&) override {}
    void YieldToHost() override { ++yields; }
    // Flattens a message into one line of text, so a test can compare a whole exchange as a list
    // of strings. The entries follow the order of the key list here, not their order in the
    // message, and a key that is absent adds nothing: a blend of 1 gives "SamplePlayMode blend=1".
    void SendMessageToUI(const IEpMessage& i_message) override
    {
        EpMessage<4096> message(i_message);
        std::string text = message.GetString("\x07\x06\x02");
        for (const char* key : {"view", "polarity", "blend", "progress"}) {
            if (!message.Find(key))
                continue;
            // The type found decides which getter may read the entry. Anything that is neither 's'
            // nor 'i' is read as unsigned, so an entry of a new type needs its own branch here.
            const uint8_t type = message.GetFoundType();
            text += std::string(" ") + key + "=" +
                    (type == 's'   ? message.GetFoundString()
                     : type == 'i' ? std::to_string(message.GetFoundInt32())
                                   : std::to_string(message.GetFoundUInt32()));
        }
        messages.push_back(text);
    }
    std::vector<std::string> messages;
    std::vector<std::pair<int32_t, double>> posted;
    std::vector<int32_t> pushed;
    int32_t yields = 0;
};

// A detector with the render engine's side; each idle slice step takes
// 10 ms of the shell's clock.
class CEngineDetector : public CHpxAlgorithm, public IKbxEngineControls {
public:
    explicit CEngineDetector(CXManualClock& io_clock) : m_clock(io_clock) {}
    void SetChoke(bool i_choke) override { choke = i_choke; }
    void SetWetDry(double i_wet) override { wet = i_wet; }
    void SetPadGainDb(double i_gainDb) override { padDb = i_gainDb; }
    void SetPolarityInvert(bool i_invert) override { invert = i_invert; }
    void ClearCapture() override { ++clears; }
    bool IsIdleAnalysing() const override { return stepsLeft > 0; }
    // Moves the clock by 10 ms, given in microseconds, and returns true just on the step that
    // brings stepsLeft to 0. From then on IsIdleAnalysing() is false, so a caller that checks it
    // first makes no further step.
    bool IdleAnalysisStep() override
    {
        m_clock.Advance(10 * 1000);
        ++steps;
        return --stepsLeft == 0;
    }
    // A fixed percentage; the idle test expects it on the progress control as 0.42.
    int32_t GetIdleProgress() const override { return 42; }

    // Empty until the setter is called. An empty optional equals no value, so a handler that never
    // reaches the engine fails the comparison instead of matching a default such as false or 0.0.
    std::optional<bool> choke, invert;
    std::optional<double> wet, padDb;
    int32_t clears = 0;
    int32_t stepsLeft = 0;
    int32_t steps = 0;

private:
    CXManualClock& m_clock;
};

class CRecordingSets : public IKbxSampleSets {
public:
    void SetLayerPosition(float i_position) override { layer = i_position; }
    void SetPlaybackMode(int32_t i_mode) override { mode = i_mode; }
    void SetLayerBlending(int32_t i_blending) override { blending = i_blending; }
    void SetIntervalSpacing(float i_spacing) override { spacing = i_spacing; }
    void RefreshSet(int32_t i_set) override { refreshed = i_set; }
    std::vector<SKbxLoadedSample> ListLoadedSamples() override { return {}; }
    // The positions arrive as float and are kept as double. The tests compare them exactly, which
    // works because 0.75 and 1.0 have exact float forms; a value such as 0.3 would not compare
    // equal.
    std::optional<double> layer, spacing;
    std::optional<int32_t> mode, blending, refreshed;
};

// One plug-in object wired to its fakes. Members are built in the order declared and destroyed in
// reverse, so the clock exists before the detector and the shell that refer to it, and the shell
// goes first while the adapter, sets and detector are still alive. Keep that order when adding
// members.
struct SInstance {
    SInstance() : detector(clock), plugIn(new CKBX), shell(plugIn, clock)
    {
        // The start must not be 0: the gate test reads a last change of 0 as nothing pending, so a
        // change stamped at time 0 could not be told from none.
        clock.Set(1000 * 1000);  // the shell reads 1000 ms
        detector.Initialize(2, 2, 44100, false);
        plugIn->SetSampleSets(&sets);
        shell.Initialize(2, 2, &adapter, &detector);
        // Only the messages are cleared. Values posted and controls pushed during Initialize stay
        // recorded, so a test that compares those lists in full has to allow for them or clear
        // them itself.
        adapter.messages.clear();
    }
    CXManualClock clock;
    CEngineDetector detector;
    CRecordingSets sets;
    CRecordingAdapter adapter;
    CKBX* plugIn;
    CQPlugInShell shell;
};

TEST(KbxPlugInControls, DiscreteHandlersReachTheEngineAndTheSampleSets)
{
    SInstance instance;
    // The test hands the detector to the shell as the algorithm and never to the plug-in object as
    // engine controls. The later engine checks rest on this link, hence the assertion.
    ASSERT_EQ(instance.plugIn->GetEngineControls(), &instance.detector) << "found on the algorithm";
    CKBX& plugIn = *instance.plugIn;
    CEngineDetector& engine = instance.detector;
    CRecordingSets& sets = instance.sets;
    // Each row is one step change and the exact messages it sends, in order. An empty list means
    // that the window must hear nothing.
    const struct {
        int32_t index;
        int32_t step;
        std::vector<std::string> messages;
    } rows[] = {
        {e_kbxPad, 2, {}},
        {e_kbxVoicing, 0, {"SampleControlChanged"}},
        {e_kbxPlaybackMode, 0, {"SampleControlChanged"}},
        {e_kbxLayerBlending, 1, {"SamplePlayMode blend=1", "SampleControlChanged"}},
        {e_kbxIntervalSpacing, 1, {"Draw view=interval", "SampleControlChanged"}},
        {e_kbxPlaySample, 0, {"PlaySample"}},
        {e_kbxPhaseInvert, 1, {}},
        {e_kbxMidiAlignment, 1, {}},
        {e_kbxMidiNote, 40, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        instance.adapter.messages.clear();
        plugIn.OnControlChanged(row.index, nullptr, row.step);
        EXPECT_EQ(instance.adapter.messages, row.messages);
    }
    // Read after the whole loop, so these are the last values the setters received. A later row
    // that touched the wrong setter would show up here too. Pad step 2 stands for -6 dB.
    EXPECT_EQ(engine.padDb, -6.0);
    EXPECT_EQ(engine.choke, true) << "CHOKE is step 0";
    EXPECT_EQ(sets.mode, 0);
    EXPECT_EQ(sets.blending, 1);
    EXPECT_EQ(sets.spacing, 1.0);
    EXPECT_EQ(engine.invert, true);
    EXPECT_EQ(plugIn.GetMidiAlignment(), 1u);
    EXPECT_EQ(plugIn.GetMidiNote(), 40);
    // Step 7 lies outside the three pad steps and falls back to 0 dB.
    for (const auto& [step, db] : {std::pair{0, 0.0}, std::pair{1, -3.0}, std::pair{7, 0.0}}) {
        plugIn.OnControlChanged(e_kbxPad, nullptr, step);
        EXPECT_EQ(engine.padDb, db) << step;
    }
    plugIn.OnControlChanged(e_kbxVoicing, nullptr, 1);
    EXPECT_EQ(engine.choke, false);

    // Continuous: the layer position runs the other way round; wet / dry as
    // it is.
    instance.adapter.messages.clear();
    plugIn.OnControlValueChanged(e_kbxLayer, nullptr, 0.25);
    plugIn.OnControlValueChanged(e_kbxWetDry, nullptr, 0.3);
    // 1 - 0.25 = 0.75. The two changes together send one message.
    EXPECT_EQ(sets.layer, 0.75);
    EXPECT_EQ(engine.wet, 0.3);
    EXPECT_EQ(instance.adapter.messages, (std::vector<std::string>{"Draw view=crossfade"}));
}

// Once attached, every control's value goes to the plug-in object (the
// stored ones after a restore), not only the detection settings.
TEST(KbxPlugInControls, AttachingDeliversEveryControl)
{
    SInstance instance;
    ASSERT_EQ(instance.shell.GetNumControls(), e_kbxControlCount);
    instance.shell.FlushPending();
    std::vector<int32_t> all;
    for (int32_t index = 0; index < e_kbxControlCount; ++index)
        all.push_back(index);
    // Equality demands each index exactly once and in ascending order, counting pushes made during
    // Initialize as well as those from FlushPending.
    EXPECT_EQ(instance.adapter.pushed, all);
}

TEST(KbxPlugInControls, MinDetectionLengthInSamplesAtTheRate)
{
    SInstance instance;
    instance.plugIn->OnControlValueChanged(e_kbxMinDetectionLength, nullptr, 0.016);
    // 0.016 s at 44100 Hz is 705.6 samples; the fraction is dropped, not rounded.
    EXPECT_EQ(instance.plugIn->GetEventManager().GetMinLength(), 705);
}

// Each idle tick runs slices until 35 ms have passed on the shell's clock,
// then reports the progress through the progress control; the last slice
// closes with the three notifications.
TEST(KbxPlugInControls, IdleReanalysisRunsInSlicesOfTheShellsClock)
{
    SInstance instance;
    instance.detector.stepsLeft = 10;
    instance.shell.Idle();
    EXPECT_EQ(instance.detector.steps, 4) << "10, 20, 30 ms stay within 35; the fourth ends the slice";
    ASSERT_FALSE(instance.adapter.posted.empty());
    // The engine's 42 percent becomes 0.42 on the control's scale of 0 to 1.
    EXPECT_EQ(instance.adapter.posted.back(), (std::pair<int32_t, double>{e_kbxProgressBar, 0.42}));
    EXPECT_TRUE(instance.adapter.messages.empty());
    instance.shell.Idle();
    EXPECT_EQ(instance.detector.steps, 8);
    instance.shell.Idle();
    // Two steps were left, so this tick ends after 20 ms because the analysis is finished, not
    // because its time is up.
    EXPECT_EQ(instance.detector.steps, 10);
    // The list has not been cleared since the instance was made, so it also shows that the closing
    // messages were sent once.
    EXPECT_EQ(instance.adapter.messages,
              (std::vector<std::string>{"IdleAnalysisFinished", "ProcessingFinished", "DetectedPolarity polarity=?"}));
    instance.shell.Idle();
    EXPECT_EQ(instance.detector.steps, 10) << "nothing left to analyse";
}

// A gate change is taken up 500 ms after the last effective one.
TEST(KbxPlugInControls, GateChangesSettleBeforeTheReanalysis)
{
    SInstance instance;
    CKBX& plugIn = *instance.plugIn;
    plugIn.OnControlValueChanged(e_kbxGate, nullptr, 1.0);
    // The second change restarts the wait. Counted from the first, at 1000 ms, the wait would be
    // over at 1500, and the check at 1700 would find nothing pending.
    instance.clock.Set(1300 * 1000);
    plugIn.OnControlValueChanged(e_kbxGate, nullptr, 2.0);
    EXPECT_EQ(plugIn.GetLastGateChange(), 1300);
    // The wait must be exceeded: 1800 - 1300 is exactly 500 and still pending, 1801 gives 501 and
    // is taken up.
    for (const auto& [ms, pending] : {std::pair{1700, true}, std::pair{1800, true}, std::pair{1801, false}}) {
        instance.clock.Set(int64_t(ms) * 1000);
        instance.shell.Idle();
        EXPECT_EQ(plugIn.GetLastGateChange() != 0, pending) << ms;
    }
}

TEST(KbxPlugInControls, ConversionProgressLetsTheHostRunAndResetsTheBar)
{
    SInstance instance;
    // The constructor clears only messages, and the comparison below needs the full list of posted
    // values.
    instance.adapter.posted.clear();
    instance.plugIn->SendProgress(40);
    instance.plugIn->SendProgress(100);
    EXPECT_EQ(instance.adapter.messages, (std::vector<std::string>{"SRC progress=40", "SRC progress=100"}));
    EXPECT_EQ(instance.adapter.yields, 2);
    // 100 posts 1.0 and then 0.0 at once, so the bar does not stay full after the conversion. 40
    // posts only its own value.
    EXPECT_EQ(instance.adapter.posted,
              (std::vector<std::pair<int32_t, double>>{{e_kbxProgressBar, 0.4}, {e_kbxProgressBar, 1.0},
                                                       {e_kbxProgressBar, 0.0}}));
}

TEST(KbxPlugInControls, ResetAndForgetRequests)
{
    SInstance instance;
    CKbxEventManager& events = instance.plugIn->GetEventManager();
    // Asserted so that the count of 0 after the reset means the event was removed, not that it was
    // never added.
    ASSERT_TRUE(events.AddEvent(1000, 0.5f));
    EpMessage<4096> reset;
    reset.SetName("Reset");
    instance.plugIn->HandleMessage(reset);
    // Checked before the second request is sent, so the one clear belongs to Reset.
    EXPECT_EQ(instance.detector.clears, 1);
    EXPECT_EQ(events.GetCount(CKbxEventManager::e_mainList), 0);
    EpMessage<4096> forget;
    forget.SetName("Forget");
    instance.plugIn->HandleMessage(forget);
    // The messages of both requests in one list, since nothing is cleared in between.
    EXPECT_EQ(instance.adapter.messages,
              (std::vector<std::string>{"Draw view=timeline", "Draw view=sliders", "Draw view=timeline",
                                        "Draw view=sliders", "Draw view=learn"}));
}

} // namespace
