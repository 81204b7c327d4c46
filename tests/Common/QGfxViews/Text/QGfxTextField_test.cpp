// The text field on a real canvas, with its two signals answered the way a
// control binding answers them: the entered text sets the control, and the
// requested text is the control's own text for its value.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QGfxViews/Text/QGfxTextField.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A control that takes typed numbers and shows its value in decibels.
struct GainControl
{
    // One decimal is printed whatever the value, so 0 reads "0.0 dB" and 12 reads "12.0 dB". The
    // tests compare against these exact strings.
    std::string Text() const
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.1f dB", value);
        return text;
    }
    // Both slots keep this object's address, so the control has to stay in place while the field
    // can signal. Tests reset it by assignment, which clears the records and leaves the address
    // valid.
    void Connect(QGfxTextField& i_field)
    {
        i_field.SignalTextEntered().connect([this](const std::string& i_text, bool i_accepted) {
            entered.push_back(i_text);
            // Each entry is recorded, but only an accepted one changes the value. atof reads the
            // leading number and stops at the rest, so "0.0 dB" gives 0.
            if (i_accepted)
                value = std::atof(i_text.c_str());
        });
        i_field.SignalTextRequest().connect([this](std::string& o_text, int32_t i_length) {
            // Counting requests lets a test see that the field asked again even when the text it
            // got back is the same.
            ++requests;
            length = i_length;
            o_text = Text();
            return true;
        });
    }

    double value = 0.0;
    std::vector<std::string> entered;
    int requests = 0;
    int32_t length = 0;
};

class TextFieldTest : public CanvasFixture
{
protected:
    // The default attributes select the whole text on focus, so the first typed key replaces the
    // shown "0.0 dB" instead of joining it. A test that calls this twice first removes and deletes
    // the earlier field.
    QGfxTextField& Make(const QAttributes& i_attributes = QAttributes(a_selectAllWhenFocused.WithFlag(true)),
                        bool i_connect = true)
    {
        field = new QGfxTextField(i_attributes);
        // The slots go in before the value arrives below, so the request it causes finds an
        // answer.
        if (i_connect)
            control.Connect(*field);
        canvas.GetRoot()->AddChild(c_frame, field);
        IdleAt(-1, -1);
        // The control's value arrives as it does when the editor opens.
        canvas.SetViewValue(field, 0.5f);
        field->Update();
        return *field;
    }

    void Key(int32_t i_char)
    {
        QGfxCanvasEvent event;
        event.charCode = i_char;
        canvas.OnEvent(event);
    }
    void Type(const std::string& i_text)
    {
        for (char c : i_text)
            Key(static_cast<unsigned char>(c));
    }
    void Click(float i_x, float i_y)
    {
        Down(i_x, i_y);
        Up(i_x, i_y);
    }
    void ClickField() { Click(100, 30); }
    // The text as the next draw shows it.
    std::string Shown()
    {
        // Text waiting to be shown is taken in by Update, so GetText alone could still give the
        // older text.
        field->Update();
        return field->GetText();
    }

    // Left, top, right and bottom edges: the field is 160 wide and 20 high, and ClickField presses
    // its centre at (100, 30).
    static constexpr QGfxRectF c_frame = QGfxRectF(20, 20, 180, 40);
    static constexpr int32_t c_return = 13;
    static constexpr int32_t c_enter = 3;
    static constexpr int32_t c_escape = 27;
    GainControl control;
    // Null until Make runs, which the looping tests use to tell whether an earlier field must be
    // removed first.
    QGfxTextField* field = nullptr;
};

TEST_F(TextFieldTest, ShowsTheControlsTextWhenAValueArrives)
{
    Make();
    EXPECT_EQ(Shown(), "0.0 dB");
    EXPECT_EQ(control.length, QGfxTextField::c_requestLength);
    EXPECT_FALSE(field->IsEditing());
}

TEST_F(TextFieldTest, TypingAndReturnSendsTheTextOnceAndShowsTheControlsAnswer)
{
    // Both keys must commit alike, so each gets a fresh control and field.
    for (int32_t key : {c_return, c_enter})
    {
        SCOPED_TRACE(key);
        control = GainControl();
        // RemoveView hands the view back and the test deletes it. Left in place, the old field
        // would share the frame with the new one and stay connected to the same control.
        if (field != nullptr)
            delete canvas.GetRoot()->RemoveView(field);
        Make();
        ClickField();
        ASSERT_EQ(canvas.GetFocus(), field);
        EXPECT_TRUE(field->IsEditing());
        Type("12");
        EXPECT_EQ(field->GetText(), "12");
        Key(key);

        // A single entry shows that losing the focus after the key does not send the text a second
        // time.
        EXPECT_EQ(control.entered, std::vector<std::string>{"12"});
        EXPECT_EQ(control.value, 12.0);
        // The typed "12" becomes the value 12, and the field then shows the control's wording of
        // it, not the typed characters.
        EXPECT_EQ(Shown(), "12.0 dB");
        EXPECT_EQ(canvas.GetFocus(), nullptr);
        EXPECT_FALSE(field->IsEditing());
        EXPECT_FALSE(field->GetCaret().IsValid());
    }
}

TEST_F(TextFieldTest, EscapeRestoresTheControlsTextAndSendsNothing)
{
    Make();
    ClickField();
    Type("99");
    Key(c_escape);
    EXPECT_TRUE(control.entered.empty());
    EXPECT_EQ(control.value, 0.0);
    // The text comes from the control, whose value is still 0 because "99" never reached it.
    EXPECT_EQ(Shown(), "0.0 dB");
    EXPECT_EQ(canvas.GetFocus(), nullptr);
}

TEST_F(TextFieldTest, APressElsewhereCommitsOnce)
{
    Make();
    ClickField();
    Type("-3");
    // The point lies below and left of the field's frame, so the press takes the focus away, and
    // that commits the text.
    Click(5, 90);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_EQ(control.entered, std::vector<std::string>{"-3"});
    EXPECT_EQ(Shown(), "-3.0 dB");
}

TEST_F(TextFieldTest, APasteTakesOnlyTheFirstLine)
{
    const struct
    {
        const char* pasted;
        // What the field holds after the paste. A leading break leaves an empty first line, so
        // "\nabc" inserts nothing, yet the selected "0.0 dB" is still replaced.
        const char* inserted;
    } cases[] = {{"12\n34", "12"}, {"12\r\n34", "12"}, {"7", "7"}, {"\nabc", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pasted);
        control = GainControl();
        if (field != nullptr)
            delete canvas.GetRoot()->RemoveView(field);
        Make();
        ClickField();
        EXPECT_TRUE(canvas.PasteToFocus(c.pasted));
        EXPECT_EQ(field->GetText(), c.inserted);
    }
}

TEST_F(TextFieldTest, AnEmptyEntrySendsNothingButStillShowsTheControlsText)
{
    for (const char* typed : {"", "\n\n"})
    {
        control = GainControl();
        if (field != nullptr)
            delete canvas.GetRoot()->RemoveView(field);
        Make();
        ClickField();
        Key(8);  // the selected text goes
        // Line breaks alone count as empty (typed in, as a paste would drop them).
        field->InsertText(typed);
        // Making the field already caused requests, so the count is taken here to measure only
        // what Return adds.
        const int before = control.requests;
        Key(c_return);
        EXPECT_TRUE(control.entered.empty());
        EXPECT_GT(control.requests, before);
        EXPECT_EQ(Shown(), "0.0 dB");
    }
}

// Return commits even when nothing was typed. The full text "0.0 dB" goes out, unit included, and
// the control has to read it back.
TEST_F(TextFieldTest, ReturnWithoutAChangeSendsTheUnchangedText)
{
    Make(QAttributes());
    ClickField();
    Key(c_return);
    EXPECT_EQ(control.entered, std::vector<std::string>{"0.0 dB"});
}

TEST_F(TextFieldTest, AValueArrivingWhileTypingIsIgnoredUntilTheCommit)
{
    Make();
    ClickField();
    Type("4");
    control.value = 6.0;
    // The new value only tells the field to ask again; the 0.7 itself is never shown. Typing holds
    // that back, so "4" stays until Escape drops it and the control answers "6.0 dB".
    canvas.SetViewValue(field, 0.7f);
    EXPECT_EQ(Shown(), "4");
    Key(c_escape);
    EXPECT_EQ(Shown(), "6.0 dB");
}

TEST_F(TextFieldTest, WithoutSlotsACommitKeepsTheTypedText)
{
    Make(QAttributes(a_selectAllWhenFocused.WithFlag(true)), false);
    // With no slot to answer the request, the arriving value leaves the field empty.
    EXPECT_EQ(Shown(), "");
    ClickField();
    Type("12");
    Key(c_return);
    EXPECT_EQ(Shown(), "12");
    // An arriving value changes nothing either.
    canvas.SetViewValue(field, 0.2f);
    EXPECT_EQ(Shown(), "12");
}

TEST_F(TextFieldTest, CentresItsTextUnlessTheCallerSaysOtherwise)
{
    Make(QAttributes());
    // Kept as a number because the field is deleted on the next line.
    const float centred = field->GetLineOrigin(0).y;
    delete canvas.GetRoot()->RemoveView(field);
    Make(QAttributes(a_verticalAlignment.WithInteger(0)));
    const float top = field->GetLineOrigin(0).y;
    ASSERT_FALSE(field->GetLines().empty());
    // The line's origin is its baseline, so at the top alignment it sits exactly one ascent below
    // the field's top edge.
    EXPECT_EQ(top, static_cast<float>(field->GetLines()[0].m_ascent));
    // y grows downwards, so the centred line has the larger origin.
    EXPECT_GT(centred, top);
}

TEST_F(TextFieldTest, ResizesToFitOnlyWhenItsSetSaysSo)
{
    Make(QAttributes(a_resizesToFitContent.WithFlag(true)));
    field->SetText("wide enough", true);
    field->Update();
    IdleAt(-1, -1);
    // Only a change of width is asked for, since the fitted width depends on the font.
    EXPECT_NE(field->GetFrame(1).Width(), c_frame.Width());

    delete canvas.GetRoot()->RemoveView(field);
    Make(QAttributes());
    field->SetText("wide enough", true);
    field->Update();
    IdleAt(-1, -1);
    EXPECT_EQ(field->GetFrame(1).Width(), c_frame.Width());
}

// The static label ----------------------------------------------------------------

class TextLabelTest : public CanvasFixture
{
};

TEST_F(TextLabelTest, ShowsItsTextAtTheFirstDrawAndTakesNoPress)
{
    auto* label = new QGfxText("Gain", QAttributes(a_textColor.WithColour(QGfxColor(1, 1, 1, 1))));
    canvas.GetRoot()->AddChild(QGfxRectF(20, 20, 180, 40), label);
    IdleAt(-1, -1);
    // Idling does not lay the text out; the render that follows does.
    EXPECT_TRUE(label->IsLayoutPending());
    canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height));
    EXPECT_EQ(label->GetText(), "Gain");
    int ink = 0;
    for (int x = 20; x < 180; ++x)
        for (int y = 20; y < 40; ++y)
            ink += ((PixelAt(x, y) >> 16) & 0xFF) > 128 ? 1 : 0;
    // Counts pixels whose red is above 128 inside the label's frame. The low bound proves that
    // text was drawn without tying the test to a font's shapes.
    EXPECT_GT(ink, 10);

    Down(30, 30);
    // The press lands inside the label's frame, so position is not why it gets no capture.
    EXPECT_NE(canvas.GetCapture(), label);
    Up(30, 30);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_FALSE(label->GetCaret().IsValid());
}

TEST_F(TextLabelTest, TheCallersSetWinsOverTheLabelsDefaults)
{
    auto* plain = new QGfxText(QAttributes());
    // The caller's false must beat the label's own default, which the plain label shows to be
    // true.
    auto* editable = new QGfxText(QAttributes(a_disableEditing.WithFlag(false)));
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 100, 20), plain);
    canvas.GetRoot()->AddChild(QGfxRectF(0, 50, 100, 70), editable);
    IdleAt(-1, -1);
    EXPECT_TRUE(plain->IsEditingDisabled());
    EXPECT_FALSE(plain->AcceptsClicks());
    EXPECT_FALSE(editable->IsEditingDisabled());
    // Without text a label shows nothing.
    EXPECT_EQ(plain->GetText(), "");
    Down(50, 60);
    Up(50, 60);
    EXPECT_EQ(canvas.GetFocus(), editable);
}

TEST_F(TextLabelTest, AFlagSetAgainAndBackReadsAsTheCallerLastSaidIt)
{
    // The label's defaults must not hide under the caller's records and come
    // back when the caller changes its mind twice.
    auto* label = new QGfxText(QAttributes(a_disableEditing.WithFlag(false)));
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 100, 20), label);
    IdleAt(-1, -1);
    // Starts from the constructor's false and flips four times, ending at false so that the click
    // below can give the label the focus.
    for (const bool disabled : {true, false, true, false}) {
        label->SetAttributes(QAttributes(a_disableEditing.WithFlag(disabled)));
        EXPECT_EQ(label->IsEditingDisabled(), disabled);
    }
    Down(50, 10);
    Up(50, 10);
    EXPECT_EQ(canvas.GetFocus(), label);
}

TEST_F(TextFieldTest, AnAlignmentSetAgainAndBackReadsAsTheCallerLastSaidIt)
{
    auto* top = new QGfxTextField(QAttributes(a_verticalAlignment.WithInteger(0)));
    canvas.GetRoot()->AddChild(QGfxRectF(0, 100, 100, 140), top);
    IdleAt(-1, -1);
    top->SetAttributes(QAttributes(a_verticalAlignment.WithInteger(1)));
    top->SetAttributes(QAttributes(a_verticalAlignment.WithInteger(0)));
    // After 0, 1 and 0 again, a leftover record of the 1 or of the field's own default would show
    // up here.
    EXPECT_EQ(top->GetAttributes().Find(a_verticalAlignment).GetInteger(), 0);
}

} // namespace
