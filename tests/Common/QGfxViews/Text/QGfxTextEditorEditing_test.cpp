// Editing through the events the canvas delivers: typing, deleting, caret
// moves, selection by keys and mouse, the Command keys and the clipboard.
#include "Common/QGfxViews/Text/QGfxTextEditor.h"

#include "Support/DesktopHost.h"
#include "TextEditorFixture.h"

namespace
{

using zovud::test::DesktopHost;
using QGfxTextEditorKeys = TextEditorTest;

TEST_F(QGfxTextEditorKeys, TypingInsertsAtTheCaretAndBackspaceDeletesBeforeIt)
{
    MakeWith("ac");
    CaretAt(1);
    Type("b");
    EXPECT_EQ(editor->GetText(), "abc");
    EXPECT_EQ(CaretIndex(), 2);
    Key(c_right);
    // The caret sits before c after the insertion, so one step right has reached the end mark. The
    // tab goes in like any typed character, and the two backspaces below take the 1 and then the
    // tab.
    Type("\t1");
    EXPECT_EQ(editor->GetText(), "abc\t1");
    Key(c_backspace);
    Key(c_backspace);
    EXPECT_EQ(editor->GetText(), "abc");
    CaretAtStart();
    Key(c_backspace);  // nothing before the first glyph
    EXPECT_EQ(editor->GetText(), "abc");
    EXPECT_EQ(CaretIndex(), 0);
}

TEST_F(QGfxTextEditorKeys, TypedCharactersAreUnicode)
{
    MakeWith("");
    CaretAtStart();
    Key(0xE9);
    Key(0x20AC);
    Key(-23);      // not a character
    Key(0xD800);   // a lone surrogate
    EXPECT_EQ(editor->GetText(), "\xC3\xA9\xE2\x82\xAC");
    // Deletion works on glyphs, not on bytes: one backspace takes the whole euro sign, which is
    // three bytes in the text read back.
    Key(c_backspace);
    EXPECT_EQ(editor->GetText(), "\xC3\xA9");
}

TEST_F(QGfxTextEditorKeys, ArrowsMoveTheCaretAndStopAtTheEnds)
{
    MakeWith("abc");
    CaretAt(1);
    Key(c_left);
    Key(c_left);
    EXPECT_EQ(CaretIndex(), 0);
    // Five steps from index 0 over three glyphs: the two surplus ones must leave the caret on the
    // end mark at index 3.
    for (int i = 0; i < 5; ++i)
        Key(c_right);
    EXPECT_EQ(CaretIndex(), 3);
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());
    EXPECT_FALSE(editor->HasSelection());
}

TEST_F(QGfxTextEditorKeys, ShiftArrowsSelectAndPlainArrowsCollapse)
{
    MakeWith("hello");
    CaretAt(5);
    // The anchor stays at 5 while the active end goes to 3, which selects "lo".
    Key(c_left, c_shift);
    Key(c_left, c_shift);
    EXPECT_EQ(editor->GetSelectedText(), "lo");
    // A plain arrow with a selection only collapses it to the end on its own side. The caret lands
    // on 3, the selection's start, and not one further left on 2.
    Key(c_left);
    EXPECT_FALSE(editor->HasSelection());
    EXPECT_EQ(CaretIndex(), 3);

    Key(c_left, c_shift);
    Key(c_left, c_shift);
    // The active end had gone from 3 to 1, with "el" selected. Moving it right to 2 leaves only
    // the "l" between 2 and 3, and the plain right arrow below then collapses to 3.
    Key(c_right, c_shift);  // the active end moves back
    EXPECT_EQ(editor->GetSelectedText(), "l");
    Key(c_right);
    EXPECT_EQ(CaretIndex(), 3);

    // Typing replaces the selection; backspace deletes it.
    Key(c_left, c_shift);
    Key(c_left, c_shift);
    // The selection is "el", from 1 to 3. The typed L takes its place and the caret stands after
    // it at 2, so the two shifted steps that follow select "lo".
    Type("L");
    EXPECT_EQ(editor->GetText(), "hLlo");
    Key(c_right, c_shift);
    Key(c_right, c_shift);
    Key(c_backspace);
    EXPECT_EQ(editor->GetText(), "hL");
    EXPECT_EQ(editor->GetSelectedText(), "");
}

TEST_F(QGfxTextEditorKeys, UpAndDownKeepTheColumn)
{
    MakeWith("abcdef\nab\nabcdef");
    CaretAt(4);  // before e
    // Indices count the breaks too: a to f are 0 to 5, the first break is 6, a and b are 7 and 8,
    // and the second break is 9. The short line has no fifth column, so the caret stops on its
    // break, but the wanted column must survive for the next move.
    Key(c_down);
    EXPECT_EQ(CaretIndex(), 9);  // the short line's end
    Key(c_down);
    EXPECT_EQ(CaretIndex(), 14);  // back in the column of e
    // There is no line below the last one, so down goes to the end of the text. Up from the first
    // line mirrors this and goes to index 0.
    Key(c_down);
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());
    CaretAt(14);
    Key(c_up);
    Key(c_up);
    EXPECT_EQ(CaretIndex(), 4);
    Key(c_up);
    EXPECT_EQ(CaretIndex(), 0);

    // With Shift the active end moves and the text between is selected.
    CaretAt(4);
    Key(c_down, c_shift);
    // The selection runs from index 4 up to index 9: e, f, the break, a and b.
    EXPECT_EQ(editor->GetSelectedText(), "ef\nab");
    // Without, a selection collapses first: up from its start.
    Key(c_up);
    EXPECT_EQ(CaretIndex(), 0);
}

TEST_F(QGfxTextEditorKeys, UpAfterTypingUsesTheColumnWhereTheCaretNowIs)
{
    MakeWith("abcdef\n");
    CaretAt(7);
    Type("abcd");
    // The caret stands behind four glyphs now. A column remembered from before the typing would
    // still be that of the empty line and would send the caret to index 0.
    Key(c_up);
    EXPECT_EQ(CaretIndex(), 4);
}

TEST_F(QGfxTextEditorKeys, ReturnCarriesTheLineIndentation)
{
    struct Case
    {
        std::string text;
        std::string after;
    };
    // Return copies the blanks and tabs that open the caret's own line, and a line ending in an
    // opening brace gets one more tab. In the last case only the two blanks before b count, not
    // the unindented first line.
    const Case cases[] = {
        {"x", "x\n"},
        {"  {", "  {\n  \t"},
        {"\t y", "\t y\n\t "},
        {"a\n  b", "a\n  b\n  "},
    };
    for (const Case& c : cases)
    {
        MakeWith(c.text);
        // The byte count serves as a glyph index only because the case texts are plain ASCII.
        CaretAt(int(c.text.size()));
        Key(QGfxCanvasEvent::c_returnChar);
        EXPECT_EQ(editor->GetText(), c.after) << testing::PrintToString(c.text);
    }
    MakeWith("ab");
    CaretAt(1);
    Key(QGfxCanvasEvent::c_enterChar);
    EXPECT_EQ(editor->GetText(), "a\nb");
    EXPECT_EQ(editor->GetLines().size(), 2u);
}

TEST_F(QGfxTextEditorKeys, UndoAndRedoChangeNothingAndPrintNothingOnStandardOutput)
{
    MakeWith("");
    CaretAtStart();
    Type("typed");
    // Capturing begins after the typing, so that only the two Command keys can add to the output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Key('z', c_command);
    EXPECT_EQ(editor->GetText(), "typed");
    Key('z', c_command | c_shift);
    EXPECT_EQ(editor->GetText(), "typed");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Only the shifted key leaves a trace: one line on standard error for redo, and none for undo.
    EXPECT_EQ(err, "Redo\n");
}

TEST_F(QGfxTextEditorKeys, CopyAndPasteGoThroughTheHostClipboard)
{
    // The host has to exist before the Command keys are sent and stay until the end, as its
    // simulated desktop holds the clipboard that the test reads and fills.
    DesktopHost host;
    MakeWith("caf\xC3\xA9 bar");
    CaretAt(2);
    // Three steps from index 2 cover f, the accented e and the blank. The accented e is one step
    // although it is two bytes.
    for (int i = 0; i < 3; ++i)
        Key(c_right, c_shift);
    testing::internal::CaptureStdout();
    Key('c', c_command);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the user's text is not printed
    EXPECT_EQ(host.Sim().ClipboardText(), std::optional<std::string>("f\xC3\xA9 "));
    EXPECT_EQ(editor->GetText(), "caf\xC3\xA9 bar");

    // Cut: copy, then delete the selection.
    Key(c_backspace);
    EXPECT_EQ(editor->GetText(), "cabar");
    CaretAt(5);
    Key('v', c_command);
    EXPECT_EQ(editor->GetText(), "cabarf\xC3\xA9 ");
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());

    // Pasting over a selection replaces it; line feeds become lines.
    host.Sim().SetClipboardText("1\n2");
    CaretAt(0);
    Key(c_right, c_shift);
    Key(c_right, c_shift);
    Key('v', c_command);
    EXPECT_EQ(editor->GetText(), "1\n2bar" "f\xC3\xA9 ");
    EXPECT_EQ(editor->GetLines().size(), 2u);

    // Without a selection copying leaves the clipboard alone; an empty
    // clipboard pastes nothing.
    Key('c', c_command);
    // The paste left the caret without a selection, so there was nothing to copy, and the text put
    // there by the test must still be in place.
    EXPECT_EQ(host.Sim().ClipboardText(), std::optional<std::string>("1\n2"));
    host.Sim().clipboard.clear();
    Key('v', c_command);
    EXPECT_EQ(editor->GetText(), "1\n2bar" "f\xC3\xA9 ");
    // Other Command keys type nothing.
    Key('q', c_command);
    EXPECT_EQ(editor->GetText(), "1\n2bar" "f\xC3\xA9 ");
}

TEST_F(QGfxTextEditorKeys, TheFilterSignalRejectsOrReplacesCharacters)
{
    MakeWith("");
    CaretAtStart();
    // The returned value decides what happens to the key: c_rejectChar drops it, c_keepChar
    // inserts it unchanged, and another value is the character inserted in its place.
    editor->SignalFilterChar().connect([](int32_t i_char) -> uint32_t {
        if (i_char == 'x')
            return QGfxTextSignals::c_rejectChar;
        if (i_char == 'a')
            return 'A';
        return QGfxTextSignals::c_keepChar;
    });
    // A rejected key must also come back unhandled, whereas a replaced one counts as handled.
    EXPECT_EQ(Key('x').handled, 0);
    EXPECT_NE(Key('a').handled, 0);
    Key('b');
    EXPECT_EQ(editor->GetText(), "Ab");
}

TEST_F(QGfxTextEditorKeys, EscapeGivesUpTheFocus)
{
    MakeWith("abc");
    Press(5, 5);
    // The focus is asserted first, since the null check below would otherwise pass for an editor
    // that never had it.
    ASSERT_EQ(canvas.focus, editor);
    Key(27);
    EXPECT_EQ(canvas.focus, nullptr);
    EXPECT_EQ(editor->GetText(), "abc");
}

TEST_F(QGfxTextEditorKeys, ADisabledEditorTakesNoKeysClicksOrFocus)
{
    MakeWith("label", QAttributes(a_disableEditing.WithFlag(true)));
    EXPECT_FALSE(Press(5, 5));
    EXPECT_EQ(canvas.focus, nullptr);
    EXPECT_FALSE(editor->GetCaret().IsValid());
    EXPECT_EQ(Key('a').handled, 0);
    // This call does not go through an event, so the editor itself has to refuse the selection
    // when editing is disabled.
    editor->SelectAll();
    EXPECT_FALSE(editor->HasSelection());
    EXPECT_EQ(editor->GetText(), "label");
}

using QGfxTextEditorMouse = TextEditorTest;

TEST_F(QGfxTextEditorMouse, APressPlacesTheCaretAtTheNearestGlyphEdge)
{
    MakeWith("abc\nde", QAttributes(), QGfxRectF(0, 0, 100, 60));
    const QGfxPointF origin = editor->GetLineOrigin(0);
    QGfxGlyphIterator b(editor->Glyphs());
    b.Next();
    // Two pixels above the baseline is well inside the first line's band.
    const float y = origin.y - 2;
    // The left half of b places the caret before it, the right half after.
    Press(origin.x + b->m_x + 1, y);
    EXPECT_EQ(CaretIndex(), 1);
    Press(origin.x + b->m_x + b->m_advance - 1, y);
    EXPECT_EQ(CaretIndex(), 2);
    EXPECT_EQ(editor->GetCaretLine(), 0);
    // Right of a line's end: on its break; below the text: at the end.
    Press(95, y);
    EXPECT_EQ(CaretIndex(), 3);
    Press(origin.x + 1, editor->GetLineOrigin(1).y - 2);
    // The break holds index 3, so d, the first glyph of the second line, is 4.
    EXPECT_EQ(CaretIndex(), 4);
    EXPECT_EQ(editor->GetCaretLine(), 1);
    Press(10, 58);
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());
    EXPECT_FALSE(editor->HasSelection());
}

TEST_F(QGfxTextEditorMouse, DraggingMovesTheActiveEnd)
{
    MakeWith("abc\nde", QAttributes(), QGfxRectF(0, 0, 100, 60));
    Press(0, 0);
    Drag(95, 5);
    // Right of the line's end the active end stops on the break, which is therefore not selected.
    // Only the drag below the text takes the break and the second line in.
    EXPECT_EQ(editor->GetSelectedText(), "abc");
    Drag(95, 58);
    EXPECT_EQ(editor->GetSelectedText(), "abc\nde");
    Release();
    // Dragging back before the caret selects the other way.
    Press(95, editor->GetLineOrigin(1).y - 2);
    Drag(0, 0);
    EXPECT_EQ(editor->GetSelectedText(), "abc\nde");
    Type("x");
    EXPECT_EQ(editor->GetText(), "x");
}

TEST_F(QGfxTextEditorMouse, ADoubleClickSelectsEverythingAndItsDragChangesNothing)
{
    MakeWith("one two");
    Press(20, 5);
    Release();
    Press(20, 5, true);
    EXPECT_EQ(editor->GetSelectedText(), "one two");
    // An ordinary drag would move the active end to the new spot and shrink the selection. The
    // drag that belongs to a double click must leave it whole.
    Drag(2, 5, true);
    EXPECT_EQ(editor->GetSelectedText(), "one two");
}

TEST_F(QGfxTextEditorMouse, SelectAllWhenFocusedTakesOnlyTheFirstPress)
{
    MakeWith("gain", QAttributes(a_selectAllWhenFocused.WithFlag(true)));
    Press(20, 5);
    EXPECT_EQ(editor->GetSelectedText(), "gain");
    Drag(0, 5);  // the focusing press does not drag
    EXPECT_EQ(editor->GetSelectedText(), "gain");
    Release();
    // The editor has the focus by now, so this press places a caret like any other and drops the
    // selection.
    Press(0, 5);
    EXPECT_FALSE(editor->HasSelection());
    Release();
    // After losing the focus, the next press selects all again.
    editor->OnFocusLost();
    EXPECT_FALSE(editor->GetCaret().IsValid());
    Press(0, 5);
    EXPECT_EQ(editor->GetSelectedText(), "gain");
}

TEST_F(QGfxTextEditorMouse, PasteEventsInsertAtTheCaret)
{
    MakeWith("ab");
    CaretAt(1);
    EXPECT_TRUE(editor->Paste("\xE2\x82\xAC"));
    // The literal is split before b because b is a hexadecimal digit and would be read as part of
    // the escape.
    EXPECT_EQ(editor->GetText(), "a\xE2\x82\xAC" "b");
    // Without a caret nothing is inserted.
    editor->OnFocusLost();
    // The paste is reported as taken even without a caret, so only the text shows that nothing was
    // inserted.
    EXPECT_TRUE(editor->Paste("zz"));
    EXPECT_EQ(editor->GetText(), "a\xE2\x82\xAC" "b");
}

TEST_F(QGfxTextEditorMouse, WrappedLineStartsDeleteTheGlyphBeforeTheBreak)
{
    // This first editor serves only to measure the face's advance, from which the wrapping width
    // below is worked out.
    MakeWith("x", QAttributes(a_fontFace.WithInteger(3)));
    const float a = float(Advance('a'));
    // The text rectangle is the frame less 2, so 6.5 advances remain for 7 glyphs and the line
    // breaks after the blank.
    MakeWith("aaa bbb", QAttributes(QAttributes(a_enableWordWrap.WithFlag(true)), a_fontFace.WithInteger(3)),
             QGfxRectF(0, 0, 6.5f * a + 2.0f, 60));
    ASSERT_EQ(editor->GetLines().size(), 2u);
    Press(1, editor->GetLineOrigin(1).y - 2);
    // The soft break has no index of its own: "aaa" and the blank are 0 to 3, and the first b is
    // 4.
    ASSERT_EQ(CaretIndex(), 4);
    EXPECT_EQ(editor->GetCaretLine(), 1);
    // The soft break is no part of the text, so backspace has to reach past it and delete the
    // blank, which takes the caret to 3.
    Key(c_backspace);
    EXPECT_EQ(editor->GetText(), "aaabbb");
    EXPECT_EQ(CaretIndex(), 3);
}

} // namespace
