// The text engine's drawing, checked on the pixels of a surface: glyphs
// where the layout puts them, the caret, the selection, the background.
#include "Common/QGfxViews/Text/QGfxTextEditor.h"

#include "Support/DesktopHost.h"
#include "TextEditorFixture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{

// A glyph's coverage bitmap where the layout places it.
struct PlacedGlyph
{
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

class QGfxTextEditorDrawing : public TextEditorTest
{
protected:
    // Under the blue selection bar, over ink or not.
    bool Tinted(int i_x, int i_y) { return Blue(i_x, i_y) - Red(i_x, i_y) > 60; }

    // The first line's glyphs from the face, at the layout's positions.
    std::vector<PlacedGlyph> PlacedGlyphs()
    {
        std::vector<PlacedGlyph> placed;
        const QGfxPointF origin = editor->GetLineOrigin(0);
        for (QGfxGlyphIterator it(editor->Glyphs()); !it.IsAtEnd() && !it->IsSpecial(); it.Next())
        {
            SFreeTypeGlyph glyph;
            if (!editor->GetFace()->GetGlyph(glyph, it->m_code) || glyph.m_buffer == nullptr)
                continue;
            PlacedGlyph p;
            // The glyph's x holds its bearing: the bitmap's left edge.
            p.left = int(origin.x) + it->m_x;
            p.top = int(origin.y) - glyph.m_top;
            p.width = glyph.m_width;
            p.rows = glyph.m_rows;
            for (int y = 0; y < glyph.m_rows; ++y)
                for (int x = 0; x < glyph.m_width; ++x)
                    p.coverage.push_back(glyph.m_buffer[y * glyph.m_pitch + x]);
            placed.push_back(std::move(p));
        }
        return placed;
    }

    // Expected red (= green = blue) level of every inked pixel for white
    // text at alpha 0.9 over black; pixels two glyphs share are marked.
    static constexpr int c_shared = -1;
    std::map<std::pair<int, int>, int> ExpectedInk()
    {
        std::map<std::pair<int, int>, int> ink;
        std::map<std::pair<int, int>, int> owners;
        for (const PlacedGlyph& p : PlacedGlyphs())
            for (int y = 0; y < p.rows; ++y)
                for (int x = 0; x < p.width; ++x)
                {
                    const auto at = std::make_pair(p.left + x, p.top + y);
                    ink[at] = int(std::lround(p.coverage[size_t(y * p.width + x)] * 0.9));
                    ++owners[at];
                }
        for (const auto& [at, count] : owners)
            if (count > 1)
                ink[at] = c_shared;
        return ink;
    }
};

TEST_F(QGfxTextEditorDrawing, GlyphsAreDrawnWhereTheLayoutPutsThem)
{
    MakeWith("Hxg", QAttributes(), QGfxRectF(0, 0, 80, 30));
    Render();
    const auto ink = ExpectedInk();
    ASSERT_FALSE(ink.empty());
    int strong = 0;
    for (const auto& [at, level] : ink)
    {
        if (level == c_shared)
            continue;
        EXPECT_NEAR(Red(at.first, at.second), level, 2) << at.first << "," << at.second;
        EXPECT_EQ(Red(at.first, at.second), Blue(at.first, at.second));
        strong += level > 200 ? 1 : 0;
    }
    EXPECT_GT(strong, 10);
    // Nothing is drawn outside the glyphs' bitmaps.
    int stray = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            stray += (Pixel(x, y) != 0 && ink.count({x, y}) == 0) ? 1 : 0;
    EXPECT_EQ(stray, 0);
}

TEST_F(QGfxTextEditorDrawing, TextColourAndSecondLinesFollowTheAttributes)
{
    MakeWith("a\nH", QAttributes(a_textColor.WithColour(QGfxColor(0, 1, 0, 1))), QGfxRectF(0, 0, 60, 60));
    Render();
    const QGfxPointF second = editor->GetLineOrigin(1);
    int lit = 0;
    for (int y = int(second.y) - 12; y < int(second.y); ++y)
        for (int x = 0; x < 60; ++x)
            if (Pixel(x, y) != 0)
            {
                ++lit;
                EXPECT_EQ(Red(x, y), 0);
                EXPECT_EQ(Blue(x, y), 0);
            }
    EXPECT_GT(lit, 10);
}

TEST_F(QGfxTextEditorDrawing, TinyScalesDrawBlocks)
{
    MakeWith("H", QAttributes(), QGfxRectF(0, 0, 40, 30));
    Render(0.1f);
    const PlacedGlyph h = PlacedGlyphs().at(0);
    for (int y = h.top; y < h.top + h.rows; ++y)
        for (int x = h.left; x < h.left + h.width; ++x)
            EXPECT_NEAR(Red(x, y), 230, 1) << x << "," << y;
}

TEST_F(QGfxTextEditorDrawing, TheCaretIsAOnePixelBarThatBlinks)
{
    MakeWith("ab", QAttributes(a_cursorColor.WithColour(QGfxColor(1, 0, 0, 0.2))), QGfxRectF(0, 0, 80, 30));
    canvas.focus = editor;
    Press(70, 10, false, 100);  // right of the text: the caret at the end
    ASSERT_TRUE(editor->GetCaret()->IsEndOfText());
    Render();
    const QGfxPointF origin = editor->GetLineOrigin(0);
    const QGfxTextLine line = editor->GetLines()[0];
    const int x = int(origin.x) + editor->GetCaret()->m_x;
    EXPECT_EQ(x, int(origin.x) + Advance('a') + Advance('b'));
    for (int y = int(origin.y) - line.m_ascent; y < int(origin.y) - line.m_descent; ++y)
    {
        EXPECT_EQ(Pixel(x, y), 0xFF0000u) << y;  // the colour's own alpha is not used
        EXPECT_EQ(Pixel(x + 1, y), 0u) << y;
    }

    // 600 ms later the caret turns faint; the next period it is back.
    QGfxCanvasEvent tick = Event(0, 0, 100 + 75);
    editor->OnBroadcast(tick);
    EXPECT_EQ(editor->GetBlinkPhase(), 0);
    tick.time8 = 100 + 76;
    editor->OnBroadcast(tick);
    EXPECT_EQ(editor->GetBlinkPhase(), 1);
    Render();
    EXPECT_NEAR(Red(x, int(origin.y) - 2), 26, 1);
    tick.time8 = 100 + 76 + 76;
    editor->OnBroadcast(tick);
    EXPECT_EQ(editor->GetBlinkPhase(), 0);

    // A key brings it back at once; without the focus it does not blink.
    editor->OnBroadcast(Event(0, 0, 500));
    EXPECT_EQ(editor->GetBlinkPhase(), 1);
    Key(c_left, 0, 510);
    EXPECT_EQ(editor->GetBlinkPhase(), 0);
    canvas.focus = nullptr;
    editor->OnBroadcast(Event(0, 0, 900));
    EXPECT_EQ(editor->GetBlinkPhase(), 0);

    // Once the focus goes, nothing is drawn for the caret.
    editor->OnFocusLost();
    Render();
    for (int y = 0; y < 30; ++y)
        EXPECT_NE(Pixel(x, y), 0xFF0000u);
}

TEST_F(QGfxTextEditorDrawing, SelectionIsHighlightedLineByLine)
{
    MakeWith("ab\ncd\nef", QAttributes(a_selectionColor.WithColour(QGfxColor(0, 0, 1, 0.5))),
             QGfxRectF(0, 0, 60, 60));
    CaretAt(1);  // before b
    for (int i = 0; i < 6; ++i)
        Key(c_right, c_shift);  // up to before f
    ASSERT_EQ(editor->GetSelectedText(), "b\ncd\ne");
    Render();
    const QGfxRectF rect = editor->GetTextRect();
    auto selected = [&](int i_x, int i_line) {
        return Tinted(i_x, int(editor->GetLineOrigin(i_line).y) - 1);
    };
    // First line: from b to the right edge, not before b.
    EXPECT_FALSE(selected(int(rect.left), 0));
    EXPECT_TRUE(selected(int(rect.right) - 1, 0));
    // Middle line: edge to edge.
    EXPECT_TRUE(selected(int(rect.left), 1));
    EXPECT_TRUE(selected(int(rect.right) - 1, 1));
    // Last line: from the left edge up to f.
    EXPECT_TRUE(selected(int(rect.left), 2));
    EXPECT_FALSE(selected(int(rect.right) - 1, 2));
    // The bar is the selection colour at its alpha over the black ground.
    EXPECT_NEAR(Blue(int(rect.right) - 1, int(editor->GetLineOrigin(1).y) - 1), 128, 2);

    // A selection inside one line covers just its glyphs.
    MakeWith("abcd", QAttributes(a_selectionColor.WithColour(QGfxColor(0, 0, 1, 0.5))), QGfxRectF(0, 0, 60, 30));
    CaretAt(1);
    Key(c_right, c_shift);
    Key(c_right, c_shift);
    Render();
    const QGfxPointF origin = editor->GetLineOrigin(0);
    QGfxGlyphIterator b(editor->Glyphs());
    b.Next();
    QGfxGlyphIterator d = b;
    d.Next();
    d.Next();
    const int row = int(origin.y) - 1;
    EXPECT_FALSE(Tinted(int(origin.x) + b->m_x - 1, row));
    EXPECT_TRUE(Tinted(int(origin.x) + b->m_x, row));
    EXPECT_TRUE(Tinted(int(origin.x) + d->m_x - 1, row));
    EXPECT_FALSE(Tinted(int(origin.x) + d->m_x, row));
}

TEST_F(QGfxTextEditorDrawing, BackgroundIsTintedByTheHighlightLevel)
{
    MakeWith("", QAttributes(a_backgroundColor.WithColour(QGfxColor(1, 0.5, 0, 1))), QGfxRectF(0, 0, 40, 20));
    canvas.TickAt(0);
    Render();
    EXPECT_NEAR(Red(20, 10), std::lround(255 * 0.65), 1);
    EXPECT_NEAR(Green(20, 10), std::lround(255 * 0.5 * 0.65), 1);
    // Rounded corners leave the corner pixel alone.
    EXPECT_EQ(Pixel(0, 0), 0u);

    editor->OnMouseEnter(Event(5, 5));
    canvas.TickAt(1);
    canvas.TickAt(1000);
    Render();
    EXPECT_EQ(Red(20, 10), 255);
}

TEST_F(QGfxTextEditorDrawing, WithoutAFaceOnlyTheBackgroundIsPainted)
{
    MakeWith("abc", QAttributes(QAttributes(a_fontFace.WithInteger(-1)),
                                a_backgroundColor.WithColour(QGfxColor(0, 0, 1, 1))),
             QGfxRectF(0, 0, 40, 20));
    ASSERT_EQ(editor->GetFace(), nullptr);
    Render();
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 37; ++x)
            ASSERT_EQ(Pixel(x, y), Pixel(20, 10));
    EXPECT_GT(Blue(20, 10), 100);
}

TEST_F(QGfxTextEditorDrawing, AFocusedEditorSavedAsPngShowsItsGlyphsAndCaret)
{
    zovud::test::TempFolder folder;
    MakeWith("Hi", QAttributes(a_cursorColor.WithColour(QGfxColor(1, 0, 0, 1))), QGfxRectF(0, 0, 60, 24));
    canvas.focus = editor;
    Press(59, 10);
    Render();
    const std::string path = folder.File("editor.png");
    ASSERT_EQ(cairo_surface_write_to_png(cairo_get_target(Context()), path.c_str()), CAIRO_STATUS_SUCCESS);

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    auto pixel = [&](int i_x, int i_y) {
        return *reinterpret_cast<const uint32_t*>(data + i_y * stride + i_x * 4) & 0x00FFFFFFu;
    };
    // The strongest ink of the H, and the caret after the i.
    const auto ink = ExpectedInk();
    auto strongest = std::max_element(ink.begin(), ink.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(strongest, ink.end());
    EXPECT_NEAR(int(pixel(strongest->first.first, strongest->first.second) & 0xFF), strongest->second, 2);
    const QGfxPointF origin = editor->GetLineOrigin(0);
    const int caretX = int(origin.x) + editor->GetCaret()->m_x;
    EXPECT_EQ(pixel(caretX, int(origin.y) - 3), 0xFF0000u);
    cairo_surface_destroy(png);
}

} // namespace
