/*
 * Checks how the adapter builds, connects and destroys a plug-in object, an algorithm and a UI,
 * and how it carries values between them and the host. The recording objects write to one shared
 * log of strings, so a test can compare the exact order of calls across them. A typical test
 * constructs a process, sets it up from an effect type, initialises it and clears the log before
 * the step it examines. Framework indices start at 0 and host numbers at 1, and the master bypass
 * takes the number after the last product control.
 */
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_OnOff.h"
#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterAS.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeAS.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CProcessGroup.h"
#include "Quanbury/TestProduct/CTestProductPlugIn.h"
#include "Quanbury/TestProduct/CTestProductProcess.h"
#include "tests/Common/QPlugIn/PlugInRecorder.h"

#include <gtest/gtest.h>

#include <memory>

using qplugin_test::CRecordingAlgorithm;
using qplugin_test::CRecordingPlugIn;
using qplugin_test::Log;
using zovud::FourCC;

namespace {

class CRecordingUI : public CKelvoyPlugInUI {
public:
    explicit CRecordingUI(Log& io_log) : m_log(io_log) {}
    ~CRecordingUI() override { m_log.push_back("~ui"); }
    void HandleMessage(const IEpMessage&) override { m_log.push_back("ui message"); }
    // A reference, so the log must outlive the UI. The fixture owns the log and each process is a
    // local of a test body, which gives that order.
    Log& m_log;
};

class CRecordingRTAS : public CQProcessAdapterRTAS {
public:
    // The adapter receives ownership of the new algorithm through the third argument, true, and
    // the destruction test sees it deleted.
    explicit CRecordingRTAS(Log& io_log, CRecordingPlugIn* i_plugIn)
        : CQProcessAdapterRTAS(i_plugIn, new CRecordingAlgorithm(io_log), true, new CRecordingUI(io_log))
    {
    }
};

class CRecordingAS : public CQProcessAdapterAS {
public:
    // The same parts on the offline adapter, so that a test can compare what the two adapters pass
    // to the algorithm.
    explicit CRecordingAS(Log& io_log, CRecordingPlugIn* i_plugIn)
        : CQProcessAdapterAS(i_plugIn, new CRecordingAlgorithm(io_log), true, new CRecordingUI(io_log))
    {
    }
};

// A DSP-card style process: the algorithm is a base part of the process.
class CEmbeddedAlgorithmProcess : public CRecordingAlgorithm, public CQProcessAdapter {
public:
    // The algorithm is the first base, so it is constructed before its address goes to the adapter
    // and destroyed after the adapter's part. Passing false stops the adapter from deleting it; a
    // delete on a base part of a living object would destroy it twice.
    explicit CEmbeddedAlgorithmProcess(Log& io_log)
        : CRecordingAlgorithm(io_log),
          CQProcessAdapter(new CRecordingPlugIn(io_log), static_cast<CRecordingAlgorithm*>(this), false,
                           new CRecordingUI(io_log))
    {
    }
};

// The start value is 6.0, not zero, so the first push carries a value that can be told apart from
// an empty one.
QPluginControl_Linear* NewGain(uint32_t i_id)
{
    return new QPluginControl_Linear(i_id, "Gain", -20.0, 20.0, 0.1, 6.0, true, &SIPrefixTable[c_siRowUnit],
                                     &SIPrefixTable[c_siRowUnit]);
}

struct AdapterTest : ::testing::Test {
    Log log;
    CEffectTypeRTAS stereo{FourCC("tstS"), FourCC("tst "), 0};
    QPluginControl_OnOff bypass{FourCC("MBps"), "Master Bypass", 0, true};
    // Filled in by the shell callback, so it stays null until a process made from NewProduct has
    // been initialised.
    QPluginControl_Discrete* hidden = nullptr;

    AdapterTest() { stereo.DefineStemFormats(1, 1, 0); }

    // A product with a continuous and a discrete control, one control it
    // does not publish, a bypass control and two meters; it reports every
    // control, then the discrete one again.
    CRecordingPlugIn* NewProduct()
    {
        auto* plugIn = new CRecordingPlugIn(log);
        plugIn->m_onSetShell = [this](IQPlugInShellInterface& s) {
            s.AddControl(0, NewGain(FourCC("gain")), true);
            s.AddControl(1, new QPluginControl_Discrete(FourCC("mode"), "Mode", 0, 3, 2, true), true);
            hidden = new QPluginControl_Discrete(FourCC("hide"), "Hidden", 0, 1, 0, true);
            s.AddControl(2, hidden, false);
            s.SetBypassControl(&bypass, true);
            s.AddMeter(0, "Out L", 1, 0, 0.0f, 0);
            s.AddMeter(1, "Reduction", 2, 1, -30.0f, 0);
            s.NotifyAll();
            // The second report of the same control is deliberate input: it shows up as a second
            // push and is not merged with the first.
            s.ControlChanged(1);
        };
        return plugIn;
    }

    // Builds the expected log entry from the control's current value, so a small rounding
    // difference from the value that was set cannot break the comparison.
    std::string GainText(CQProcessAdapter& i_process)
    {
        return "value 0=" + std::to_string(i_process.GetPlugInShell()->GetContinuousControl(0)->GetValue());
    }
};

} // namespace

// Reports made while the shell is being set up wait in a queue until the algorithm has been
// initialised and reset. The log then shows the bypass going to the algorithm ("flag") and the
// plug-in object ("bypass"), followed by the queued controls in reporting order, with control 1
// appearing twice.
TEST_F(AdapterTest, InitialisationRunsShellAlgorithmThenThePendingPushesInOrder)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 48000);
    // A master bypass known before initialisation is pushed first.
    process.CEffectProcess::SetMasterBypassControl(4);
    ASSERT_EQ(process.InitializeEffect(), 0);
    EXPECT_EQ(log, (Log{"SetAlgorithm", "SetShell", "initialize 2 2 48000 short", "reset", "flag 0", "bypass 0",
                        GainText(process), "step 1=2", "step 2=0", "step 1=2"}));
    EXPECT_TRUE(process.GetPlugInShell()->GetPendingQueue().empty());
    EXPECT_EQ(process.GetPlugInShell()->GetNumChannels(), 2);
    EXPECT_EQ(process.GetPlugInShell()->GetNumInputs(), 2);

    // Connected now: a later report reaches the plug-in object at once.
    log.clear();
    process.GetPlugInShell()->ControlChanged(1);
    // A single entry shows that the report was delivered directly and not queued as well.
    EXPECT_EQ(log, Log{"step 1=2"});
}

TEST_F(AdapterTest, VisibleControlsAndMetersAreAnnouncedHiddenOnesAreNot)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    // The list of announced ids leaves out the hidden control, while the host's count of 3
    // includes it.
    EXPECT_EQ(process.GetControlIDs(), (std::vector<uint32_t>{FourCC("gain"), FourCC("mode")}));
    EXPECT_EQ(process.GetNumHiddenControls(), 1);
    int16_t count = 0;
    process.GetNumControls(&count);
    EXPECT_EQ(count, 3);

    ASSERT_EQ(process.GetNumMeters(), 2);
    EXPECT_EQ(process.GetMeterDescription(0).m_name, "Out L");
    EXPECT_EQ(process.GetMeterDescription(1).m_kind, 2);
    EXPECT_EQ(process.GetMeterDescription(1).m_flag, 1);
    EXPECT_EQ(process.GetMeterRange(0), 0.0);
    // The meter was declared with -30 and the host is given the size of the range without its
    // sign.
    EXPECT_EQ(process.GetMeterRange(1), 30.0);

    // The master bypass adds one host control, answered by the bypass.
    EXPECT_TRUE(process.SetMasterBypassControl(4));
    process.GetNumControls(&count);
    EXPECT_EQ(count, 4);
    uint32_t id = 0;
    process.GetControlID(4, &id);
    EXPECT_EQ(id, FourCC("MBps"));
    process.GetControlID(1, &id);
    EXPECT_EQ(id, FourCC("gain"));
    // Valid host numbers now run from 1 to 4, so both 5 and 0 fall outside and answer with the
    // neutral id.
    process.GetControlID(5, &id);
    EXPECT_EQ(id, FourCC("NONE"));
    process.GetControlID(0, &id);
    EXPECT_EQ(id, FourCC("NONE"));
    EXPECT_TRUE(process.IsControlIDRegistered(FourCC("MBps")));
}

TEST_F(AdapterTest, SetControlVisibleAnnouncesAndWithdrawsAControl)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    // The pointer is used on the next line, so the test has to stop here if the callback never
    // ran.
    ASSERT_NE(hidden, nullptr);
    process.SetControlVisible(hidden, true);
    EXPECT_FALSE(hidden->IsHidden());
    EXPECT_TRUE(process.IsControlIDRegistered(FourCC("hide")));
    EXPECT_EQ(process.GetNumHiddenControls(), 0);

    QPluginControl* gain = process.GetPlugInShell()->GetControl(0);
    process.SetControlVisible(gain, false);
    EXPECT_TRUE(gain->IsHidden());
    // A newly announced control goes to the end of the list, so "hide" follows "mode" although
    // gain was withdrawn after it was added.
    EXPECT_EQ(process.GetControlIDs(), (std::vector<uint32_t>{FourCC("mode"), FourCC("hide")}));
    EXPECT_EQ(process.GetNumHiddenControls(), 1);
}

TEST_F(AdapterTest, SetControlVisibleWithoutAControlStopsTheProcess)
{
    CRecordingRTAS process(log, NewProduct());
    // The statement runs in a child process, so the test program survives the abort. The process
    // needs no initialisation here, because the null control is refused first.
    EXPECT_DEATH(process.SetControlVisible(nullptr, true), "failed assertion `i_control'");
}

TEST_F(AdapterTest, OnlyTheFirst64MetersReachTheHost)
{
    auto* plugIn = new CRecordingPlugIn(log);
    plugIn->m_onSetShell = [](IQPlugInShellInterface& s) {
        // The meters beyond the limit are dropped without an error. Kind 0x1FF and flag 0x102 do
        // not fit in one byte: the low byte 0xFF reads as -1 when signed, and 0x02 stays 2.
        for (int32_t i = 0; i < 70; ++i)
            s.AddMeter(i, "Meter " + std::to_string(i), 0x1FF, 0x102, -float(i), 0);
    };
    CRecordingRTAS process(log, plugIn);
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    ASSERT_EQ(process.GetNumMeters(), 64);
    EXPECT_EQ(process.GetMeterDescription(63).m_name, "Meter 63");
    // Only the low byte of kind and flag travels, as a signed character.
    EXPECT_EQ(process.GetMeterDescription(5).m_kind, -1);
    EXPECT_EQ(process.GetMeterDescription(5).m_flag, 2);
    EXPECT_EQ(process.GetMeterRange(63), 63.0);
    // Meter 64 was declared by the product but not passed on, so its range is the neutral 0.0
    // rather than 64.
    EXPECT_EQ(process.GetMeterRange(64), 0.0);
}

TEST_F(AdapterTest, PushesMapFrameworkIndicesToHostNumbers)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    log.clear();
    // Index 0 is host control 1; without a master bypass nothing is pushed
    // for the bypass.
    process.PushControl(0);
    process.PushBypassControl();
    // Index 5 and index -3 lie outside the three controls and are ignored without an entry in the
    // log.
    process.PushControl(5);
    process.PushControl(-3);
    EXPECT_EQ(log, Log{GainText(process)});

    process.SetMasterBypassControl(4);
    // Changes the control without a push, so the log entries that follow come from
    // PushBypassControl alone.
    bypass.SetNormalized(bypass.ValueToNormalized(1));
    process.PushBypassControl();
    // The algorithm's flag is set before the plug-in object is told, the same order as during
    // initialisation.
    EXPECT_EQ(log, (Log{GainText(process), "flag 1", "bypass 1"}));

    // A product that handles the bypass itself receives it as a step.
    log.clear();
    process.GetPlugInShell()->DisableBypassHandling();
    // ApplyControlValue takes a host number, so 1 means index 0, the gain; turning off bypass
    // handling does not affect it.
    process.ApplyControlValue(1);
    EXPECT_EQ(log, Log{GainText(process)});
}

TEST_F(AdapterTest, DestructionTakesUIShellPlugInShellThenTheAlgorithm)
{
    {
        CRecordingRTAS process(log, NewProduct());
        process.SetUpFromType(stereo, 44100);
        process.InitializeEffect();
        // Cleared inside the scope, so the log holds just what the destructor writes at the
        // closing brace.
        log.clear();
    }
    // The algorithm goes last, so it still exists while the UI and the plug-in object are being
    // destroyed.
    EXPECT_EQ(log, (Log{"~ui", "~plugin", "~algorithm"}));
}

TEST_F(AdapterTest, AnAlgorithmThatIsPartOfTheProcessIsNotDeletedByTheAdapter)
{
    {
        CEmbeddedAlgorithmProcess process(log);
        process.SetUpFromType(stereo, 44100);
        process.InitializeEffect();
        EXPECT_FALSE(process.OwnsAlgorithm());
        log.clear();
    }
    // Deleted once, by its own destructor, after the adapter's part.
    EXPECT_EQ(log, (Log{"~ui", "~plugin", "~algorithm"}));
}

TEST_F(AdapterTest, AudioSuiteProcessesKeepTheLongMeterHistory)
{
    CEffectTypeAS offline{FourCC("tstA"), FourCC("tst "), 0};
    offline.DefineStemChannels(1, 1);
    CRecordingAS process(log, new CRecordingPlugIn(log));
    process.SetUpFromType(offline, 96000);
    process.InitializeEffect();
    // The entry follows "SetAlgorithm" and "SetShell". Its last word is "long" here, where the
    // RTAS process logs "short".
    EXPECT_EQ(log[2], "initialize 1 1 96000 long");
    EXPECT_EQ(process.GetAlgorithm()->GetHistoryLength(), CMeterCache::c_longHistory);
}

TEST_F(AdapterTest, IdleRunsTheShellsIdleThenTheLibrarysTick)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    log.clear();
    process.CallIdle(42);
    process.CallIdle(43);
    ASSERT_EQ(log.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and ignores the rest of the entry.
    EXPECT_EQ(log[0].rfind("idle ", 0), 0u);
    EXPECT_EQ(process.GetIdleCount(), 2u);
    // The count covers both calls, while the tick holds the value from the last one.
    EXPECT_EQ(process.GetLastIdleTick(), 43u);
    EXPECT_EQ(process.GetEditorStatus(), 0);
}

TEST_F(AdapterTest, SideChainAndMessagesReachTheirObjects)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    log.clear();
    process.SideChainConnected();
    EXPECT_TRUE(process.IsSideChainConnected());
    EXPECT_TRUE(process.GetPlugInShell()->IsSideChainConnected());
    process.SideChainDisconnected();
    EXPECT_FALSE(process.IsSideChainConnected());
    EpMessage<4096> message;
    process.DeliverMessageToPlugIn(message);
    process.GetPlugInShell()->SendMessageToUI(message);
    // One name is registered through the adapter and the other through its shell, and both must
    // end up in the adapter's own maps.
    process.RegisterPersistentLong(3, 0, "mode");
    process.GetPlugInShell()->RegisterPersistentDouble(0, 0, "gain");
    EXPECT_EQ(log, (Log{"side chain 1", "side chain 0", "message", "ui message"}));
    EXPECT_EQ(process.GetPersistentLongs().at(3), "mode");
    EXPECT_EQ(process.GetPersistentDoubles().at(0), "gain");
}

TEST_F(AdapterTest, ValuesPostedByThePlugInObjectComeBackAsPushes)
{
    CRecordingRTAS process(log, NewProduct());
    process.SetUpFromType(stereo, 44100);
    process.InitializeEffect();
    log.clear();
    process.GetPlugInShell()->SetControlValue(0, -4.5);
    // Both steps go through the shell: 7 is cut to the top step 3, and the step for the continuous
    // gain is dropped, which is why the log has two entries and not three.
    process.GetPlugInShell()->SetControlStep(1, 7); // clamped to the range
    process.GetPlugInShell()->SetControlStep(0, 1); // not a discrete control
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(process.GetPlugInShell()->GetControlValue(0), -4.5, 1e-6);
    EXPECT_EQ(log[1], "step 1=3");
}

// The group value is read when a process is created. The first process therefore keeps 96000 after
// the group changes to 44100, and only the second takes the new rate.
TEST(CQProcessAdapterGroup, EachInstanceTakesTheGroupRateItWasBuiltWith)
{
    CProcessGroup group;
    auto* type = new CEffectTypeRTAS(FourCC("zvS1"), FourCC("zvts"), 0);
    type->DefineStemFormats(1, 1, 0);
    type->DefineProcessFactory(&CTestProductRTAS::Create);
    ASSERT_EQ(group.AddType(type), 0);
    group.SetGroupValue(96000);
    CEffectProcess* first = group.CreateProcess(0);
    group.SetGroupValue(44100);
    CEffectProcess* second = group.CreateProcess(0);
    auto* a = dynamic_cast<CQProcessAdapter*>(first);
    auto* b = dynamic_cast<CQProcessAdapter*>(second);
    // The group hands out base class pointers; both must really be adapters before their
    // algorithms can be examined.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetAlgorithm()->GetSampleRate(), 96000);
    EXPECT_EQ(b->GetAlgorithm()->GetSampleRate(), 44100);
    EXPECT_EQ(a->GetGroup(), &group);

    // The test product declared itself and received its first values.
    const auto* plugIn = dynamic_cast<const CTestProductPlugIn*>(a->GetPlugInShell()->GetPlugIn());
    ASSERT_NE(plugIn, nullptr);
    // The product code is the id "ztst" with its last character replaced by '1'.
    EXPECT_EQ(a->GetPlugInShell()->GetProductCode(), (FourCC("ztst") & 0xFFFFFF00u) | uint32_t('1'));
    EXPECT_EQ(a->GetControlIDs(), (std::vector<uint32_t>{FourCC("Gain"), FourCC("Mode")}));
    EXPECT_EQ(a->GetNumMeters(), 2);
    EXPECT_NEAR(plugIn->GetGain(), 0.0, 1e-6);
    EXPECT_EQ(plugIn->GetMode(), 0);
    // The group created the processes, so it also destroys them; the adapter and plug-in pointers
    // taken above must not be used after this.
    EXPECT_EQ(group.DestroyProcess(first), 0);
    EXPECT_EQ(group.DestroyProcess(second), 0);
}
