// Text fields and buttons bound to controls through the UI shell, with a
// host side that owns the controls: an edit goes to the host, the host sets
// the control and shows its value back on the bound views, and the views ask
// the host for the text they show.
#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/QGfxRadioButton.h"
#include "Common/QGfxViews/QGfxStateButton.h"
#include "Common/QGfxViews/Text/QGfxTextField.h"
#include "Common/QPlugIn/CQPlugInUI.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/IQPlugInUIShellInterface.h"
#include "Common/QPlugIn/IQPlugUIAdapterInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{

// Drives a plug-in editor through CQPlugInUIShell with mouse, key and paste input, then checks
// what reached the host and what the views show. Input on a bound view arrives at CHostSide as
// SetValueFromText, SetDiscreteStep or SendMessageToPlugIn. The two setters store the new value
// and call ShowControlValue on the same shell, and the views then fetch their text through
// GetValueString. The fixture has to attach the host, idle the canvas and show the first values
// before a test clicks.
constexpr int32_t c_gain = 0;
constexpr int32_t c_mode = 1;
constexpr int32_t c_band = 2;
constexpr int32_t c_name = 7;

// The host's side of the editor: three controls, a gain in decibels that
// takes typed numbers, a mode and a band with named steps.
class CHostSide : public IQPlugUIAdapterInterface
{
public:
    bool AcceptControl(int32_t) override { return true; }
    int32_t GetNumSteps(int32_t i_index) override { return int32_t(names[i_index].size()); }
    void TouchControl(int32_t) override {}
    // A control listed in names gives the name of its current step, and another one gives the gain
    // with one decimal, so 12 reads "12.0 dB". A step never set reads as 0, because the map
    // creates it on first use, and so yields the first name. The result is cut to i_maxLength
    // bytes.
    void GetValueString(int32_t i_index, std::string& io_text, int32_t i_maxLength) override
    {
        ++textRequests;
        char text[64];
        if (names.count(i_index) != 0)
            std::snprintf(text, sizeof(text), "%s", names[i_index][size_t(steps[i_index])].c_str());
        else
            std::snprintf(text, sizeof(text), "%.1f dB", gain);
        io_text = std::string(text).substr(0, size_t(i_maxLength));
    }
    void SetValueFromText(int32_t i_index, const std::string& i_text) override
    {
        // The text is recorded before it is parsed, so a test can tell a refused text from one
        // that was never sent.
        fromText.push_back(i_text);
        // Text that is not a whole number is refused; the control keeps its value.
        char* end = nullptr;
        const double value = std::strtod(i_text.c_str(), &end);
        // The whole text must be consumed: for "1.2.3" strtod stops at the second point, which
        // leaves *end at '.', and the text is refused. An empty text leaves end at the start and
        // is refused too.
        if (i_index != c_gain || end == i_text.c_str() || *end != '\0')
            return;
        gain = value;
        // The range of -24 to 24 dB maps to 0 to 1, so 12 dB is shown as (12 + 24) / 48 = 0.75.
        // The gain is stored first because the views answer a shown value by asking for its text.
        shell->ShowControlValue(i_index, float((value + 24.0) / 48.0), 0);
    }
    void ResetToDefault(int32_t) override {}
    bool IsValidChar(int32_t, uint16_t i_char) override
    {
        // A filter for single characters cannot judge the whole text: "1.2.3" passes here and is
        // turned down later by SetValueFromText.
        return (i_char >= '0' && i_char <= '9') || i_char == '-' || i_char == '.';
    }
    int32_t GetDiscreteStep(int32_t i_index) override { return steps[i_index]; }
    void SetDiscreteStep(int32_t i_index, int32_t i_step) override
    {
        // The step is stored before it is shown, since GetValueString reads it when the views ask
        // for their new text.
        steps[i_index] = i_step;
        shell->ShowControlValue(i_index, 0.0f, i_step);
    }
    void SetNormalized(int32_t, float) override {}
    void ReleaseControl(int32_t) override {}
    // The message is kept as a copy of its own, so the test can read it after the call has
    // returned.
    void SendMessageToPlugIn(const IEpMessage& i_message) override { messages.emplace_back(i_message); }
    void RequestWindowResize(int32_t, int32_t) override {}

    // Set by the fixture, and needed before an edit arrives, because both setters call through it.
    CQPlugInUIShell* shell = nullptr;
    double gain = 0.0;
    std::map<int32_t, int32_t> steps;
    std::map<int32_t, std::vector<std::string>> names = {{c_mode, {"Off", "Slow", "Fast"}},
                                                          {c_band, {"Low", "Mid", "High"}}};
    std::vector<std::string> fromText;
    std::vector<EpMessage<4096>> messages;
    int textRequests = 0;
};

// An editor of a gain field, a name field, a mode button and a band group.
class CEditorUI : public CQPlugInUI
{
public:
    void SetUIShell(IQPlugInUIShellInterface* i_shell) override
    {
        // The base class gets the shell before the views are made and bound. The frames below do
        // not overlap, so a click at the middle of one reaches that view alone.
        CQPlugInUI::SetUIShell(i_shell);
        QGfxView* root = i_shell->SetCanvasSize(300, 100);
        // Selecting everything on focus lets typed text replace the shown text: a click and "12"
        // give "12", with nothing left of "0.0 dB".
        gain = new QGfxTextField(QAttributes(a_selectAllWhenFocused.WithFlag(true)));
        i_shell->BindView(c_gain, root->AddChild(QGfxRectF(10, 10, 110, 30), gain));
        name = new QGfxTextField(QAttributes(a_selectAllWhenFocused.WithFlag(true)));
        // Bound with BindTextField, this field reports an edit as a TextChange message, where the
        // gain field bound with BindView goes through SetValueFromText.
        i_shell->BindTextField(c_name, root->AddChild(QGfxRectF(120, 10, 220, 30), name));
        mode = new QGfxStateButton(QAttributes());
        i_shell->BindView(c_mode, root->AddChild(QGfxRectF(230, 10, 290, 30), mode));
        const char* labels[] = {"Low", "Mid", "High"};
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* radio = new QGfxRadioButton(labels[i], QAttributes(a_radioIndex.WithInteger(i)));
            // The three buttons share one control, so a step shown for c_band reaches the whole
            // group. The radio index is the step a button stands for.
            i_shell->BindView(c_band, root->AddChild(QGfxRectF(10 + 60.0f * i, 50, 60 + 60.0f * i, 80), radio));
            band.push_back(radio);
        }
    }

    QGfxTextField* gain = nullptr;
    QGfxTextField* name = nullptr;
    QGfxStateButton* mode = nullptr;
    std::vector<QGfxRadioButton*> band;
};

class BoundWidgetsTest : public ::testing::Test
{
protected:
    // The members' order matters: ui exists before shell is built from it, and host, declared
    // first, is destroyed after the shell that points to it.
    BoundWidgetsTest() : ui(new CEditorUI), shell(ui)
    {
        host.shell = &shell;
        shell.AttachUIAdapter(&host);
        canvas = shell.GetCanvas();
        QGfxCanvasEvent idle;
        canvas->Idle(idle);
        // The host shows every control's value as the editor opens.
        shell.ShowControlValue(c_gain, 0.5f, 0);
        // The last argument is the step for the mode and the band. The 0.5 given for the gain is 0
        // dB on the host's scale, (0 + 24) / 48.
        shell.ShowControlValue(c_mode, 0.0f, 0);
        shell.ShowControlValue(c_band, 0.0f, 0);
    }

    static QGfxCanvasEvent At(float i_x, float i_y, int32_t i_type)
    {
        QGfxCanvasEvent event;
        event.type = i_type;
        event.x = i_x;
        event.y = i_y;
        return event;
    }
    void Click(float i_x, float i_y)
    {
        canvas->OnMouseDown(At(i_x, i_y, QGfxCanvasEvent::e_mouseDown));
        canvas->OnMouseUp(At(i_x, i_y, QGfxCanvasEvent::e_mouseUp));
    }
    // Keys enter through the shell and not the canvas, so the shell's own key handling is part of
    // what is tested.
    void Key(int32_t i_char)
    {
        QGfxCanvasEvent event;
        event.charCode = i_char;
        shell.HandleKeyEvent(event);
    }
    void Type(const std::string& i_text)
    {
        // The cast to unsigned char keeps bytes above 127 from becoming negative character codes.
        for (char c : i_text)
            Key(static_cast<unsigned char>(c));
    }
    static std::string Shown(QGfxTextEditor* i_view)
    {
        // Update comes before the read so that the view can bring its text up to date. Tests that
        // look at an unfinished edit call GetText directly.
        i_view->Update();
        return i_view->GetText();
    }

    CHostSide host;
    CEditorUI* ui;
    CQPlugInUIShell shell;
    QGfxCanvas* canvas = nullptr;
};

TEST_F(BoundWidgetsTest, TypingTwelveAndReturnSendsTheTextOnceAndShowsTheHostsText)
{
    EXPECT_EQ(Shown(ui->gain), "0.0 dB");
    Click(60, 20);
    ASSERT_EQ(canvas->GetFocus(), ui->gain);
    Type("12");
    Key(QGfxCanvasEvent::c_returnChar);
    // Return both commits the text and gives up the focus, and the single entry shows that losing
    // the focus does not send it a second time.
    EXPECT_EQ(host.fromText, std::vector<std::string>{"12"});
    EXPECT_EQ(host.gain, 12.0);
    EXPECT_EQ(Shown(ui->gain), "12.0 dB");
    EXPECT_EQ(canvas->GetFocus(), nullptr);
}

TEST_F(BoundWidgetsTest, EscapeRestoresTheControlsText)
{
    Click(60, 20);
    Type("-6");
    EXPECT_EQ(ui->gain->GetText(), "-6");
    // 27 is the Escape character. It ends the edit without sending, so the field goes back to the
    // host's text and not to "-6".
    Key(27);
    EXPECT_TRUE(host.fromText.empty());
    EXPECT_EQ(Shown(ui->gain), "0.0 dB");
    EXPECT_EQ(canvas->GetFocus(), nullptr);
}

TEST_F(BoundWidgetsTest, APasteOfTwoLinesTakesTheFirst)
{
    Click(60, 20);
    EXPECT_TRUE(canvas->PasteToFocus("3\n4"));
    EXPECT_EQ(ui->gain->GetText(), "3");
    Key(QGfxCanvasEvent::c_returnChar);
    EXPECT_EQ(host.fromText, std::vector<std::string>{"3"});
    EXPECT_EQ(Shown(ui->gain), "3.0 dB");
}

TEST_F(BoundWidgetsTest, RefusedKeysAndTextLeaveTheControlAsItWas)
{
    Click(60, 20);
    Type("x");  // the control's filter turns the key down: the selection stays
    EXPECT_EQ(ui->gain->GetText(), "0.0 dB");
    EXPECT_TRUE(canvas->PasteToFocus("1.2.3"));
    EXPECT_EQ(ui->gain->GetText(), "1.2.3");
    Key(QGfxCanvasEvent::c_returnChar);
    EXPECT_EQ(host.fromText, std::vector<std::string>{"1.2.3"});
    EXPECT_EQ(host.gain, 0.0);
    // The host refused without showing a value, so the field has to return to the control's text
    // by itself.
    EXPECT_EQ(Shown(ui->gain), "0.0 dB");
}

TEST_F(BoundWidgetsTest, AFieldBoundForTextSendsATextChangeMessage)
{
    Click(170, 20);
    ASSERT_EQ(canvas->GetFocus(), ui->name);
    EXPECT_TRUE(canvas->PasteToFocus("Kick 2\nsnare"));
    Key(QGfxCanvasEvent::c_returnChar);
    // Neither the paste nor the change of focus adds a message of its own; the one message comes
    // with Return and holds the first pasted line.
    ASSERT_EQ(host.messages.size(), 1u);
    EpMessage<4096>& message = host.messages[0];
    EXPECT_TRUE(message.IsNamed("TextChange"));
    EXPECT_EQ(message.GetUInt32("source"), uint32_t(c_name));
    EXPECT_EQ(message.GetString("text"), "Kick 2");
    // Escape sends nothing.
    Click(170, 20);
    Key(27);
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(BoundWidgetsTest, AStateButtonStepsThroughTheControlsStates)
{
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
    {
        // The label is read before the click, so the list starts with the untouched state. The
        // four clicks take the step through 1, 2, 0 and 1, which is why the control ends at 1.
        shown.push_back(Shown(ui->mode));
        Click(260, 20);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Off", "Slow", "Fast", "Off"}));
    EXPECT_EQ(host.steps[c_mode], 1);
}

TEST_F(BoundWidgetsTest, ARadioGroupKeepsOneSelected)
{
    auto selected = [this]() {
        std::vector<bool> which;
        for (QGfxRadioButton* radio : ui->band)
            which.push_back(radio->IsSelected());
        return which;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    // The third button spans 130 to 180 and the second 70 to 120, so the clicks land on "High" and
    // then "Mid". The selection changes at once, without an idle in between.
    Click(160, 65);
    EXPECT_EQ(host.steps[c_band], 2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    Click(100, 65);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
}

} // namespace
