// The text engine inside a real canvas: the canvas's press gives it the
// focus and a caret, keys and pastes reach it through the canvas, and the
// canvas paints its glyphs and caret into the surface.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/Text/QGfxTextEditor.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

namespace
{

class TextEditorOnCanvas : public CanvasFixture
{
protected:
    void SetUp() override
    {
        editor = new QGfxTextEditor(QAttributes(
            QAttributes(a_defaultText.WithText("Gain"), a_cursorColor.WithColour(QGfxColor(1, 0, 0, 1))),
            a_textColor.WithColour(QGfxColor(1, 1, 1, 1))));
        canvas.GetRoot()->AddChild(c_frame, editor);
        IdleAt(-1, -1);
    }

    void KeyThroughCanvas(int32_t i_char, uint32_t i_modifiers = 0)
    {
        QGfxCanvasEvent event;
        event.charCode = i_char;
        event.modifiers = i_modifiers;
        canvas.OnEvent(event);
    }

    void RenderAll() { canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height)); }

    // The caret's column on the surface, and its baseline row.
    std::pair<int, int> CaretSpot()
    {
        const QGfxPointF origin = editor->GetLineOrigin(editor->GetCaretLine());
        return {int(c_frame.left + origin.x) + editor->GetCaret()->m_x, int(c_frame.top + origin.y)};
    }

    static constexpr QGfxRectF c_frame = QGfxRectF(20, 20, 180, 50);
    QGfxTextEditor* editor = nullptr;
};

TEST_F(TextEditorOnCanvas, APressFocusesTheEditorAndKeysEditIt)
{
    ASSERT_TRUE(Down(170, 30));  // right of the text
    Up(170, 30);
    EXPECT_EQ(canvas.GetFocus(), editor);
    ASSERT_TRUE(editor->GetCaret().IsValid());
    EXPECT_TRUE(editor->GetCaret()->IsEndOfText());

    KeyThroughCanvas(' ');
    KeyThroughCanvas('2');
    KeyThroughCanvas(8);
    KeyThroughCanvas('1');
    EXPECT_TRUE(canvas.PasteToFocus(" dB"));
    EXPECT_EQ(editor->GetText(), "Gain 1 dB");

    RenderAll();
    const auto [x, baseline] = CaretSpot();
    EXPECT_EQ(PixelAt(x, baseline - 2) & 0xFFFFFFu, 0xFF0000u);
    // The glyphs are there: white ink left of the caret on the line.
    int white = 0;
    for (int px = int(c_frame.left); px < x; ++px)
        for (int py = baseline - 8; py < baseline; ++py)
            white += (PixelAt(px, py) & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, 10);
}

TEST_F(TextEditorOnCanvas, APressElsewhereEndsTheEditing)
{
    ASSERT_TRUE(Down(170, 30));
    Up(170, 30);
    RenderAll();
    const auto [x, baseline] = CaretSpot();
    ASSERT_EQ(PixelAt(x, baseline - 2) & 0xFFFFFFu, 0xFF0000u);

    Down(5, 90);
    Up(5, 90);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_FALSE(editor->GetCaret().IsValid());
    RenderAll();
    EXPECT_NE(PixelAt(x, baseline - 2) & 0xFFFFFFu, 0xFF0000u);
    // Keys now reach no one.
    KeyThroughCanvas('x');
    EXPECT_EQ(editor->GetText(), "Gain");
}

} // namespace
