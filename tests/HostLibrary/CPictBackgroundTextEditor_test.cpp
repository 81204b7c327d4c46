// The library's text editor and the root's key focus: a click gives the
// editor the keys; Return stores the typed text through the control's own
// conversion, Escape drops it, a click elsewhere stores it; the delegate
// hears each edit begin and end.
#include "HostLibrary/CPictBackgroundTextEditor.h"

#include <gtest/gtest.h>

#include "HostLibrary/CPictBackgroundTextEditor_Delegate.h"
#include "Support/LegacyViewFixture.h"

namespace {

struct CRecordingDelegate : CPictBackgroundTextEditor_Delegate {
    void TextEditorBeganEditing(CPictBackgroundTextEditor*) override { events.push_back("began"); }
    void TextEditorEndedEditing(CPictBackgroundTextEditor*, bool i_stored) override
    {
        events.push_back(i_stored ? "stored" : "dropped");
    }
    std::vector<std::string> events;
};

struct TextEditor : legacytest::LegacyViewTest {
    void SetUp() override
    {
        CPictBackgroundTextEditor::RegisterViewClass();
        editor = MakeAs<CPictBackgroundTextEditor>("!PictBackgroundTextEditor[('NoID')('gain')]", 10, 10, 40, 12);
        ASSERT_NE(editor, nullptr);
        Attach(editor, 1);
        editor->SetDelegate(&delegate);
    }
    bool Type(char i_key)
    {
        ZvEventRecord event{};
        event.what = ZV_EVENT_KEY_DOWN;
        event.message = uint8_t(i_key);
        bool handled = false;
        m_root->KeyDown(event, &handled);
        return handled;
    }
    double Gain()
    {
        return m_effect.GetContinuousControlValue(1);
    }
    CPictBackgroundTextEditor* editor = nullptr;
    CRecordingDelegate delegate;
};

} // namespace

TEST_F(TextEditor, ReturnStoresEscapeDropsAndAClickElsewhereStores)
{
    EXPECT_FALSE(Type('1'));  // no focus yet: the host keeps the key
    EXPECT_EQ(editor->GetText(), "1.00");

    m_root->MouseDown(Press(12, 12));
    EXPECT_EQ(m_root->GetKeyFocus(), editor);
    for (char key : std::string("1.5"))
        EXPECT_TRUE(Type(key));
    EXPECT_TRUE(Type(8));
    EXPECT_TRUE(Type('7'));
    EXPECT_EQ(editor->GetText(), "1.7");
    EXPECT_TRUE(Type(13));
    EXPECT_NEAR(Gain(), 1.7, 1e-6);
    EXPECT_EQ(m_root->GetKeyFocus(), nullptr);
    EXPECT_EQ(editor->GetText(), "1.70");

    m_root->MouseDown(Press(12, 12));
    Type('0');
    EXPECT_TRUE(Type(27));
    EXPECT_NEAR(Gain(), 1.7, 1e-6);
    EXPECT_EQ(editor->GetText(), "1.70");

    m_root->MouseDown(Press(12, 12));
    Type('2');
    m_root->MouseDown(Press(150, 140));
    EXPECT_NEAR(Gain(), 2.0, 1e-6);
    EXPECT_EQ(m_root->GetKeyFocus(), nullptr);

    // Text the control cannot read changes nothing.
    m_root->MouseDown(Press(12, 12));
    Type('x');
    Type(9);
    EXPECT_NEAR(Gain(), 2.0, 1e-6);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"began", "stored", "began", "dropped", "began", "stored",
                                                         "began", "stored"}));
}
