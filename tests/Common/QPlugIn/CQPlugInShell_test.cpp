/*
 * Tests the shell that stands between a plug-in object and a host adapter by letting recording
 * doubles write each call they get into one shared log and comparing that log in order. Initialize
 * hands the algorithm and the shell to the plug-in object and connects the adapter, but changes
 * reported up to then wait until FlushPending sends them. The shell owns the plug-in object and
 * the controls given to AddControl, including refused ones, while bypass controls and slot entries
 * stay with the caller. Several tests destroy the shell early to read the deletions from the log.
 */
#include "Common/QPlugIn/CQPlugInShell.h"

#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "HostABI/FourCC.h"
#include "PlugInRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using qplugin_test::CRecordingAdapter;
using qplugin_test::CRecordingPlugIn;
using qplugin_test::Log;

namespace {
// A control that writes its id in decimal to the log when it is destroyed, which lets tests count
// deletions. It keeps a reference, so the log has to outlive the control.
class CLoggedStep : public QPluginControl_Discrete {
public:
    CLoggedStep(Log& io_log, uint32_t i_id, int32_t i_default = 0)
        : QPluginControl_Discrete(i_id, "Step", 0, 3, i_default, true), m_log(io_log) {}
    ~CLoggedStep() override { m_log.push_back("~control " + std::to_string(GetID())); }
    Log& m_log;
};

// The result is a raw owning pointer; the tests hand it to AddControl, which takes over its
// deletion.
QPluginControl_Linear* NewGain(uint32_t i_id)
{
    return new QPluginControl_Linear(i_id, "Gain", -20.0, 20.0, 0.1, 6.0, true, &SIPrefixTable[c_siRowUnit],
                                     &SIPrefixTable[c_siRowUnit]);
}

struct CQPlugInShellTest : ::testing::Test {
    // The log is declared first and so destroyed last, because the destructors of the plug-in
    // object and of the logged controls still write to it.
    Log log;
    // The shell deletes this object. The pointer is kept just to set hooks and to query it while
    // the shell lives.
    CRecordingPlugIn* plugIn = new CRecordingPlugIn(log);
    std::unique_ptr<CQPlugInShell> shell = std::make_unique<CQPlugInShell>(plugIn);
    CRecordingAdapter adapter{log};
    qplugin_test::CRecordingAlgorithm algorithm{log};

    // Three controls declared the way a product's SetShell does.
    void DeclareThree(IQPlugInShellInterface& i_shell)
    {
        i_shell.AddControl(0, NewGain(zovud::FourCC("gain")), true);
        i_shell.AddControl(1, new QPluginControl_Discrete(zovud::FourCC("mode"), "Mode", 0, 2, 1, true), true);
        i_shell.AddControl(2, NewGain(zovud::FourCC("trim")), true);
    }
};
} // namespace

TEST_F(CQPlugInShellTest, ChangesBeforeConnectionWaitAndFlushBypassFirstInOrder)
{
    // The hook runs inside Initialize, while the shell is not yet connected, which is why these
    // notifications queue instead of reaching the adapter.
    plugIn->m_onSetShell = [&](IQPlugInShellInterface& s) {
        DeclareThree(s);
        s.NotifyAll();
        s.ControlChanged(2);
    };
    shell->Initialize(2, 2, &adapter, &algorithm);
    EXPECT_TRUE(shell->IsConnected());
    EXPECT_TRUE(shell->IsBypassPending());
    // NotifyAll queues 0, 1, 2 and ControlChanged adds another 2. Repeats are kept, not merged,
    // and the bypass is a separate flag instead of a queue entry.
    EXPECT_EQ(shell->GetPendingQueue(), (std::vector<int32_t>{0, 1, 2, 2}));
    EXPECT_EQ(plugIn->GetAlgorithm(), &algorithm);
    EXPECT_EQ(plugIn->GetShell(), shell.get());
    // Nothing reached the adapter before the flush.
    EXPECT_EQ(log, (Log{"SetAlgorithm", "SetShell"}));

    shell->FlushPending();
    EXPECT_EQ(log, (Log{"SetAlgorithm", "SetShell", "push bypass", "push 0", "push 1", "push 2", "push 2"}));
    EXPECT_TRUE(shell->GetPendingQueue().empty());
    EXPECT_FALSE(shell->IsBypassPending());

    // Connected, changes go out at once and nothing queues.
    log.clear();
    shell->ControlChanged(1);
    shell->NotifyBypass();
    EXPECT_EQ(log, (Log{"push 1", "push bypass"}));
    EXPECT_TRUE(shell->GetPendingQueue().empty());
    // The queue and the bypass flag are both empty by now, so a further flush must send nothing
    // and the log stays at two entries.
    shell->FlushPending();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CQPlugInShellTest, TwoNotifyAllQueueEveryIndexTwice)
{
    plugIn->m_onSetShell = [&](IQPlugInShellInterface& s) {
        DeclareThree(s);
        s.NotifyAll();
        s.NotifyAll();
    };
    shell->Initialize(1, 1, &adapter, &algorithm);
    log.clear();
    shell->FlushPending();
    // The indices come out twice, but the bypass once: a flag set again is still a single pending
    // push.
    EXPECT_EQ(log, (Log{"push bypass", "push 0", "push 1", "push 2", "push 0", "push 1", "push 2"}));
}

TEST_F(CQPlugInShellTest, InitializeRunsOnceAndStoresTheCounts)
{
    // Both counts are 1 until Initialize supplies others.
    EXPECT_EQ(shell->GetNumInputs(), 1);
    EXPECT_EQ(shell->GetNumChannels(), 1);
    shell->Initialize(3, 2, &adapter, &algorithm);
    // The second call passes different counts and null pointers, so if it had any effect, the
    // counts, the adapter or the log would show it.
    shell->Initialize(6, 6, nullptr, nullptr);
    EXPECT_EQ(shell->GetNumInputs(), 3);
    EXPECT_EQ(shell->GetNumChannels(), 2);
    EXPECT_EQ(shell->GetAdapter(), &adapter);
    EXPECT_EQ(log, (Log{"SetAlgorithm", "SetShell"}));
}

TEST_F(CQPlugInShellTest, FlushWithoutConnectionKeepsTheQueue)
{
    shell->ControlChanged(4);
    shell->NotifyBypass();
    // With no adapter to receive them, flushing now would lose the changes, so the queue and the
    // flag must survive for a later connection.
    shell->FlushPending();
    EXPECT_EQ(shell->GetPendingQueue(), std::vector<int32_t>{4});
    EXPECT_TRUE(shell->IsBypassPending());
    EXPECT_TRUE(log.empty());
}

TEST_F(CQPlugInShellTest, IdentityVersionAndDefaults)
{
    EXPECT_STREQ(shell->GetMakerName(), "<null>");
    EXPECT_STREQ(shell->GetProductName(), "<null>");
    EXPECT_EQ(shell->GetProductCode(), uint32_t(zovud::FourCC("null")));
    EXPECT_EQ(shell->GetVersion(), (IQPlugInShellInterface::Version{0, 0, 0}));
    EXPECT_TRUE(shell->IsBypassHandled());

    // The last argument becomes a digit in the fourth character of the code, whatever stood there:
    // 'abc ' with 1 gives 'abc1' and 'wxyz' with 9 gives 'wxy9'.
    shell->SetIdentity("Kelvoy", "Kelvoy Test", zovud::FourCC("abc "), 1);
    EXPECT_EQ(shell->GetProductCode(), uint32_t(zovud::FourCC("abc1")));
    shell->SetIdentity("Kelvoy", "Kelvoy Test", zovud::FourCC("wxyz"), 9);
    EXPECT_EQ(shell->GetProductCode(), uint32_t(zovud::FourCC("wxy9")));
    EXPECT_STREQ(shell->GetMakerName(), "Kelvoy");
    EXPECT_STREQ(shell->GetProductName(), "Kelvoy Test");

    const int32_t version[3] = {2, 1, 7};
    shell->SetVersion(version);
    EXPECT_EQ(shell->GetVersion(), (IQPlugInShellInterface::Version{2, 1, 7}));

    shell->DisableBypassHandling();
    EXPECT_FALSE(shell->IsBypassHandled());

    // The variables start with values other than the expected answers, so an output that is left
    // unwritten fails the test.
    int32_t first = 0, second = 0;
    bool flag = true;
    shell->GetPlugInInfo(&first, &second, &flag);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(flag);
}

TEST_F(CQPlugInShellTest, ControlSlotsGrowWithThePlaceholder)
{
    const QPluginControl* placeholder = shell->GetPlaceholder();
    EXPECT_EQ(placeholder->GetID(), 0u);
    char name[32];
    placeholder->GetNameOfLength(name, 31, 0);
    EXPECT_STREQ(name, "dummy");
    EXPECT_EQ(placeholder->GetNumSteps(), 2);
    EXPECT_TRUE(placeholder->IsAutomatable());

    // This control lives on the stack and goes before the shell does, so the slots may hold
    // borrowed pointers only and must not delete them.
    QPluginControl_Discrete control(zovud::FourCC("slot"), "Slot", 0, 1, 0, true);
    // Slot 5 needs six entries; 0 to 4 get the placeholder, so a reader of the slots does not meet
    // null there.
    shell->SetControlSlot(5, &control);
    ASSERT_EQ(shell->GetControlSlots().size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shell->GetControlSlots()[size_t(i)], placeholder) << i;
    EXPECT_EQ(shell->GetControlSlots()[5], &control);
    // A lower slot replaces without shrinking.
    shell->SetControlSlot(2, &control);
    EXPECT_EQ(shell->GetControlSlots().size(), 6u);
    EXPECT_EQ(shell->GetControlSlots()[2], &control);
}

TEST_F(CQPlugInShellTest, MeterRecordsByIndexLastOneWins)
{
    // Index 1 is added before index 0 and then once more, so records must go by index and not by
    // order of arrival. The later call replaces the whole record, and the count stays at 2.
    shell->AddMeter(1, "Out R", 1, 0, 0.0f, 0);
    shell->AddMeter(0, "Reduction", 2, 1, -30.0f, 0);
    shell->AddMeter(1, "Output Right\nOR", 3, 4, -60.0f, 9);
    EXPECT_EQ(shell->GetNumMeters(), 2);
    const CQPlugInShell::SMeterRecord right = shell->GetMeterRecord(1);
    EXPECT_EQ(right.m_name, "Output Right\nOR");
    EXPECT_EQ(right.m_kind, 3);
    EXPECT_EQ(right.m_flag, 4);
    EXPECT_EQ(right.m_rangeDB, -60.0f);
    EXPECT_EQ(right.m_extra, 9);
    // An index without a record yields an empty one instead of failing.
    const CQPlugInShell::SMeterRecord missing = shell->GetMeterRecord(7);
    EXPECT_TRUE(missing.m_name.empty());
    EXPECT_EQ(missing.m_kind, 0);
    EXPECT_EQ(missing.m_rangeDB, 0.0f);
}

TEST_F(CQPlugInShellTest, EditorAttachmentIsReportedOnlyWhenItChanges)
{
    // The shell starts detached, so this call changes nothing and is not reported; of the four
    // calls two get through.
    shell->SetEditorAttached(false);
    shell->SetEditorAttached(true);
    shell->SetEditorAttached(true);
    shell->SetEditorAttached(false);
    EXPECT_EQ(log, (Log{"editor 1", "editor 0"}));
}

TEST_F(CQPlugInShellTest, PublishDecidesWhetherTheHostSeesAControl)
{
    auto* shown = NewGain(zovud::FourCC("shwn"));
    auto* hidden = NewGain(zovud::FourCC("hide"));
    EXPECT_TRUE(shell->AddControl(0, shown, true));
    EXPECT_TRUE(shell->AddControl(1, hidden, false));
    EXPECT_FALSE(shown->IsHidden());
    EXPECT_TRUE(hidden->IsHidden());
    EXPECT_EQ(shell->GetNumControls(), 2);
    EXPECT_EQ(shell->GetControl(1), hidden);
    EXPECT_EQ(shell->GetContinuousControl(0), shown);
    // The typed queries answer null when the control at the index is of the other kind, so callers
    // have to check the result.
    EXPECT_EQ(shell->GetDiscreteControl(0), nullptr);
}

TEST_F(CQPlugInShellTest, RefusedControlsAreNeitherUsedNorLeaked)
{
    // The sanitizer build would report a leak if the shell dropped them.
    EXPECT_TRUE(shell->AddControl(0, NewGain(zovud::FourCC("one ")), true));
    auto* duplicate = new CLoggedStep(log, zovud::FourCC("dup "));
    // A taken index refuses the newcomer but the shell keeps it for deletion. Refusing the same
    // pointer again must not record it twice, or the destructor would delete it twice.
    EXPECT_FALSE(shell->AddControl(0, duplicate, true));
    EXPECT_FALSE(shell->AddControl(0, duplicate, true));
    EXPECT_FALSE(shell->AddControl(256, new CLoggedStep(log, zovud::FourCC("far ")), true));
    EXPECT_FALSE(shell->AddControl(-1, new CLoggedStep(log, zovud::FourCC("neg ")), true));
    EXPECT_FALSE(shell->AddControl(3, nullptr, true));
    EXPECT_EQ(shell->GetNumControls(), 1);
    EXPECT_EQ(shell->GetControl(0)->GetID(), uint32_t(zovud::FourCC("one ")));
    // The shell is destroyed here because the deletions are written to the log at that point and
    // counted below.
    shell.reset();
    EXPECT_EQ(std::count(log.begin(), log.end(), "~control " + std::to_string(uint32_t(zovud::FourCC("dup ")))), 1);
}

TEST_F(CQPlugInShellTest, AControlAddedAgainIsDeletedOnce)
{
    // Each case would be a double delete under the sanitizer build.
    auto* again = new CLoggedStep(log, zovud::FourCC("agn "));
    auto* twoPlaces = new CLoggedStep(log, zovud::FourCC("two "));
    auto* lateFit = new CLoggedStep(log, zovud::FourCC("late"));
    EXPECT_TRUE(shell->AddControl(0, again, true));
    EXPECT_FALSE(shell->AddControl(0, again, true));
    EXPECT_TRUE(shell->AddControl(1, twoPlaces, true));
    // One control cannot stand at two indices, since the shell would then delete it once for each.
    EXPECT_FALSE(shell->AddControl(4, twoPlaces, true));
    EXPECT_FALSE(shell->AddControl(300, lateFit, true)); // refused, then fits
    // The refusal above did not delete the control, so it can still be placed. It now counts as a
    // placed control and must no longer be deleted as a refused one too.
    EXPECT_TRUE(shell->AddControl(2, lateFit, true));
    EXPECT_FALSE(shell->AddControl(2, lateFit, true));
    EXPECT_EQ(shell->GetNumControls(), 3);
    EXPECT_EQ(shell->GetControl(0), again);
    EXPECT_EQ(shell->GetControl(1), twoPlaces);
    EXPECT_EQ(shell->GetControl(2), lateFit);
    shell.reset();
    for (const uint32_t id : {zovud::FourCC("agn "), zovud::FourCC("two "), zovud::FourCC("late")})
        EXPECT_EQ(std::count(log.begin(), log.end(), "~control " + std::to_string(id)), 1) << id;
}

TEST_F(CQPlugInShellTest, FirstBypassControlStaysButPublishAppliesToEach)
{
    QPluginControl_Discrete first(zovud::FourCC("byp1"), "Bypass", 0, 1, 0, true);
    QPluginControl_Discrete second(zovud::FourCC("byp2"), "Bypass", 0, 1, 0, true);
    EXPECT_EQ(shell->GetBypassControl(), nullptr);
    shell->SetBypassControl(&first, false);
    shell->SetBypassControl(&second, true);
    // The second control is not stored, yet its publish argument still takes effect: false hides
    // the first and true leaves the second visible.
    EXPECT_EQ(shell->GetBypassControl(), &first);
    EXPECT_TRUE(first.IsHidden());
    EXPECT_FALSE(second.IsHidden());
    shell.reset(); // the bypass control is not the shell's to delete
}

TEST_F(CQPlugInShellTest, ValueQueriesAnswerZeroForTheWrongKind)
{
    auto* gain = NewGain(zovud::FourCC("gain"));
    auto* mode = new QPluginControl_Discrete(zovud::FourCC("mode"), "Mode", 0, 5, 0, true);
    shell->AddControl(0, gain, true);
    shell->AddControl(1, mode, true);
    // SetNormalized works on the normalized scale, so plain values are converted first. Both are
    // nonzero, which means the zeros below come from asking for the wrong kind and not from the
    // stored values.
    gain->SetNormalized(gain->ValueToNormalized(-4.5));
    mode->SetNormalized(mode->ValueToNormalized(4));
    EXPECT_NEAR(shell->GetControlValue(0), -4.5, 1e-6);
    EXPECT_EQ(shell->GetControlStep(1), 4);
    EXPECT_EQ(shell->GetControlValue(1), 0.0);
    EXPECT_EQ(shell->GetControlStep(0), 0);
    EXPECT_EQ(shell->GetControlValue(9), 0.0);
    EXPECT_EQ(shell->GetControlStep(-1), 0);
}

TEST_F(CQPlugInShellTest, ForwardsReachTheAdapterUnchangedAndNothingWithoutOne)
{
    // The same six calls are made twice, first without an adapter, where they must leave no trace,
    // and then with one, where they must arrive in order with their arguments intact.
    EpMessage<4096> message;
    // Before Initialize there is no adapter: all of these are silent.
    shell->RegisterPersistentLong(3, 7, "gain");
    shell->RegisterPersistentDouble(4, 8, "trim");
    shell->SendMessageToUI(message);
    shell->SetControlValue(1, 0.25);
    shell->SetControlStep(2, 5);
    shell->YieldToHost();
    EXPECT_TRUE(log.empty());

    shell->Initialize(1, 1, &adapter, &algorithm);
    // Initialize has logged its own two entries, which are cleared so that the comparison covers
    // the forwarded calls alone.
    log.clear();
    shell->RegisterPersistentLong(3, 7, "gain");
    shell->RegisterPersistentDouble(4, 8, "trim");
    shell->SendMessageToUI(message);
    shell->SetControlValue(1, 0.25);
    shell->SetControlStep(2, 5);
    shell->YieldToHost();
    EXPECT_EQ(log, (Log{"long 3 7 gain", "double 4 8 trim", "to ui", "post value 1=0.250000", "post step 2=5",
                        "yield"}));
}

TEST_F(CQPlugInShellTest, AdapterCallsReachThePlugInObject)
{
    QPluginControl_Discrete control(zovud::FourCC("ctl "), "Ctl", 0, 1, 0, true);
    EpMessage<4096> message;
    // Initialize is not called in this test: these calls go towards the plug-in object, which the
    // shell has had since construction, and need no adapter.
    shell->SetProcessBypass(true);
    shell->SetSideChainConnected(true);
    EXPECT_TRUE(shell->IsSideChainConnected());
    shell->SetSideChainConnected(false);
    EXPECT_FALSE(shell->IsSideChainConnected());
    shell->NotifyBypassChanged(true);
    shell->PushStep(3, &control, 1);
    shell->PushValue(4, &control, 0.5);
    shell->DeliverMessage(message);
    EXPECT_EQ(log, (Log{"process bypass 1", "side chain 1", "side chain 0", "bypass 1", "step 3=1", "value 4=0.500000",
                        "message"}));
}

TEST(CQPlugInShellClock, ElapsedTimesCountFromTheShellsBirth)
{
    Log log;
    // The clock starts away from zero, so a shell that forgot to subtract its start time would
    // report 5000 milliseconds at once.
    CXManualClock clock(5'000'000);
    auto* plugIn = new CRecordingPlugIn(log);
    CQPlugInShell shell(plugIn, clock);
    EXPECT_EQ(shell.GetElapsedMilliseconds(), 0);
    clock.Advance(1'234'567);
    // 1,234,567 microseconds are cut down to 1234 whole milliseconds, not rounded up to 1235, and
    // Idle passes on the same figure.
    EXPECT_EQ(shell.GetElapsedMilliseconds(), 1234);
    EXPECT_EQ(shell.GetElapsedMicroseconds(), 1'234'567);
    shell.Idle();
    EXPECT_EQ(log, Log{"idle 1234"});
}

TEST(CQPlugInShellLifetime, ThePlugInObjectGoesBeforeItsControls)
{
    Log log;
    auto* plugIn = new CRecordingPlugIn(log);
    {
        CQPlugInShell shell(plugIn);
        shell.AddControl(0, new CLoggedStep(log, 1), true);
        shell.AddControl(1, new CLoggedStep(log, 2), true);
    }
    ASSERT_EQ(log.size(), 3u);
    // The plug-in object has to go while its controls still exist. The order between the two
    // controls is left open, so they are counted instead of compared by position.
    EXPECT_EQ(log[0], "~plugin");
    EXPECT_EQ(std::count(log.begin(), log.end(), "~control 1"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "~control 2"), 1);
}

TEST(CQPlugInShellLifetime, NoPlugInObjectStillKeepsTheFlags)
{
    CQPlugInShell shell(nullptr);
    shell.Initialize(2, 2, nullptr, nullptr);
    EXPECT_TRUE(shell.IsConnected());
    shell.SetSideChainConnected(true);
    EXPECT_TRUE(shell.IsSideChainConnected());
    shell.SetEditorAttached(true);
    EXPECT_TRUE(shell.IsEditorAttached());
    shell.Idle();
    int32_t first = 9;
    shell.GetPlugInInfo(&first, nullptr, nullptr);
    // With no plug-in object to ask, the output keeps its old value, so callers should set a
    // default before the call.
    EXPECT_EQ(first, 9);
}
