// The drum tool's plug-in object at the close of an analysis or a learning
// run: the detector's records into the trigger list, the detection controls
// turned into the list's settings, and the window told.
#include "PQM/Source/Detector/CHpxAlgorithm.h"
#include "PQM/Source/CKBX.h"
#include "Support/KbxAnalysisRun.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/IQPlugInAdapterInterface.h"
#include "Common/XPlatform/XTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace kbxtest;
using drumtrack::EDrum;

// The process adapter as far as the plug-in object's messages go: with a
// window connected, every message reaches it; the names are logged.
class CWindowLog : public IQPlugInAdapterInterface {
public:
    void PostControlValue(int32_t, double) override {}
    void PostControlStep(int32_t, int32_t) override {}
    void PushControl(int32_t) override {}
    void PushBypassControl() override {}
    void RegisterPersistentLong(int32_t, int32_t, const std::string&) override {}
    void RegisterPersistentDouble(int32_t, int32_t, const std::string&) override {}
    void YieldToHost() override {}
    void SendMessageToUI(const IEpMessage& i_message) override
    {
        if (!m_connected)
            return;
        EpMessage<4096> message(i_message);
        std::string text = message.GetString("\x07\x06\x02");
        for (const char* key : {"view", "polarity"})
            if (message.Find(key))
                text += std::string(" ") + key + "=" + message.GetFoundString();
        m_messages.push_back(text);
    }
    bool m_connected = true;
    std::vector<std::string> m_messages;
};

// A plug-in object in its shell, with its detector, as the process builds
// them.
struct SInstance {
    explicit SInstance(int32_t i_rate = 44100)
        : plugIn(new CKBX), shell(plugIn, clock)
    {
        detector.Initialize(2, 2, i_rate, false);
        shell.Initialize(2, 2, &window, &detector);
        clock.Set(1000 * 1000);  // microseconds: the shell reads 1000 ms
    }
    std::vector<std::string> Finish(const drumtrack::STrack& i_track)
    {
        RunAnalysis(detector, host, i_track, 0, i_track.Frames(), 1024);
        window.m_messages.clear();
        plugIn->OnAnalysisFinished();
        return window.m_messages;
    }
    CXManualClock clock;
    CHpxAlgorithm detector;
    CHostSelection host;
    CWindowLog window;
    CKBX* plugIn;
    CQPlugInShell shell;
};

drumtrack::STrack Hits(std::vector<drumtrack::SHit> i_hits, int64_t i_frames = 88200, double i_noiseDb = -60.0)
{
    return drumtrack::RenderHits(44100, i_frames, i_hits, i_noiseDb, 21);
}

TEST(CKBX, AnalysisClosesIntoTheListAndTellsTheWindow)
{
    SInstance instance;
    ASSERT_EQ(instance.plugIn->GetDetector(), &instance.detector);
    const drumtrack::STrack track = Hits({{EDrum::e_snare, 10000, 0.0}, {EDrum::e_snare, 40000, -10.0}});
    EXPECT_EQ(instance.Finish(track),
              (std::vector<std::string>{"ProcessingFinished", "NormalizeZoom", "DetectedPolarity polarity=+"}));
    CKbxEventManager& events = instance.plugIn->GetEventManager();
    ASSERT_EQ(events.GetCount(CKbxEventManager::e_mainList), 2);
    EXPECT_TRUE(instance.detector.GetNewTriggers().empty()) << "the records were moved, not copied";
    EXPECT_NEAR(double(events.GetEvent(0).position), 10000.0, 20.0);
    EXPECT_GT(events.GetEvent(0).velocity, events.GetEvent(1).velocity);

    // An inverted track votes the other way; no window, no messages.
    drumtrack::STrack inverted = track;
    for (float& v : inverted.m_left)
        v = -v;
    for (float& v : inverted.m_right)
        v = -v;
    EXPECT_EQ(instance.Finish(inverted).back(), "DetectedPolarity polarity=-");
    instance.window.m_connected = false;
    EXPECT_TRUE(instance.Finish(track).empty());
}

// A gated run hands both passes' records over; the list keeps the gated
// ones and lets the live ones only widen its ranges.
TEST(CKBX, GatedRunKeepsTheGatedRecords)
{
    SInstance instance;
    instance.plugIn->OnControlValueChanged(CKBX::e_gate, nullptr, 1.0);
    EXPECT_EQ(instance.plugIn->GetLastGateChange(), 1000);
    const drumtrack::STrack track = Hits({{EDrum::e_snare, 10000, 0.0}, {EDrum::e_snare, 40000, -6.0}});
    instance.Finish(track);
    CKbxEventManager& events = instance.plugIn->GetEventManager();
    ASSERT_EQ(events.GetCount(CKbxEventManager::e_mainList), 2);
    for (int32_t k = 0; k < 2; ++k)
        EXPECT_EQ(events.GetEvent(k).flags & SKbxEvent::e_referenceOnly, 0u);
}

TEST(CKBX, GateControl)
{
    SInstance instance;
    struct SCase {
        double value;
        double threshold;
        bool changes;
    };
    int64_t now = 1000;
    for (const SCase& c : {SCase{1.0, 0.0891, true}, SCase{1.0, 0.0891, false}, SCase{-3.0, 0.0, true},
                           SCase{12.0, std::pow(10.0, 168.0 / 20.0), true}}) {
        now += 100;
        instance.clock.Set(now * 1000);
        const int64_t before = instance.plugIn->GetLastGateChange();
        instance.plugIn->OnControlValueChanged(CKBX::e_gate, nullptr, c.value);
        EXPECT_NEAR(instance.detector.GetGateSetting(), c.threshold, c.threshold * 0.001) << c.value;
        EXPECT_EQ(instance.plugIn->GetLastGateChange(), c.changes ? now : before) << c.value;
    }
}

// The threshold controls run from strict to open: each threshold lies at
// min + (max - min)(1 - control) of its feature's range.
TEST(CKBX, ThresholdControls)
{
    SInstance instance;
    const drumtrack::STrack track =
        Hits({{EDrum::e_snare, 10000, 0.0}, {EDrum::e_snare, 40000, -12.0}, {EDrum::e_kick, 70000, -6.0}}, 100000);
    instance.Finish(track);
    CKbxEventManager& events = instance.plugIn->GetEventManager();
    const CKbxEventManager::SRanges r = events.GetRanges();
    instance.plugIn->OnControlValueChanged(CKBX::e_sensitivity, nullptr, 0.3);
    instance.plugIn->OnControlValueChanged(CKBX::e_loudness, nullptr, 0.8);
    EXPECT_NEAR(events.GetOnsetThreshold(), r.m_onsetMin + (r.m_onsetMax - r.m_onsetMin) * 0.7, 1e-5);
    EXPECT_NEAR(events.GetLoudnessThreshold(), r.m_loudnessMin + (r.m_loudnessMax - r.m_loudnessMin) * 0.2, 1e-5);
    EXPECT_TRUE(std::isnan(events.GetSimilarityThreshold())) << "nothing learnt";

    // Loudness nearly strict: only the loudest record stays in.
    instance.window.m_messages.clear();
    instance.plugIn->OnControlValueChanged(CKBX::e_loudness, nullptr, 0.05);
    EXPECT_EQ(instance.window.m_messages, (std::vector<std::string>{"Draw view=timeline", "Draw view=sliders"}));
    EXPECT_EQ(events.CountIncludedInRange({0, 100000}), 1);
}

// 'dlen' is seconds at the detector's rate. Two hits 50 ms apart both count
// at the default 16 ms; at 100 ms the weaker is too close.
TEST(CKBX, MinimumSeparationFromTheDetectionLength)
{
    for (auto [rate, samples] : {std::pair{44100, 705}, {96000, 1536}}) {
        SInstance instance(rate);
        instance.plugIn->OnControlValueChanged(CKBX::e_minLength, nullptr, 0.016);
        EXPECT_EQ(instance.plugIn->GetEventManager().GetMinLength(), samples) << rate;
    }
    SInstance instance;
    instance.plugIn->OnControlValueChanged(CKBX::e_minLength, nullptr, 0.016);
    instance.Finish(Hits({{EDrum::e_hat, 10000, 0.0}, {EDrum::e_hat, 12205, -6.0}}));
    CKbxEventManager& events = instance.plugIn->GetEventManager();
    ASSERT_EQ(events.GetCount(CKbxEventManager::e_mainList), 2);
    EXPECT_EQ(events.CountIncludedInRange({0, 88200}), 2);
    instance.plugIn->OnControlValueChanged(CKBX::e_minLength, nullptr, 0.1);
    EXPECT_EQ(events.CountIncludedInRange({0, 88200}), 1);
    EXPECT_TRUE(events.GetEvent(0).IsIncluded()) << "the stronger onset stays";
}

// The learning run's close: the list learns whether the detector holds a
// pattern, and the learn panel is redrawn.
TEST(CKBX, LearningClose)
{
    SInstance instance;
    // Digital silence around the hit, so the second selection holds none.
    const drumtrack::STrack track = Hits({{EDrum::e_snare, 10000, 0.0}}, 88200, -INFINITY);
    instance.detector.ForgetPattern();
    RunAnalysis(instance.detector, instance.host, track, 5000, 30000, 1024, true);
    instance.window.m_messages.clear();
    instance.plugIn->OnLearnFinished();
    EXPECT_TRUE(instance.plugIn->GetEventManager().IsLearned());
    EXPECT_EQ(instance.window.m_messages, (std::vector<std::string>{"Draw view=learn"}));

    instance.detector.ForgetPattern();
    RunAnalysis(instance.detector, instance.host, track, 40000, 60000, 1024, true);
    instance.plugIn->OnLearnFinished();
    EXPECT_FALSE(instance.plugIn->GetEventManager().IsLearned());
}

} // namespace
