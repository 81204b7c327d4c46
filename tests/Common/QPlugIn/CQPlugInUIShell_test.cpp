/*
 * Drives the editor shell from both sides: views emit their signals and the recording adapter logs
 * the host calls that result, while values shown through the shell are read back from the views.
 * Attaching an adapter for the first time lets the UI object build its views, and BindView then
 * links a view with a control index. Bindings hold plain pointers to views, so the later tests
 * delete views and shells in different orders to check that neither side calls one that is gone.
 * Adapter and UI object write to one log, which therefore outlives both.
 */
#include "Common/QPlugIn/CQPlugInUIShell.h"

#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxButtonSignals.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfx/QGfxTextFieldSignals.h"
#include "Common/QGfx/QGfxTextSignals.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "tests/Common/QPlugIn/UIAdapterRecorder.h"
#include "tests/Support/ProbeView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using qplugin_test::CRecordingUIAdapter;
using Log = std::vector<std::string>;

namespace {

class CRecordingUI : public CKelvoyPlugInUI {
public:
    explicit CRecordingUI(Log& io_log) : m_log(io_log) {}
    ~CRecordingUI() override { m_log.push_back("~ui"); }
    void SetUIShell(IQPlugInUIShellInterface* i_shell) override
    {
        // The base call comes first so that the shell is already stored in the object when the
        // build hook runs.
        CKelvoyPlugInUI::SetUIShell(i_shell);
        m_log.push_back("build");
        if (build)
            build(*i_shell);
    }
    void Idle(QGfxCanvasEvent& i_event) override
    {
        m_log.push_back("idle at " + std::to_string(int(i_event.x)) + "," + std::to_string(int(i_event.y)));
    }
    void HandleMessage(const IEpMessage&) override { m_log.push_back("message"); }
    void OnControlUpdated(int32_t i_index, float i_value, int32_t i_step) override
    {
        char text[64];
        // Two decimals make the text exact to compare, and snprintf cuts off whatever would exceed
        // the buffer.
        std::snprintf(text, sizeof text, "updated %d %.2f %d", int(i_index), double(i_value), int(i_step));
        m_log.push_back(text);
    }
    // Optional hook that creates a test's views. It runs inside SetUIShell, so it has to be set
    // before the adapter is attached.
    std::function<void(IQPlugInUIShellInterface&)> build;
    Log& m_log;
};

// A plain view that remembers what the shell shows on it.
class CShownView : public QGfxView {
public:
    CShownView() : QGfxView(QAttributes()) {}
    // Values and steps are stored apart from the signals; a field still at -1 means the shell has
    // not shown anything there.
    void SetValue(float i_value) override { shownValue = i_value; }
    void SetStep(int32_t i_step) override { shownStep = i_step; }
    float shownValue = -1.0f;
    int32_t shownStep = -1;
};

// Inheriting the button signals is what makes the shell treat a view as a button. Click emits the
// signal directly and needs no mouse events or layout.
class CTestButton : public CShownView, public QGfxButtonSignals {
public:
    void Click() { m_clickSignal.emit(GetId()); }
};

// Carries both text signal sets, so a test can play the user entering text, the field asking for
// its text and the check of a typed character.
class CTestField : public CShownView, public QGfxTextFieldSignals, public QGfxTextSignals {
public:
    void Enter(const std::string& i_text, bool i_accepted) { m_textEnteredSignal.emit(i_text, i_accepted); }
    // The 20 is the text length passed along with the request, and it turns up again in the
    // adapter's log entry.
    bool Request(std::string& io_text) { return m_textRequestSignal.emit(io_text, 20); }
    uint32_t Filter(int32_t i_char) { return m_filterCharSignal.emit(i_char); }
};

struct UIShellTest : ::testing::Test {
    Log log;
    CRecordingUIAdapter adapter{log};
};

} // namespace

TEST_F(UIShellTest, OwnsItsUIObjectAndForwardsIdleAndMessages)
{
    {
        // The shell takes ownership of the UI object, and its destruction at the end of this scope
        // writes the last log entry.
        CQPlugInUIShell shell(new CRecordingUI(log));
        ASSERT_NE(shell.GetUIObject(), nullptr);
        ASSERT_NE(shell.GetCanvas(), nullptr);
        shell.Idle();
        EpMessage<4096> message;
        shell.DeliverMessageToUI(message);
        EXPECT_EQ(log, (Log{"idle at 0,0", "message"}));
    }
    EXPECT_EQ(log.back(), "~ui");
}

TEST_F(UIShellTest, WithoutAUIObjectEverythingIsQuiet)
{
    CQPlugInUIShell shell(nullptr);
    shell.Idle();
    EpMessage<4096> message;
    shell.DeliverMessageToUI(message);
    shell.AttachUIAdapter(&adapter);
    // Attaching an adapter builds nothing when there is no UI object, so the editor must not count
    // as built.
    EXPECT_FALSE(shell.IsUIBuilt());
    EXPECT_EQ(shell.GetUIObject(), nullptr);
    EXPECT_EQ(shell.FindControlIndexAt(1, 1), -1);
}

TEST_F(UIShellTest, TheFirstAttachmentBuildsTheEditorOnceAndSizesTheCanvas)
{
    auto* ui = new CRecordingUI(log);
    ui->build = [](IQPlugInUIShellInterface& i_shell) {
        QGfxView* root = i_shell.SetCanvasSize(120, 40);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetSize(1).width, 120.0f);
    };
    CQPlugInUIShell shell(ui);
    // The size is set by the build hook, which has not run before the first attachment.
    EXPECT_EQ(shell.GetWidth(), 0);
    shell.AttachUIAdapter(&adapter);
    shell.AttachUIAdapter(&adapter);
    // The editor can be attached again, but building it twice would duplicate its views and
    // bindings.
    EXPECT_EQ(std::count(log.begin(), log.end(), "build"), 1);
    EXPECT_TRUE(shell.IsUIBuilt());
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(shell.GetSize(&width, &height), shell.GetCanvas()->GetRoot());
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 40);
    EXPECT_EQ(shell.GetWidth(), 120);
    EXPECT_EQ(shell.GetHeight(), 40);
}

TEST_F(UIShellTest, ResizeNeedsTheHostSideAndThenAsksTheWindowToFollow)
{
    CQPlugInUIShell shell(nullptr);
    // Without an adapter no window can follow, so the canvas must keep its size too, or the two
    // would disagree.
    shell.Resize(300, 100);
    EXPECT_EQ(shell.GetWidth(), 0);
    EXPECT_TRUE(log.empty());
    shell.AttachUIAdapter(&adapter);
    shell.Resize(300, 100);
    EXPECT_EQ(shell.GetWidth(), 300);
    EXPECT_EQ(log, Log{"resize 300x100"});
}

TEST_F(UIShellTest, BoundViewsTurnGesturesValuesAndStepsIntoHostCalls)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    CShownView view;
    // Binding asks the adapter to accept the index, hence the leading accept entry in the log, and
    // returns the same view so that calls can be chained.
    EXPECT_EQ(shell.BindView(2, &view), &view);
    view.SignalGesture().emit(true);
    view.SignalValue().emit(0.25f);
    view.SignalStep().emit(3);
    view.SignalGesture().emit(false);
    // Gesture start and end become touch and release around the edits, and the order of the
    // signals is kept.
    EXPECT_EQ(log, (Log{"accept 2", "touch 2", "normalized 2=0.250", "step 2=3", "release 2"}));
    // The view's own value recorders are gone: only the shell shows values.
    EXPECT_EQ(view.shownValue, -1.0f);
}

TEST_F(UIShellTest, ValuesReachEveryViewOfTheIndexAndThenTheUIObject)
{
    CQPlugInUIShell shell(new CRecordingUI(log));
    CShownView a, b, other;
    shell.BindView(1, &a);
    shell.BindView(1, &b);
    shell.BindView(0, &other);
    shell.ShowControlValue(1, 0.5f, 2);
    EXPECT_EQ(a.shownValue, 0.5f);
    EXPECT_EQ(b.shownStep, 2);
    EXPECT_EQ(other.shownValue, -1.0f);
    EXPECT_EQ(log.back(), "updated 1 0.50 2");
    // An index past the array or without a record reaches no view, but the
    // UI object still hears of it.
    log.clear();
    shell.ShowControlValue(9, 0.1f, 0);
    shell.ShowControlValue(-1, 0.1f, 0);
    EXPECT_EQ(log, (Log{"updated 9 0.10 0", "updated -1 0.10 0"}));
}

TEST_F(UIShellTest, BindingIndexSevenGrowsTheArrayWithNullsBelow)
{
    CQPlugInUIShell shell(nullptr);
    CShownView view;
    shell.BindView(7, &view);
    // The array is indexed by control, so index 7 needs eight slots; those below stay null and
    // have to be checked before use.
    EXPECT_EQ(shell.GetNumBindingSlots(), 8);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(shell.GetBinding(i), nullptr) << i;
    ASSERT_NE(shell.GetBinding(7), nullptr);
    EXPECT_EQ(shell.GetBinding(7)->index, 7);
    EXPECT_EQ(shell.GetBinding(7)->owner, shell.GetCanvas());
}

TEST_F(UIShellTest, AFortyFirstViewReplacesTheLastEntryAndTheReplacedStaysConnected)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    // The vector gets its full size at once, because the shell stores the addresses of the views
    // and moving them would break the bindings.
    std::vector<CShownView> views(41);
    for (CShownView& view : views)
        shell.BindView(0, &view);
    const auto* record = shell.GetBinding(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->views[38], &views[38]);
    // A record has 40 entries, 0 to 39. The view at position 40 finds no free one and takes over
    // entry 39.
    EXPECT_EQ(record->views[39], &views[40]);
    shell.ShowControlValue(0, 0.75f, 0);
    EXPECT_EQ(views[40].shownValue, 0.75f);
    EXPECT_EQ(views[39].shownValue, -1.0f);
    log.clear();
    // Replacement removes a view from the entries that receive values but does not disconnect its
    // signals, so its edits still go to index 0.
    views[39].SignalValue().emit(0.5f);
    EXPECT_EQ(log, Log{"normalized 0=0.500"});
}

TEST_F(UIShellTest, ARefusedIndexStillShowsValuesButItsEditsReachNobody)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    // The refusal must be in place before BindView, since that is when the adapter is asked.
    adapter.refused.insert(4);
    CTestButton view;
    shell.BindView(4, &view);
    // The null adapter in the record is what stops edits, while the view itself stays listed and
    // so still gets values.
    EXPECT_EQ(shell.GetBinding(4)->adapter, nullptr);
    log.clear();
    view.SignalGesture().emit(true);
    view.SignalValue().emit(0.3f);
    view.Click();
    EXPECT_TRUE(log.empty());
    shell.ShowControlValue(4, 0.3f, 1);
    EXPECT_EQ(view.shownValue, 0.3f);
}

TEST_F(UIShellTest, EachButtonClickAdvancesOneStepAndWraps)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    // Three steps are numbered 0 to 2, so a click at 2 wraps to 0 and a click at 0 moves to 1.
    adapter.steps[3] = 3;
    CTestButton button;
    shell.BindView(3, &button);
    log.clear();
    adapter.current[3] = 2;
    button.Click();
    adapter.current[3] = 0;
    button.Click();
    EXPECT_EQ(log, (Log{"step 3=0", "step 3=1"}));
}

TEST_F(UIShellTest, BoundTextFieldsSetFromTextAskForTextAndFilterCharacters)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    CTestField field;
    shell.BindView(5, &field);
    log.clear();
    // The flag tells whether the entry was accepted; with false nothing may reach the host, so the
    // log has one from text entry.
    field.Enter("-3 dB", false);
    field.Enter("-3 dB", true);
    std::string text = "old";
    EXPECT_TRUE(field.Request(text));
    EXPECT_EQ(text, "12.5");
    // The filter returns the character itself when it is allowed and c_rejectChar when it is not.
    EXPECT_EQ(field.Filter('7'), uint32_t('7'));
    EXPECT_EQ(field.Filter('x'), QGfxTextSignals::c_rejectChar);
    EXPECT_EQ(log, (Log{"from text 5 -3 dB", "text? 5 20"}));
}

TEST_F(UIShellTest, ATextBindingSendsAcceptedTextAsATextChangeMessage)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    CTestField field;
    CShownView plain;
    // A view without the text field signals is handed back but makes no binding, as the count of
    // zero shows.
    EXPECT_EQ(shell.BindTextField(9, &plain), &plain);
    EXPECT_EQ(shell.GetNumTextBindings(), 0);
    shell.BindTextField(9, &field);
    field.Enter("draft", false);
    field.Enter("Kick 2", true);
    ASSERT_EQ(adapter.messages.size(), 1u);
    EpMessage<4096>& message = adapter.messages[0];
    EXPECT_TRUE(message.IsNamed("TextChange"));
    // The index given to BindTextField travels as the source, so the receiver can tell which field
    // the text came from.
    EXPECT_EQ(message.GetUInt32("source"), 9u);
    EXPECT_EQ(message.GetString("text"), "Kick 2");
}

TEST_F(UIShellTest, MeterValuesReachEveryViewPairedWithTheMeter)
{
    CQPlugInUIShell shell(nullptr);
    CShownView a, b, c;
    // A value for a meter that has no view yet must simply be dropped.
    shell.ShowMeterValue(0, 0.5f);
    shell.BindMeterView(0, &a);
    shell.BindMeterView(0, &b);
    shell.BindMeterView(1, &c);
    shell.ShowMeterValue(0, -12.0f);
    EXPECT_EQ(a.shownValue, -12.0f);
    EXPECT_EQ(b.shownValue, -12.0f);
    EXPECT_EQ(c.shownValue, -1.0f);
}

TEST_F(UIShellTest, ADeletedViewLeavesItsRecordsAndTheMeterViews)
{
    CQPlugInUIShell shell(nullptr);
    shell.AttachUIAdapter(&adapter);
    CShownView stays;
    // On the heap, so that it can be deleted while the shell and its bindings are still alive.
    auto* goes = new CShownView();
    shell.BindView(0, goes);
    shell.BindView(0, &stays);
    shell.BindMeterView(2, goes);
    // Pairing the view with the meter a second time checks that its deletion removes every
    // pairing, leaving a count of 1 for the other view.
    shell.BindMeterView(2, goes);
    shell.BindMeterView(2, &stays);
    delete goes;
    // The entry is set to null and the ones behind it do not move up, so loops over the entries
    // have to skip nulls.
    EXPECT_EQ(shell.GetBinding(0)->views[0], nullptr);
    EXPECT_EQ(shell.GetNumMeterViews(), 1);
    // Values reach the living view only (under ASan a freed one would be caught).
    shell.ShowControlValue(0, 0.4f, 0);
    shell.ShowMeterValue(2, -6.0f);
    EXPECT_EQ(stays.shownValue, -6.0f);
    // The freed entry is taken again by the next view bound.
    CShownView next;
    shell.BindView(0, &next);
    EXPECT_EQ(shell.GetBinding(0)->views[0], &next);
}

TEST_F(UIShellTest, ViewsInTheTreeOutliveTheRecordsWithoutCallingThem)
{
    // The canvas (and with it the tree) goes after the records; a view whose
    // gesture ends while the tree is torn down must not reach a freed record.
    auto* ui = new CRecordingUI(log);
    ui->build = [](IQPlugInUIShellInterface& i_shell) {
        QGfxView* root = i_shell.SetCanvasSize(50, 50);
        auto* view = new CShownView();
        // AddChild gives the view to the tree, so it is destroyed with the canvas and not by the
        // test.
        root->AddChild(QGfxRectF(0, 0, 50, 50), view);
        i_shell.BindView(0, view);
    };
    {
        CQPlugInUIShell shell(ui);
        shell.AttachUIAdapter(&adapter);
        QGfxCanvasEvent down;
        down.x = 10;
        down.y = 10;
        // The press at 10,10 hits the view and opens a gesture that is still open when the shell
        // goes. Clearing the log afterwards means that a late release call would stand out beside
        // the UI object's entry.
        shell.GetCanvas()->OnMouseDown(down);
        log.clear();
    }
    EXPECT_EQ(log, Log{"~ui"});
}

TEST_F(UIShellTest, FindControlIndexAtAnswersTheBoundIndexUnderThePoint)
{
    auto* ui = new CRecordingUI(log);
    ProbeView* bound = nullptr;
    // Declared before the shell because the probe views refer to it and live until the shell's
    // canvas is destroyed.
    Log probeLog;
    ui->build = [&](IQPlugInUIShellInterface& i_shell) {
        QGfxView* root = i_shell.SetCanvasSize(100, 50);
        auto* unbound = new ProbeView("U", probeLog);
        root->AddChild(QGfxRectF(0, 0, 40, 50), unbound);
        bound = new ProbeView("B", probeLog);
        root->AddChild(QGfxRectF(50, 0, 100, 50), bound);
        i_shell.BindView(6, bound);
    };
    CQPlugInUIShell shell(ui);
    shell.AttachUIAdapter(&adapter);
    EXPECT_EQ(shell.FindControlIndexAt(70, 20), 6);
    EXPECT_EQ(shell.FindControlIndexAt(10, 20), -1);
    // x = 45 lies in the gap between the views, which end at 40 and start at 50. An unbound view
    // and an empty spot give the same answer, -1.
    EXPECT_EQ(shell.FindControlIndexAt(45, 20), -1);
    // A disabled view no longer answers at its point, although its binding to index 6 remains.
    bound->SetEnabled(false, 0.5f);
    EXPECT_EQ(shell.FindControlIndexAt(70, 20), -1);
}

TEST_F(UIShellTest, AKeyNoReceiverTakesIsHandedBackOnlyByTheMakersUIObject)
{
    // The maker's UI object clears the flag; the bare base leaves it set.
    CQPlugInUIShell kelvoy(new CKelvoyPlugInUI());
    CQPlugInUIShell bare(new CQPlugInUI());
    // Both shells get the same canvas and key, so the UI object is the one difference that can
    // explain the two results.
    for (CQPlugInUIShell* shell : {&kelvoy, &bare}) {
        shell->SetCanvasSize(20, 20);
        QGfxCanvasEvent key;
        key.charCode = 'a';
        shell->HandleKeyEvent(key);
        EXPECT_EQ(key.handled, shell == &kelvoy ? 0 : 1);
    }
}
