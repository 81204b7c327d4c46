/*
 * Runs the view adapter between a fake host and a small editor, and compares what each side was
 * asked to do. Host events go in through the adapter; the views, the host controls and the key
 * fallback append to one shared log, so tests can check the order across them. Ticks, mouse,
 * invalidated areas and tokens pass through replaced host services backed by one structure. The
 * fixture builds the editor by asking for its rectangle, connects the controls and then clears the
 * records. Editor indices start at 0 and host control numbers at 1, so index 1 is logged as number
 * 2.
 */
#include "Common/QPlugIn/Digidesign/CQGfxDigiAdapter.h"

#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxView.h"
#include "Common/QPlugIn/CKelvoyPlugInUI.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/Digidesign/IQDigiHostControls.h"
#include "HostABI/EditorWindowServices.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/PlugInLibrary.h"
#include "HostLibrary/PlugInUtilities.h"
#include "tests/Support/DesktopHost.h"
#include "tests/Support/TempBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

namespace {

// The host's event source for one test: a virtual tick count, a scripted
// mouse (one move per still-down query), the invalidated areas and the
// posted tokens.
struct SFakeEventSource {
    uint32_t tick = 1000;
    std::vector<std::pair<int16_t, int16_t>> script;
    size_t at = 0;
    int16_t h = 0, v = 0;
    std::vector<std::vector<int16_t>> invalidated;
    std::vector<std::vector<uint8_t>> tokens;
};
// The replaced services are plain functions that ignore their context argument, so they find the
// running test's state through this pointer. It is valid only while a fixture lives, and only one
// fixture can use it at a time.
SFakeEventSource* g_source = nullptr;

uint32_t FakeTick(void*) { return g_source->tick; }
uint32_t FakeDoubleClickTime(void*) { return 30; }
// Each query uses up one script entry and moves the mouse there, so three entries give three
// "still down" answers and then 0, which ends the drag. With an empty script the first query
// already reports the button as released.
int32_t FakeStillDown(void*)
{
    if (g_source->at >= g_source->script.size())
        return 0;
    g_source->h = g_source->script[g_source->at].first;
    g_source->v = g_source->script[g_source->at].second;
    ++g_source->at;
    return 1;
}
void FakeGetMouse(void*, int16_t* o_h, int16_t* o_v)
{
    *o_h = g_source->h;
    *o_v = g_source->v;
}
void FakeInvalidate(void*, const void*, int16_t i_top, int16_t i_left, int16_t i_bottom, int16_t i_right)
{
    g_source->invalidated.push_back({i_top, i_left, i_bottom, i_right});
}
int16_t FakeDispatch(void*, const void*, const void* i_record, int32_t i_length)
{
    const auto* bytes = static_cast<const uint8_t*>(i_record);
    // Copies the bytes, so a test can still read the token after the dispatching call has
    // returned.
    g_source->tokens.emplace_back(bytes, bytes + i_length);
    return 0;
}

// The host process's controls: n controls with given steps, a log of what
// the view adapter asks of them.
class CFakeHostControls : public IQDigiHostControls {
public:
    explicit CFakeHostControls(Log& io_log) : m_log(io_log) {}
    int32_t GetNumControls() override { return int32_t(steps.size()); }
    // Throws for a number outside 1 to the count: 0 wraps to a huge index and 3 lies past the two
    // entries. An adapter that passed on such a number would therefore fail its test.
    int32_t GetNumSteps(int32_t i_number) override { return steps.at(size_t(i_number - 1)); }
    // Reading a control that was never edited inserts it with the value 0.
    int32_t GetValue(int32_t i_number) override { return values[i_number]; }
    // Gives each control a recognizable default, such as 1002 for number 2, that can't be mistaken
    // for a converted value.
    int32_t GetDefault(int32_t i_number) override { return 1000 + i_number; }
    bool GetValueText(int32_t i_number, int32_t i_value, int32_t i_length, std::string& o_text) override
    {
        m_log.push_back("text " + std::to_string(i_number) + " " + std::to_string(i_value) + " " +
                        std::to_string(i_length));
        // The text is written even when the call then returns false, so a caller has to go by the
        // result and not by whether the string changed.
        o_text = "+1.5 dB";
        return hasText;
    }
    bool GetValueFromText(int32_t i_number, const std::string& i_text, int32_t& o_value) override
    {
        m_log.push_back("parse " + std::to_string(i_number) + " " + i_text);
        // Also set for "junk", where the result is false. A caller that ignored the result would
        // log an edit to 77.
        o_value = 77;
        return i_text != "junk";
    }
    bool IsValidChar(int32_t, uint16_t i_char) override { return i_char == '5'; }
    void TouchControl(int32_t i_number) override { m_log.push_back("touch " + std::to_string(i_number)); }
    void ReleaseControl(int32_t i_number) override { m_log.push_back("release " + std::to_string(i_number)); }
    void UserEdit(int32_t i_number, int32_t i_value) override
    {
        m_log.push_back("edit " + std::to_string(i_number) + "=" + std::to_string(i_value));
        // Keeps the edit, so that a later GetValue reads it back, as the discrete step test needs.
        values[i_number] = i_value;
    }
    void Idle() override { ++idles; }
    void YieldToHost() override { ++yields; }
    uint32_t GetTokenIdentifier() override { return 0x01020304u; }
    const void* GetHostHandle() override { return this; }
    bool DeliverMessageToPlugIn(const IEpMessage&) override
    {
        m_log.push_back("message");
        return true;
    }

    std::vector<int32_t> steps{2, 4};
    std::map<int32_t, int32_t> values;
    bool hasText = true;
    int32_t idles = 0;
    int32_t yields = 0;

private:
    Log& m_log;
};

// A view that writes the mouse events it gets: kind, position, modifiers,
// modifiers2.
class CEventView : public QGfxView {
public:
    CEventView(std::string i_name, Log& io_log) : QGfxView(QAttributes()), m_name(std::move(i_name)), m_log(io_log) {}
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override
    {
        Write("down", i_event);
        return true;
    }
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override { Write("drag", i_event); }
    void OnMouseUp(const QGfxCanvasEvent& i_event) override { Write("up", i_event); }
    bool AcceptsClickAt(const QGfxCanvasEvent&) override { return takesFocus; }
    bool Paste(const std::string& i_text) override
    {
        m_log.push_back(m_name + " paste " + i_text);
        return true;
    }
    // Answer to AcceptsClickAt. With true, a click gives the view the focus, and pasted text then
    // arrives in Paste.
    bool takesFocus = false;

private:
    void Write(const char* i_kind, const QGfxCanvasEvent& i_event)
    {
        m_log.push_back(m_name + " " + i_kind + " " + std::to_string(int(i_event.x)) + "," +
                        std::to_string(int(i_event.y)) + " m" + std::to_string(i_event.modifiers) + " d" +
                        std::to_string(i_event.modifiers2));
        // Emitted after the event's own line is logged, so an edit it causes follows that event in
        // the log. The value comes from the view's x: 10 gives 0.1 and 40 gives 0.4.
        if (emitValue)
            SignalValue().emit(i_event.x / 100.0f);
    }
    std::string m_name;
    Log& m_log;

public:
    bool emitValue = false;
};

// A 100 x 40 editor: a view bound to index 1 (host number 2) on the left
// half, an unbound view on the right half.
class CTwoViewUI : public CKelvoyPlugInUI {
public:
    explicit CTwoViewUI(Log& io_log) : m_log(io_log) {}
    void SetUIShell(IQPlugInUIShellInterface* i_shell) override
    {
        // The base has to store the shell as well, or GetUIShell would not return it.
        CKelvoyPlugInUI::SetUIShell(i_shell);
        ++builds;
        QGfxView* root = i_shell->SetCanvasSize(100, 40);
        bound = new CEventView("B", m_log);
        root->AddChild(QGfxRectF(0, 0, 50, 40), bound);
        i_shell->BindView(1, bound);
        free = new CEventView("F", m_log);
        root->AddChild(QGfxRectF(50, 0, 100, 40), free);
    }
    void OnUnhandledKey(QGfxCanvasEvent& io_event) override
    {
        m_log.push_back("unhandled key " + std::to_string(io_event.charCode));
        // The base clears the event's handled flag, so a key that is only logged here still counts
        // as not taken.
        CKelvoyPlugInUI::OnUnhandledKey(io_event);
    }
    int32_t builds = 0;
    CEventView* bound = nullptr;
    CEventView* free = nullptr;

private:
    Log& m_log;
};

ZvEventRecord EventAt(int16_t i_h, int16_t i_v, uint16_t i_modifiers = 0)
{
    ZvEventRecord event{};
    event.what = ZV_EVENT_MOUSE_DOWN;
    event.h = i_h;
    event.v = i_v;
    event.modifiers = i_modifiers;
    return event;
}

struct DigiAdapterTest : ::testing::Test {
    // Declaration order matters: the views and controls are given a reference to log, the shell is
    // built from ui and the adapter from the shell. The ui pointer is kept so that tests can reach
    // the views after the shell has received it.
    Log log;
    SFakeEventSource source;
    zovud::test::DesktopHost host;
    CTwoViewUI* ui = new CTwoViewUI(log);
    CQPlugInUIShell shell{ui};
    CQGfxDigiAdapter adapter{&shell, 1};
    CFakeHostControls controls{log};

    DigiAdapterTest()
    {
        // Set before any service is replaced, since nearly all the fakes dereference it as soon as
        // the adapter calls them.
        g_source = &source;
        host.Replace(ZV_SERVICE_EDITOR_TICK_COUNT, reinterpret_cast<void*>(&FakeTick));
        host.Replace(ZV_SERVICE_EDITOR_DOUBLE_CLICK_TIME, reinterpret_cast<void*>(&FakeDoubleClickTime));
        host.Replace(ZV_SERVICE_EDITOR_STILL_DOWN, reinterpret_cast<void*>(&FakeStillDown));
        host.Replace(ZV_SERVICE_EDITOR_GET_MOUSE, reinterpret_cast<void*>(&FakeGetMouse));
        host.Replace(ZV_SERVICE_EDITOR_INVALIDATE, reinterpret_cast<void*>(&FakeInvalidate));
        host.Replace("Tokens.Dispatch", reinterpret_cast<void*>(&FakeDispatch));
        // The editor exists after this call, so tests may use ui->bound and ui->free. What
        // building and connecting recorded is cleared below, which lets tests compare the whole
        // log.
        adapter.GetRect();
        adapter.SetHostControls(&controls);
        log.clear();
        source.invalidated.clear();
    }
    ~DigiAdapterTest() override { g_source = nullptr; }

    // Runs a complete gesture: MouseDown follows the script and comes back after the release, so
    // both the down and the up line are in the log when this returns. The mouse is placed at the
    // press point first, because with no scripted moves the release is reported from there.
    void Click(int16_t i_h, int16_t i_v, uint16_t i_modifiers = 0)
    {
        source.h = i_h;
        source.v = i_v;
        adapter.MouseDown(EventAt(i_h, i_v, i_modifiers));
    }
};

} // namespace

TEST(CQGfxDigiAdapter, NeedsAUIShell)
{
    try {
        CQGfxDigiAdapter adapter(nullptr, 1);
        FAIL() << "made without a UI shell";
    } catch (const CDAEError& error) {
        EXPECT_EQ(error.Code(), -33);
    }
}

TEST_F(DigiAdapterTest, TheRectangleQueryBuildsTheEditorOnceAndSizesTheOffscreen)
{
    // The fixture has already asked once, so this is the second query; a build count of 1 shows
    // that it did not build the editor again.
    const zovud::QDRect rect = adapter.GetRect();
    EXPECT_EQ(ui->builds, 1);
    EXPECT_EQ(shell.GetUIAdapter(), &adapter);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 40);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(adapter.GetOffscreen().GetWidth(), 100);
    EXPECT_EQ(adapter.GetOffscreen().GetHeight(), 40);
}

TEST_F(DigiAdapterTest, CanvasWordsBecomePortWordsWithRedGreenBlueInBytesOneToThree)
{
    // The top byte 0x11 is dropped and 22, 33, 44 follow a zero byte. The check reads memory
    // rather than the number, because the order of the bytes is what counts: on a little-endian
    // machine the word itself is 0x44332200.
    const uint32_t port = CQGfxDigiAdapter::PortPixelOf(0x11223344u);
    uint8_t bytes[4];
    std::memcpy(bytes, &port, 4);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(bytes[3], 0x44);
}

TEST_F(DigiAdapterTest, DrawCopiesOnlyWhatLiesInsideTheEditorAndThePort)
{
    // A port larger than the editor, filled with a sentinel; the host asks
    // for far more than the editor covers.
    std::vector<uint8_t> pixels(size_t(130) * 60 * 4, 0xEE);
    ZvWindowPort port{pixels.data(), 130 * 4, 130, 60, 0, 0};
    adapter.SetPort(&port);
    zovud::QDRect all;
    all.top = -10;
    all.left = -10;
    all.bottom = 500;
    all.right = 500;
    adapter.Draw(all);
    EXPECT_EQ(port.foreColor, 33);
    EXPECT_EQ(port.backColor, 30);
    // The canvas's background word 0xFF008FAF reads red 00, green 8F, blue AF.
    const uint8_t* inside = pixels.data() + size_t(39) * 130 * 4 + 99 * 4;
    EXPECT_EQ(inside[0], 0x00);
    EXPECT_EQ(inside[1], 0x00);
    EXPECT_EQ(inside[2], 0x8F);
    EXPECT_EQ(inside[3], 0xAF);
    // Column 100 and row 40 are the first ones outside the 100 x 40 editor, so the sentinel has to
    // survive there.
    EXPECT_EQ(pixels[size_t(39) * 130 * 4 + 100 * 4], 0xEE);
    EXPECT_EQ(pixels[size_t(40) * 130 * 4], 0xEE);

    // A port smaller than the editor is written inside its own bounds only
    // (the sanitizer build would catch a write past it).
    std::vector<uint8_t> small(size_t(30) * 20 * 4, 0xEE);
    ZvWindowPort smallPort{small.data(), 30 * 4, 30, 20, 0, 0};
    adapter.SetPort(&smallPort);
    adapter.Draw(all);
    // The last byte is the blue of the pixel in the port's bottom right corner, which shows that
    // the copy filled the small port to its end.
    EXPECT_EQ(small.back(), 0xAF);
}

TEST_F(DigiAdapterTest, InvalidatedAreasGrowToWholeHostPixels)
{
    adapter.InvalidateRect(QGfxRectF(10.2f, 5.7f, 20.4f, 15.5f));
    adapter.InvalidateAll();
    ASSERT_EQ(source.invalidated.size(), 2u);
    // The service takes top, left, bottom, right, while QGfxRectF takes left first. Top 5.7
    // becomes 5, left 10.2 becomes 10, bottom 15.5 becomes 16 and right 20.4 becomes 20.
    EXPECT_EQ(source.invalidated[0], (std::vector<int16_t>{5, 10, 16, 20}));
    EXPECT_EQ(source.invalidated[1], (std::vector<int16_t>{0, 0, 40, 100}));
}

TEST_F(DigiAdapterTest, HostModifiersMapToTheCanvasBits)
{
    // Both option keys share bit 2, while right shift and right control have bits of their own.
    // Caps lock and button-up add nothing, and combined keys add up: 1 + 128 = 129.
    const struct {
        uint16_t host;
        uint32_t canvas;
    } cases[] = {
        {ZV_MOD_COMMAND, 4},      {ZV_MOD_SHIFT, 1},        {ZV_MOD_OPTION, 2},
        {ZV_MOD_CONTROL, 8},      {ZV_MOD_RIGHT_SHIFT, 16}, {ZV_MOD_RIGHT_OPTION, 2},
        {ZV_MOD_RIGHT_CONTROL, 128}, {ZV_MOD_CAPS_LOCK, 0}, {ZV_MOD_BUTTON_UP, 0},
        {uint16_t(ZV_MOD_SHIFT | ZV_MOD_RIGHT_CONTROL), 129},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQGfxDigiAdapter::ModifiersOf(c.host), c.canvas) << std::hex << c.host;
}

TEST_F(DigiAdapterTest, AnOptionClickOnABoundViewResetsItsControlAndNothingElse)
{
    Click(10, 10, ZV_MOD_OPTION);
    // 1002 is the fake's default for number 2. Being the only line, it also shows that the view
    // got no mouse event and the control was neither touched nor released.
    EXPECT_EQ(log, Log{"edit 2=1002"});
    // On unbound space it is an ordinary click with the option bit.
    log.clear();
    Click(70, 10, ZV_MOD_OPTION);
    // Positions are local to the view: F starts at x 50, so 70 in the window is 20 here.
    EXPECT_EQ(log, (Log{"F down 20,10 m2 d0", "F up 20,10 m2 d0"}));
}

TEST_F(DigiAdapterTest, ClicksWithinTheDoubleClickTimeAreMarked)
{
    // Clicks fall at ticks 1000, 1010, 1039 and 1069. The gaps of 10 and 29 are below the limit of
    // 30 and are marked; a gap of exactly 30 is not. The third click is 39 after the first, so the
    // time is measured from the click before it.
    Click(70, 10);
    source.tick += 10;
    Click(70, 10);
    source.tick += 29;
    Click(70, 10);
    source.tick += 30;
    Click(70, 10);
    // Each click logs a down and an up, so the downs are at the even places.
    const Log downs = {log[0], log[2], log[4], log[6]};
    EXPECT_EQ(downs, (Log{"F down 20,10 m0 d0", "F down 20,10 m0 d1", "F down 20,10 m0 d1", "F down 20,10 m0 d0"}));
}

TEST_F(DigiAdapterTest, ADragTouchesEditsAndReleasesTheControlWhileTheHostKeepsRunning)
{
    ui->bound->emitValue = true;
    source.script = {{20, 10}, {30, 12}, {40, 12}};
    Click(10, 10);
    // Divides in float and widens afterwards, as the view's signal does. Starting from a double
    // 0.1 could give a slightly different control value and break the text comparison.
    const int32_t at10 = ContinuousToControlLong(double(10 / 100.0f), 0.0, 1.0);
    const int32_t at40 = ContinuousToControlLong(double(40 / 100.0f), 0.0, 1.0);
    // Guards the indexing below. The lines of the moves in between are not compared one by one.
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log.front(), "touch 2");
    EXPECT_EQ(log[1], "B down 10,10 m0 d0");
    EXPECT_EQ(log[2], "edit 2=" + std::to_string(at10));
    EXPECT_EQ(log[log.size() - 3], "B up 40,12 m0 d0");
    EXPECT_EQ(log[log.size() - 2], "edit 2=" + std::to_string(at40));
    EXPECT_EQ(log.back(), "release 2");
    // One yield and one idle for each of the three scripted moves; the final query, which finds
    // the button up, adds none.
    EXPECT_EQ(controls.yields, 3);
    EXPECT_EQ(controls.idles, 3);
}

TEST_F(DigiAdapterTest, ControlCallsStayWithinTheHostsControls)
{
    // Index 1 is host number 2 (4 steps); index 2 would be number 3.
    adapter.SetDiscreteStep(1, 9);
    EXPECT_EQ(adapter.GetNumSteps(1), 4);
    EXPECT_EQ(adapter.GetDiscreteStep(1), 3);
    adapter.SetNormalized(0, 1.0f);
    // Index 2 would be number 3 and index -1 number 0. Neither exists, so these three calls leave
    // no line in the log.
    adapter.SetDiscreteStep(2, 1);
    adapter.TouchControl(2);
    adapter.ResetToDefault(-1);
    EXPECT_EQ(adapter.GetNumSteps(2), 0);
    // '5' is the one character the fake accepts, so the refusal comes from the index and not from
    // the character.
    EXPECT_FALSE(adapter.IsValidChar(2, '5'));
    EXPECT_TRUE(adapter.IsValidChar(0, '5'));
    EXPECT_EQ(log, (Log{"edit 2=" + std::to_string(DiscreteToControlLong(3, 0, 3)), "edit 1=2147483647"}));
    // Without a host process nothing reaches a host.
    adapter.SetHostControls(nullptr);
    log.clear();
    adapter.SetNormalized(0, 0.5f);
    adapter.TouchControl(0);
    // The fake still holds step 3 for this control; the 0 shows that the adapter keeps no copy of
    // its own.
    EXPECT_EQ(adapter.GetDiscreteStep(1), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(DigiAdapterTest, TextsGoThroughTheHostsConversions)
{
    controls.values[1] = 555;
    std::string text = "unchanged";
    adapter.GetValueString(0, text, 12);
    EXPECT_EQ(text, "+1.5 dB");
    controls.hasText = false;
    text = "unchanged";
    adapter.GetValueString(0, text, 12);
    EXPECT_EQ(text, "unchanged");
    adapter.SetValueFromText(0, "junk");
    adapter.SetValueFromText(0, "3");
    // The adapter hands over the control's current value, 555, with the length limit. Only the
    // text that parsed leads to an edit.
    EXPECT_EQ(log, (Log{"text 1 555 12", "text 1 555 12", "parse 1 junk", "parse 1 3", "edit 1=77"}));
}

TEST_F(DigiAdapterTest, PlusPastesTheClipboardIntoTheFocusOtherKeysGoToTheShell)
{
    ui->free->takesFocus = true;
    // Gives F the focus, which decides where the paste goes; the click's own lines are then
    // cleared.
    Click(70, 10);
    log.clear();
    ZvEventRecord key{};
    key.what = ZV_EVENT_KEY_DOWN;
    key.message = '+';
    bool handled = false;
    // An empty clipboard: the '+' is an ordinary key, which nobody takes.
    adapter.KeyDown(key, &handled);
    EXPECT_FALSE(handled);
    host.Sim().SetClipboardText("2.5");
    adapter.KeyDown(key, &handled);
    EXPECT_TRUE(handled);
    // 43 is the code of '+'. It appears once, so the key that pasted did not reach the fallback as
    // well.
    EXPECT_EQ(log, (Log{"unhandled key 43", "F paste 2.5"}));
}

TEST_F(DigiAdapterTest, AResizePostsTheWindowResizeToken)
{
    adapter.RequestWindowResize(300, 200);
    ASSERT_EQ(source.tokens.size(), 1u);
    const std::vector<uint8_t>& token = source.tokens[0];
    ASSERT_EQ(token.size(), 38u);
    // Reads four bytes in the machine's own order; memcpy avoids any demand on the alignment of
    // the byte vector.
    const auto word = [&](size_t i_at) {
        uint32_t value = 0;
        std::memcpy(&value, token.data() + i_at, 4);
        return value;
    };
    // The identifier from the host controls is expected twice, here and at offset 20.
    EXPECT_EQ(word(0), 0x01020304u);
    EXPECT_EQ(word(4), zovud::FourCC("SETV"));
    EXPECT_EQ(word(8), zovud::FourCC("WNRS"));
    EXPECT_EQ(word(12), zovud::FourCC("DGDN"));
    EXPECT_EQ(word(16), zovud::FourCC("Proc"));
    EXPECT_EQ(word(20), 0x01020304u);
    EXPECT_EQ(word(24), 0u);
    EXPECT_EQ(word(28), 0u);
    uint16_t length = 0;
    // The last field repeats the token's own length: two bytes at offset 36 make 38.
    std::memcpy(&length, token.data() + 36, 2);
    EXPECT_EQ(length, 38);
}

TEST_F(DigiAdapterTest, BundleFilesAreReadWholeWhenTheyExistAndStayInTheFolder)
{
    testsupport::TempBundle bundle;
    // The bundle setting is shared beyond this test, so the earlier one is kept and put back at
    // the end.
    const zovud::BundleRef previous = zovud::GetPlugInBundle();
    zovud::SetPlugInBundle(bundle.Ref());
    {
        // Each temporary stream closes at the end of its statement, so the bytes are in the file
        // before the adapter reads it.
        std::ofstream(bundle.Ref().ResourceFolder() + "/knob.png", std::ios::binary) << "PNGDATA";
        std::ofstream(bundle.Ref().ResourceFolder() + "/empty.bin", std::ios::binary);
    }
    QGfxResource resource = adapter.LoadResource(zovud::FourCC("PNG "), "knob.png");
    // Seven bytes with no terminator, which is why the string below is built with an explicit
    // length. Stopping here on a wrong size prevents reading past the data.
    ASSERT_EQ(resource.size, 7);
    EXPECT_TRUE(resource.fromFile);
    EXPECT_EQ(resource.name, "knob.png");
    EXPECT_EQ(std::string(static_cast<const char*>(resource.data), 7), "PNGDATA");
    adapter.ReleaseResource(resource);
    EXPECT_EQ(adapter.GetResourcePath(0, "knob.png"), bundle.Ref().ResourceFolder() + "/knob.png");
    // An empty file and names that leave the folder give the same result as a missing file, so a
    // caller has only null data to test for.
    for (const char* name : {"missing.png", "empty.bin", "../Resources/knob.png", "/etc/passwd", ""}) {
        const QGfxResource none = adapter.ReadBundleFile(name);
        EXPECT_EQ(none.data, nullptr) << name;
        EXPECT_EQ(none.size, 0) << name;
    }
    EXPECT_EQ(adapter.GetResourcePath(0, "../Resources/knob.png"), "");
    zovud::SetPlugInBundle(previous);
}
