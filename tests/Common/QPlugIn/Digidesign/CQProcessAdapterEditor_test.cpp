// The process adapter's editor: the view adapter it makes, the window port
// that connects them, the first port showing every control, and the control
// under a point.
#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxAnimatorT.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/Digidesign/CQGfxDigiAdapter.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"
#include "Common/QPlugIn/Digidesign/IQDigiHostControls.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "tests/Common/QPlugIn/PlugInRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

using qplugin_test::CRecordingAlgorithm;
using qplugin_test::CRecordingPlugIn;
using qplugin_test::Log;
using zovud::FourCC;

namespace {

class CShownView : public QGfxView {
public:
    CShownView() : QGfxView(QAttributes()) {}
    void SetValue(float i_value) override { shown = i_value; }
    // Starts outside the 0 to 1 range of normalized values, so a value that was shown can be told
    // from none.
    float shown = -1.0f;
};

// An 80 x 20 editor: control index 1 bound on the right half, the left half
// empty; it counts the control values shown.
class CEditorUI : public CKelvoyPlugInUI {
public:
    void SetUIShell(IQPlugInUIShellInterface* i_shell) override
    {
        CKelvoyPlugInUI::SetUIShell(i_shell);
        QGfxView* root = i_shell->SetCanvasSize(80, 20);
        view = new CShownView();
        root->AddChild(QGfxRectF(40, 0, 80, 20), view);
        i_shell->BindView(1, view);
    }
    void OnControlUpdated(int32_t, float, int32_t) override { ++updates; }
    CShownView* view = nullptr;
    int updates = 0;
};

class CEditorRTAS : public CQProcessAdapterRTAS {
public:
    // The algorithm writes to the same log as the plug-in. The editor is passed on as a plain
    // pointer, which the fixture also keeps to look at the view.
    CEditorRTAS(Log& io_log, CRecordingPlugIn* i_plugIn, CEditorUI* i_ui)
        : CQProcessAdapterRTAS(i_plugIn, new CRecordingAlgorithm(io_log), true, i_ui)
    {
    }
};

// log and stereo are declared before process, so they are destroyed after it and stay valid for
// the recorders and the adapter while it shuts down.
struct AdapterEditorTest : ::testing::Test {
    Log log;
    CEffectTypeRTAS stereo{FourCC("tstS"), FourCC("tst "), 0};
    CEditorUI* ui = new CEditorUI();
    std::unique_ptr<CEditorRTAS> process;

    AdapterEditorTest()
    {
        stereo.DefineStemFormats(1, 1, 0);
        auto* plugIn = new CRecordingPlugIn(log);
        // Has to be set before the process adapter takes the plug-in, so that the two controls are
        // added when the shell arrives. Both run from 0 to 10 and start at 7.5.
        plugIn->m_onSetShell = [](IQPlugInShellInterface& s) {
            for (int32_t i = 0; i < 2; ++i) {
                s.AddControl(i,
                             new QPluginControl_Linear(FourCC(i == 0 ? "gan0" : "gan1"), "Gain", 0.0, 10.0, 0.1,
                                                       7.5, true, &SIPrefixTable[c_siRowUnit],
                                                       &SIPrefixTable[c_siRowUnit]),
                             true);
            }
        };
        process = std::make_unique<CEditorRTAS>(log, plugIn, ui);
        // The type comes first and the initialization second; the lines both leave in the log are
        // cleared so that a test counts only its own.
        process->SetUpFromType(stereo, 48000);
        process->InitializeEffect();
        log.clear();
    }
    int Count(const std::string& i_line) const { return int(std::count(log.begin(), log.end(), i_line)); }
};

} // namespace

TEST_F(AdapterEditorTest, TheFirstPortShowsEveryControlAndTellsThePlugInOnce)
{
    auto* view = dynamic_cast<CQGfxDigiAdapter*>(process->OpenEditorView(process.get()));
    ASSERT_NE(view, nullptr);
    // Asking for the rectangle builds the editor, so ui->view is set only from here on. It has to
    // come before the port that shows the values.
    view->GetRect();
    ZvWindowPort port{};
    process->SetViewPort(&port);
    EXPECT_EQ(Count("editor 1"), 1);
    // One update for each of the two controls, although only index 1 has a view. That view shows
    // 7.5 of 10, or 0.75.
    EXPECT_EQ(ui->updates, 2);
    EXPECT_NEAR(ui->view->shown, 0.75f, 1e-6);
    EXPECT_NE(view->GetHostControls(), nullptr);
    // Closing and reopening: the plug-in hears of the closing, but the new
    // port neither announces the editor again nor shows every value again.
    process->SetViewPort(nullptr);
    EXPECT_EQ(Count("editor 0"), 1);
    process->SetViewPort(&port);
    // The log is not cleared in between, so an unchanged count of 1 means that no second line was
    // added.
    EXPECT_EQ(Count("editor 1"), 1);
    EXPECT_EQ(ui->updates, 2);
}

TEST_F(AdapterEditorTest, AnEditFromTheEditorReachesThePlugInAndComesBackToTheView)
{
    auto* view = dynamic_cast<CQGfxDigiAdapter*>(process->OpenEditorView(process.get()));
    view->GetRect();
    ZvWindowPort port{};
    process->SetViewPort(&port);
    log.clear();
    ui->view->SignalValue().emit(0.2f);
    // The expected text is built from the stored value because 0.2f is not exact and the result
    // may differ slightly from 2. A single line also shows that the plug-in is told once.
    EXPECT_EQ(log, Log{"value 1=" + std::to_string(process->GetPlugInShell()->GetContinuousControl(1)->GetValue())});
    EXPECT_NEAR(process->GetPlugInShell()->GetContinuousControl(1)->GetValue(), 2.0, 1e-6);
    // The view showed 0.75 before, so 0.2 means that the edit made the whole way round through the
    // control.
    EXPECT_NEAR(ui->view->shown, 0.2f, 1e-6);
}

TEST_F(AdapterEditorTest, TheControlAtAPointIsTheBoundIndexPlusOneAndAtLeastOne)
{
    process->OpenEditorView(process.get())->GetRect();
    // Packs a point with the horizontal part in the upper 16 bits: (60, 10) gives 0x003C000A.
    // Going through uint16_t keeps a negative vertical part, such as -3 or 0xFFFD, from spreading
    // into the upper half.
    const auto pointOf = [](int16_t i_h, int16_t i_v) { return int32_t((uint32_t(uint16_t(i_h)) << 16) | uint16_t(i_v)); };
    int32_t number = -5;
    process->GetControlAtPoint(pointOf(60, 10), &number);
    EXPECT_EQ(number, 2);
    // Empty space gives 1, the same number as control index 0, so a caller can't tell the two
    // apart from the result.
    process->GetControlAtPoint(pointOf(10, 10), &number);
    EXPECT_EQ(number, 1);
    process->GetControlAtPoint(pointOf(-3, -3), &number);
    EXPECT_EQ(number, 1);
}

TEST_F(AdapterEditorTest, TheEditorViewIsMadeOnceAndClosedWithThePortDetached)
{
    CPlugInView* first = process->OpenEditorView(process.get());
    EXPECT_EQ(process->OpenEditorView(process.get()), first);
    EXPECT_EQ(first->GetHostHandle(), process.get());
    ZvWindowPort port{};
    process->SetViewPort(&port);
    // The port is still attached here; the single "editor 0" shows that closing detaches it
    // without a SetViewPort(nullptr) first.
    process->CloseEditorView();
    EXPECT_EQ(process->GetEditorView(), nullptr);
    EXPECT_EQ(Count("editor 0"), 1);
}

TEST_F(AdapterEditorTest, TheProcessIdleRunsTheOpenEditorsIdle)
{
    // A host that only calls the process idle (as during a mouse drag) still
    // moves the editor's animations on and deletes what it let go of.
    process->CallIdle(1); // no editor yet: nothing to run
    auto* view = dynamic_cast<CQGfxDigiAdapter*>(process->OpenEditorView(process.get()));
    ASSERT_NE(view, nullptr);
    view->GetRect();
    ZvWindowPort port{};
    process->SetViewPort(&port);
    QGfxCanvas* canvas = view->GetUIShell()->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    uint64_t now = 0;
    // Replaces the clock with a plain variable, so animation time moves only when the test assigns
    // now and the values below don't depend on real time.
    canvas->GetAnimationManager().SetClock([&now] { return now; });

    QGfxAnimatedValue<float> level(ui->view, 0.0f);
    // Runs from 0 to 1 in 0.1 s, which is 100 ms on the clock above: halfway at 50 and finished at
    // 100.
    QGfxAnimatorT<float>::Animate(level, 1.0f, 0.1f, 0);
    bool deleted = false;
    class CDoomedView : public QGfxView {
    public:
        explicit CDoomedView(bool& o_deleted) : QGfxView(QAttributes()), m_deleted(o_deleted) {}
        ~CDoomedView() override { m_deleted = true; }
        bool& m_deleted;
    };
    auto* doomed = new CDoomedView(deleted);
    canvas->GetRoot()->AddChild(QGfxRectF(0, 0, 10, 10), doomed);
    // Takes the view out but leaves its deletion to a later idle. The animation belongs to a
    // different view and still holds the deletion back.
    canvas->RemoveAndDelete(doomed);

    process->CallIdle(2); // the animation starts at 0 ms
    now = 50;
    process->CallIdle(3);
    EXPECT_NEAR(level.Get(0), 0.5f, 1e-4);
    EXPECT_FALSE(deleted); // deletion waits for the animation to end
    now = 100;
    // This one idle first finishes the animation and then deletes the view, so no further call is
    // needed.
    process->CallIdle(4);
    EXPECT_FLOAT_EQ(level.Get(0), 1.0f);
    EXPECT_TRUE(deleted);
}
