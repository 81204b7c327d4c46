// The text engine's text model and layout: decoding, read-back, lines,
// tabs, word wrap, alignment and the bounded glyph list.
#include "Common/QGfxViews/Text/QGfxTextEditor.h"

#include "TextEditorFixture.h"

#include <clocale>
#include <cmath>
#include <optional>

namespace
{

// Replaces the font list for as long as the object lives, so that a test which fails or skips
// midway cannot leave its list to later tests. The destructor goes back to no override, not to an
// earlier one, so do not nest two of these. Nor should one be copied, as the first copy destroyed
// would end the override.
class FontListOverride
{
public:
    explicit FontListOverride(std::vector<SFreeTypeFontFile> i_list)
    {
        CFreeType::SetFontListOverride(std::move(i_list));
    }
    ~FontListOverride() { CFreeType::SetFontListOverride(std::nullopt); }
};

using QGfxTextEditorText = TextEditorTest;

TEST_F(QGfxTextEditorText, NewEditorHasOneEmptyLineAndTheCaretOnTheEndMark)
{
    Make();
    ASSERT_NE(editor->GetFace(), nullptr);
    // The lines are built by the layout, so it has to run before they are looked at.
    editor->Update();
    EXPECT_EQ(editor->GetText(), "");
    ASSERT_EQ(editor->GetLines().size(), 1u);
    int32_t ascender = 0, descender = 0, height = 0;
    editor->GetFace()->GetMetrics(ascender, descender, height);
    // An empty line has no glyphs to take its size from. It gets the face's own metrics, which
    // gives the caret a place to stand.
    EXPECT_EQ(editor->GetLines()[0].m_ascent, ascender);
    EXPECT_EQ(editor->GetLines()[0].m_height, height);
    EXPECT_EQ(editor->GetLines()[0].m_width, 0);

    EXPECT_TRUE(Press(50, 20));
    ASSERT_TRUE(editor->GetCaret().IsValid());
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());
    EXPECT_EQ(editor->GetCaretLine(), 0);
}

TEST_F(QGfxTextEditorText, TextIsReadBackAsUtf8)
{
    struct Case
    {
        std::string in;
        std::string out;
        // The glyph list as Codes() shows it: the low byte of a character's code, | for a line
        // break and $ for the end mark.
        std::string codes;
    };
    // The text ends at the first byte that cannot be decoded and also at a zero byte. The zero
    // case passes its length of 5, as the string would otherwise be cut at the zero before the
    // editor saw it.
    const Case cases[] = {
        {"a\nb", "a\nb", "a|b$"},
        {"\n\n", "\n\n", "||$"},
        {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xE9$"},      // kept whole, not as one byte
        {"5 \xE2\x82\xAC", "5 \xE2\x82\xAC", "5 \xAC$"},  // U+20AC is kept (low byte shown)
        {"a\xC3\x28" "b", "a", "a$"},                        // the rest after a bad sequence is dropped
        {std::string("ab\0cd", 5), "ab", "ab$"},
        {"\xE2\x82", "", "$"},
    };
    for (const Case& c : cases)
    {
        MakeWith(c.in);
        EXPECT_EQ(editor->GetText(), c.out) << testing::PrintToString(c.in);
        EXPECT_EQ(Codes(), c.codes) << testing::PrintToString(c.in);
    }
    MakeWith("\xE2\x82\xAC");
    QGfxGlyphIterator first(editor->Glyphs());
    // Codes() shows only the low byte, AC, so the full code is checked here on the glyph itself.
    EXPECT_EQ(first->m_code, 0x20ACu);
}

TEST_F(QGfxTextEditorText, SettingTextIsDeferredAndCutAtTheLimit)
{
    Make();
    editor->SetText("abc", false);
    EXPECT_EQ(editor->GetText(), "");  // not glyphs before the next layout
    EXPECT_TRUE(editor->IsLayoutPending());
    editor->Relayout();
    EXPECT_EQ(editor->GetText(), "abc");
    EXPECT_FALSE(editor->IsLayoutPending());

    // A character cut by the limit is left out rather than mangled.
    editor->SetText(std::string(1023, 'x') + "\xC3\xA9" + "tail", false);
    // The limit is 1024 bytes. After 1023 x's only one byte is left for a two-byte character, so
    // that character is dropped whole and the tail behind it is lost too.
    editor->Update();
    EXPECT_EQ(editor->GetText(), std::string(1023, 'x'));
    editor->SetText(std::string(2000, 'y'), false);
    editor->Update();
    EXPECT_EQ(editor->GetText(), std::string(1024, 'y'));

    // An explicit empty text empties; a clear drops text not yet applied.
    editor->SetText("", false);
    editor->Update();
    EXPECT_EQ(editor->GetText(), "");
    editor->SetText("pending", false);
    editor->ClearText();
    // If the clear left the waiting text in place, this update would turn it into glyphs.
    editor->Update();
    EXPECT_EQ(editor->GetText(), "");
}

TEST_F(QGfxTextEditorText, DefaultTextAttributeBecomesTheText)
{
    Make(QAttributes(a_defaultText.WithText("Gain")));
    // The test asks for no layout itself: after rendering, the attribute's text must already have
    // become glyphs.
    Render();
    EXPECT_EQ(editor->GetText(), "Gain");
}

TEST_F(QGfxTextEditorText, TheProcessLocaleIsLeftAsTheHostSetIt)
{
    // Passing null only asks for the current locale. The result is copied into a string because a
    // later setlocale call may overwrite the storage it points to.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    MakeWith("\xC3\xA9");
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), before);
    EXPECT_EQ(editor->GetText(), "\xC3\xA9");
}

TEST_F(QGfxTextEditorText, NewTextWhileEditingPutsTheCaretAtItsEnd)
{
    MakeWith("old text");
    CaretAt(3);
    editor->SetText("new", false);
    editor->Update();
    // The glyph the caret stood before went with the old text, so the caret must have been set
    // anew on a glyph of the new one.
    ASSERT_TRUE(editor->GetCaret().IsValid());
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());
    Type("er");
    EXPECT_EQ(editor->GetText(), "newer");
}

using QGfxTextEditorLayout = TextEditorTest;

TEST_F(QGfxTextEditorLayout, LinesSumTheirGlyphsAndTheContentHoldsThem)
{
    MakeWith("ab\nxyz\n");
    // The trailing break opens a third line, which is empty but still has a height.
    ASSERT_EQ(editor->GetLines().size(), 3u);
    EXPECT_EQ(editor->GetLines()[0].m_width, Advance('a') + Advance('b'));
    EXPECT_EQ(editor->GetLines()[1].m_width, Advance('x') + Advance('y') + Advance('z'));
    EXPECT_EQ(editor->GetLines()[2].m_width, 0);
    int32_t total = 0;
    for (const QGfxTextLine& line : editor->GetLines())
        total += line.m_height;
    // The content is as wide as the widest line, here "xyz", plus 5, and as high as all the line
    // heights together.
    EXPECT_EQ(editor->GetContentRect(), QGfxRectF(0, 0, float(editor->GetLines()[1].m_width + 5), float(total)));

    // Baselines step down by the line heights.
    const QGfxPointF first = editor->GetLineOrigin(0);
    // An origin is the left end of a baseline: the first lies one ascent below the top, with the
    // text starting at 3.
    EXPECT_EQ(first, QGfxPointF(3, float(editor->GetLines()[0].m_ascent)));
    // The step between two baselines is the height of the lower line, not of the upper one.
    EXPECT_EQ(editor->GetLineOrigin(2).y - editor->GetLineOrigin(1).y, float(editor->GetLines()[2].m_height));
}

TEST_F(QGfxTextEditorLayout, TabsReachTheNextStopStrictlyBeyondThePen)
{
    MakeWith("x");
    // Tab stops lie four advances of x apart.
    const int32_t step = 4 * Advance('x');
    ASSERT_GT(step, 0);
    struct Case
    {
        std::string text;
        int32_t pen;  // where the tab starts
    };
    const Case cases[] = {
        {"\t", 0},
        {"x\t", Advance('x')},
        {"xxxx\t", step},  // already on a stop: the next one
        {"ab c\t", Advance('a') + Advance('b') + Advance(' ') + Advance('c')},
    };
    for (const Case& c : cases)
    {
        editor->SetText(c.text, false);
        editor->Update();
        QGfxGlyphIterator it(editor->Glyphs());
        // The search stops only on a tab, so a case added to the table must contain one.
        while (it->m_code != '\t')
            it.Next();
        EXPECT_EQ(it->m_x, c.pen) << testing::PrintToString(c.text);
        // With an x advance of 8, for example, the step is 32: a pen at 0 advances 32, a pen at 8
        // advances 24, and a pen at 32, already on a stop, advances a whole 32 to reach 64.
        EXPECT_EQ(it->m_advance, step * (c.pen / step + 1) - c.pen) << testing::PrintToString(c.text);
    }
    // Two tabs in a row: two whole steps.
    editor->SetText("\t\tx", false);
    editor->Update();
    EXPECT_EQ(editor->GetLines()[0].m_width, 2 * step + Advance('x'));
}

TEST_F(QGfxTextEditorLayout, TabInAFaceWithoutAnXDoesNotAdvance)
{
    // A symbol face that has no "x" gives no tab step.
    std::vector<SFreeTypeFontFile> list = CFreeType::MakeFontList(std::nullopt);
    // Entry 9 is the one that the a_fontFace value below selects.
    list[9] = SFreeTypeFontFile{"/usr/share/fonts/type1/urw-base35/D050000L.t1", 0};
    // The override has to be in place before the editor is made, or the editor would take its face
    // from the usual list.
    FontListOverride table(list);
    MakeWith("\t\t", QAttributes(a_fontFace.WithInteger(9)));
    ASSERT_NE(editor->GetFace(), nullptr);
    SFreeTypeGlyph x;
    // The test means something only if the face lacks an x, so it is skipped where the installed
    // face has one.
    if (editor->GetFace()->GetGlyph(x, 'x'))
        GTEST_SKIP() << "the symbol face has an x";
    EXPECT_EQ(editor->GetLines().size(), 1u);
    // Without a step the tabs get no width, but they stay in the text as glyphs.
    EXPECT_EQ(editor->GetLines()[0].m_width, 0);
    EXPECT_EQ(editor->GetText(), "\t\t");
}

// Word wrap in the monospaced face, where every glyph advances the same.
class QGfxTextEditorWrap : public TextEditorTest
{
protected:
    // Takes the width of the text rectangle, not of the frame: the frame is made 2 wider because
    // the text is inset by 1 at either side.
    void MakeWrapped(const std::string& i_text, float i_textWidth)
    {
        MakeWith(i_text, QAttributes(QAttributes(a_enableWordWrap.WithFlag(true)), a_fontFace.WithInteger(3)),
                 QGfxRectF(0, 0, i_textWidth + 2.0f, 200));
        advance = Advance('a');
    }
    std::vector<int32_t> Widths()
    {
        std::vector<int32_t> widths;
        for (const QGfxTextLine& line : editor->GetLines())
            widths.push_back(line.m_width);
        return widths;
    }
    // Set by MakeWrapped and 0 before it. A test that needs the advance to choose its width
    // therefore measures it first with an unwrapped editor.
    int32_t advance = 0;
};

TEST_F(QGfxTextEditorWrap, BreaksBeforeTheWordThatDoesNotFit)
{
    MakeWith("x", QAttributes(a_fontFace.WithInteger(3)));
    const float a = float(Advance('a'));
    // Room for "aaa bb" but not "aaa bbb".
    MakeWrapped("aaa bbb", 6.5f * a);
    // Codes() shows a soft break as ~. It exists only in the layout, so the text read back below
    // does not contain it.
    EXPECT_EQ(Codes(), "aaa ~bbb$");
    // The blank stays at the end of the line it closes and counts in its width, hence 4 advances
    // and not 3.
    EXPECT_EQ(Widths(), (std::vector<int32_t>{4 * advance, 3 * advance}));
    EXPECT_EQ(editor->GetText(), "aaa bbb");
}

TEST_F(QGfxTextEditorWrap, LongWordsAreCutOneGlyphShortOfWhatFits)
{
    MakeWith("x", QAttributes(a_fontFace.WithInteger(3)));
    const float a = float(Advance('a'));
    MakeWrapped("abcdefghij", 3.5f * a);
    // Three glyphs would fit into 3.5 advances, yet a cut word gets two to a line.
    EXPECT_EQ(Codes(), "ab~cd~ef~gh~ij$");
    EXPECT_EQ(editor->GetText(), "abcdefghij");
}

TEST_F(QGfxTextEditorWrap, LinesNarrowerThanAGlyphStillEnd)
{
    MakeWith("x", QAttributes(a_fontFace.WithInteger(3)));
    const float a = float(Advance('a'));
    struct Case
    {
        float width;
        std::string text;
        std::string codes;
    };
    // A line takes at least one glyph, however narrow the rectangle is, even when its width is
    // negative; otherwise the layout would never get through the text. A blank stays with the
    // glyph before it, as after c, and a hard break gets no soft break beside it.
    const Case cases[] = {
        {0.5f * a, "abc", "a~b~c$"},
        {1.5f * a, "abc de", "a~b~c ~d~e$"},
        {-10.0f, "ab", "a~b$"},
        {0.5f * a, "a\nb", "a|b$"},
        {2.5f * a, "ab      ", "ab      $"},  // blanks ending the text hang
    };
    for (const Case& c : cases)
    {
        MakeWrapped(c.text, c.width);
        EXPECT_EQ(Codes(), c.codes) << c.text << " in " << c.width;
    }
}

TEST_F(QGfxTextEditorWrap, RelayingOutReplacesTheSoftBreaks)
{
    MakeWith("x", QAttributes(a_fontFace.WithInteger(3)));
    const float a = float(Advance('a'));
    MakeWrapped("aaa bbb ccc", 4.5f * a);
    EXPECT_EQ(Codes(), "aaa ~bbb ~ccc$");
    editor->SetFrame(QGfxRectF(0, 0, 8.5f * a + 2.0f, 200), 1, true);
    editor->SetFrame(QGfxRectF(0, 0, 8.5f * a + 2.0f, 200), 0, true);
    editor->Relayout();
    // At 8.5 advances the first two words and their blanks take 8, so only the break before ccc
    // remains. A leftover from the first layout would show as a ~ after "aaa ".
    EXPECT_EQ(Codes(), "aaa bbb ~ccc$");
    // Relaid out over and over, the list does not grow.
    const size_t nodes = editor->Glyphs().NodeCount();
    for (int i = 0; i < 200; ++i)
        editor->Relayout();
    // A relayout replaces the soft break, so an equal count after 200 rounds shows that the nodes
    // of the old breaks do not pile up.
    EXPECT_EQ(editor->Glyphs().NodeCount(), nodes);
}

TEST_F(QGfxTextEditorLayout, JustificationPlacesTheLineInTheTextRectangle)
{
    const float width = 120.0f;
    for (int32_t justification : {0, 1, 2})
    {
        MakeWith("Level", QAttributes(a_textJustification.WithInteger(justification)),
                 QGfxRectF(0, 0, width, 30));
        const int32_t lineWidth = editor->GetLines()[0].m_width;
        const QGfxPointF origin = editor->GetLineOrigin(0);
        const float room = (width - 2.0f) - float(lineWidth);
        if (justification == 0)
            EXPECT_EQ(origin.x, 3.0f);
        else if (justification == 1)
            EXPECT_EQ(origin.x, 1.0f + std::trunc(room * 0.5f + 0.5f));
        else
            EXPECT_EQ(origin.x, width - 1.0f - float(lineWidth));

        // The ink agrees: centred text leaves equal margins, right-aligned
        // text ends at the right edge.
        Render();
        const auto [first, last] = InkColumns();
        // A negative first column would mean that nothing was drawn, and the margins below would
        // say nothing.
        ASSERT_GE(first, 0);
        if (justification == 1)
        {
            // The ink does not fill the advances exactly, as glyphs have bearings, so a few pixels
            // of difference are allowed.
            EXPECT_NEAR(first, width - 1 - last, 3);
        }
        if (justification == 2)
        {
            EXPECT_NEAR(last, width - 1.0f, 3);
        }
    }
}

TEST_F(QGfxTextEditorLayout, VerticalAlignmentCentresTheTextBlock)
{
    MakeWith("one", QAttributes(a_verticalAlignment.WithInteger(1)), QGfxRectF(0, 0, 100, 80));
    const QGfxTextLine line = editor->GetLines()[0];
    // The single line's ascent band sits in the middle of the text rectangle.
    const float top = editor->GetLineOrigin(0).y - float(line.m_ascent);
    // The rectangle is 78 high. The space above the ascent band must equal the space below the
    // baseline, so for a single line the descent does not count.
    EXPECT_NEAR(top - 0.0f, 78.0f - (top + float(line.m_ascent)), 1.0f);

    MakeWith("one\ntwo", QAttributes(a_verticalAlignment.WithInteger(1)), QGfxRectF(0, 0, 100, 80));
    const std::vector<QGfxTextLine>& lines = editor->GetLines();
    // With two lines the block does include a descent. It is negative below the baseline, so
    // subtracting it adds to the height: ascent 10, descent -3 and height 14 give 27, and the
    // block starts at 25.5.
    const float block = float(lines[0].m_ascent - lines[0].m_descent + lines[1].m_height);
    const float blockTop = editor->GetLineOrigin(0).y - float(lines[0].m_ascent);
    EXPECT_NEAR(blockTop, (78.0f - block) * 0.5f, 1.0f);

    // Without it the text starts at the top.
    MakeWith("one", QAttributes(), QGfxRectF(0, 0, 100, 80));
    EXPECT_EQ(editor->GetLineOrigin(0).y, float(editor->GetLines()[0].m_ascent));
}

TEST_F(QGfxTextEditorLayout, ResizesToFitItsContentWhenAsked)
{
    MakeWith("fits\nhere", QAttributes(a_resizesToFitContent.WithFlag(true)), QGfxRectF(5, 5, 300, 300));
    const QGfxRectF content = editor->GetContentRect();
    const QGfxRectF frame = editor->GetFrame(1);
    // The top left corner stays put and only the size shrinks from 300 by 300 to that of the
    // content.
    EXPECT_EQ(frame.left, 5.0f);
    EXPECT_EQ(frame.Width(), content.Width());
    EXPECT_EQ(frame.Height(), content.Height());
}

TEST_F(QGfxTextEditorLayout, ANewFaceRemeasuresTheGlyphs)
{
    MakeWith("Wide");
    const int32_t small = editor->GetLines()[0].m_width;
    editor->SetAttributes(QAttributes(a_fontPoint.WithNumber(22.0)));
    editor->Relayout();
    // Advances are rounded glyph by glyph, so the width need not double exactly: from 24 it may
    // come to anything between 42 and 54.
    EXPECT_NEAR(double(editor->GetLines()[0].m_width), 2.0 * small, 0.25 * small);
}

TEST_F(QGfxTextEditorLayout, WithoutAFaceNothingIsMeasuredButTextIsKept)
{
    // No face answers to this number, so the editor has to work with a null one.
    MakeWith("abc", QAttributes(a_fontFace.WithInteger(99)));
    EXPECT_EQ(editor->GetFace(), nullptr);
    EXPECT_EQ(editor->GetText(), "abc");
    ASSERT_EQ(editor->GetLines().size(), 1u);
    EXPECT_EQ(editor->GetLines()[0].m_width, 0);
}

TEST_F(QGfxTextEditorLayout, ALongEditingSessionKeepsTheListBounded)
{
    MakeWith("start");
    CaretAt(5);
    for (int i = 0; i < 500; ++i)
    {
        Type("word ");
        for (int k = 0; k < 5; ++k)
            Key(c_backspace);
    }
    EXPECT_EQ(editor->GetText(), "start");
    // The text needs 6 nodes, five glyphs and the end mark. The 500 rounds insert 2500 more, so
    // the bound of 16 holds only if deleted nodes are released or used again.
    EXPECT_LE(editor->Glyphs().NodeCount(), size_t(16));
}

} // namespace
