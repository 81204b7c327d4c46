#pragma once
// A text editor on the stand-in canvas, with helpers that press, drag and
// type as the canvas would, and a pixel surface to draw it into.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCairoSurface.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainterCairo.h"
#include "Common/QGfx/SFreeTypeFace.h"
#include "Common/QGfx/SFreeTypeGlyph.h"
#include "Common/QGfxViews/Text/QGfxTextEditor.h"
#include "../../QGfx/FakeViewCanvas.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

class TextEditorTest : public ::testing::Test
{
protected:
    static constexpr uint32_t c_command = QGfxCanvasEvent::e_command;
    static constexpr uint32_t c_shift = QGfxCanvasEvent::e_shift;
    static constexpr int32_t c_left = 28;
    static constexpr int32_t c_right = 29;
    static constexpr int32_t c_up = 30;
    static constexpr int32_t c_down = 31;
    static constexpr int32_t c_backspace = 8;

    // An editor placed on the canvas (which applies its attributes).
    QGfxTextEditor& Make(const QAttributes& i_attributes = QAttributes(),
                         const QGfxRectF& i_frame = QGfxRectF(0, 0, 200, 60))
    {
        editor = new QGfxTextEditor(i_attributes);
        canvas.Root().AddChild(i_frame, editor);
        return *editor;
    }

    // Text applied at once, as a draw would.
    QGfxTextEditor& MakeWith(const std::string& i_text, const QAttributes& i_attributes = QAttributes(),
                             const QGfxRectF& i_frame = QGfxRectF(0, 0, 200, 60))
    {
        Make(i_attributes, i_frame);
        editor->SetText(i_text, false);
        editor->Update();
        return *editor;
    }

    QGfxCanvasEvent Event(float i_x, float i_y, uint32_t i_time8 = 0)
    {
        QGfxCanvasEvent event;
        event.x = i_x;
        event.y = i_y;
        event.time8 = i_time8;
        return event;
    }

    // A press as the canvas delivers it: the focus question, then the press.
    bool Press(float i_x, float i_y, bool i_double = false, uint32_t i_time8 = 0)
    {
        QGfxCanvasEvent event = Event(i_x, i_y, i_time8);
        event.type = QGfxCanvasEvent::e_mouseDown;
        if (i_double)
            event.modifiers2 = QGfxCanvasEvent::c_doubleClickBit;
        if (editor->AcceptsClickAt(event))
            canvas.focus = editor;
        return editor->OnMouseDown(event);
    }
    void Drag(float i_x, float i_y, bool i_double = false)
    {
        QGfxCanvasEvent event = Event(i_x, i_y);
        if (i_double)
            event.modifiers2 = QGfxCanvasEvent::c_doubleClickBit;
        editor->OnMouseDrag(event);
    }
    void Release() { editor->OnMouseUp(Event(0, 0)); }

    // The caret on the first glyph of the text.
    void CaretAtStart() { Press(-100, -100); Release(); }
    // The caret before the character at index i_index (counted as GetText counts).
    void CaretAt(int i_index)
    {
        CaretAtStart();
        for (int i = 0; i < i_index; ++i)
            Key(c_right);
    }

    QGfxCanvasEvent Key(int32_t i_char, uint32_t i_modifiers = 0, uint32_t i_time8 = 0)
    {
        QGfxCanvasEvent event = Event(0, 0, i_time8);
        event.charCode = i_char;
        event.modifiers = i_modifiers;
        editor->OnEvent(event);
        return event;
    }
    void Type(const std::string& i_text)
    {
        for (char c : i_text)
            Key(static_cast<unsigned char>(c));
    }

    // Characters before an iterator, as GetText counts them (soft breaks not).
    int IndexOf(const QGfxGlyphIterator& i_at)
    {
        int index = 0;
        for (QGfxGlyphIterator it(editor->Glyphs()); !it.IsAtEnd() && !(it == i_at); it.Next())
            index += it->IsSoftBreak() ? 0 : 1;
        return index;
    }
    int CaretIndex() { return IndexOf(editor->GetCaret()); }

    // The live glyphs, marks included, in a compact notation: '|' a hard
    // break, '~' a soft break, '$' the end of the text.
    std::string Codes()
    {
        std::string text;
        for (QGfxGlyphIterator it(editor->Glyphs()); !it.IsAtEnd(); it.Next())
        {
            if (it->IsHardBreak())
                text += '|';
            else if (it->IsSoftBreak())
                text += '~';
            else if (it->IsEndOfText())
                text += '$';
            else
                text += static_cast<char>(it->m_code);
        }
        return text;
    }

    // The advance the editor's face gives a character.
    int32_t Advance(uint32_t i_code)
    {
        SFreeTypeGlyph glyph;
        EXPECT_TRUE(editor->GetFace()->GetGlyph(glyph, i_code));
        return glyph.m_advanceX;
    }

    // Drawing into a black surface of the view's size.
    void Render(float i_scale = 1.0f)
    {
        const QGfxRectF bounds = editor->GetBounds(0);
        surface.SetSize(static_cast<int32_t>(bounds.right), static_cast<int32_t>(bounds.bottom));
        surface.FillRect(bounds, 0x00000000u);
        QGfxDirtyArea dirty;
        dirty.rect = bounds;
        dirty.scaleX = dirty.scaleY = i_scale;
        QGfxPainter& painter = *surface.GetPainter();
        editor->Draw(painter, dirty);
        editor->DrawOver(painter, dirty);
        cairo_surface_flush(cairo_get_target(Context()));
    }
    cairo_t* Context() { return static_cast<QGfxPainterCairo*>(surface.GetPainter())->GetContext(); }
    uint32_t Pixel(int i_x, int i_y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(surface.GetPixels() + i_y * surface.GetStride());
        return row[i_x] & 0x00FFFFFFu;
    }
    int Red(int i_x, int i_y) { return static_cast<int>((Pixel(i_x, i_y) >> 16) & 0xFF); }
    int Green(int i_x, int i_y) { return static_cast<int>((Pixel(i_x, i_y) >> 8) & 0xFF); }
    int Blue(int i_x, int i_y) { return static_cast<int>(Pixel(i_x, i_y) & 0xFF); }

    // Columns holding lit pixels, leftmost and rightmost; -1 when none.
    std::pair<int, int> InkColumns()
    {
        const QGfxSizeF size = surface.GetSize();
        int first = -1;
        int last = -1;
        for (int x = 0; x < static_cast<int>(size.width); ++x)
            for (int y = 0; y < static_cast<int>(size.height); ++y)
                if (Pixel(x, y) != 0)
                {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    FakeViewCanvas canvas;
    QGfxTextEditor* editor = nullptr;
    QGfxCairoSurface surface;
};
