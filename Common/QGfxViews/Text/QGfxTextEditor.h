#pragma once
// The text engine of the view framework: every text-showing view derives
// from it. It keeps its text as a glyph list, lays the glyphs out into lines
// with the font manager (word wrap, tabs, justification, vertical
// alignment), draws them through the painter and, when editing is allowed,
// handles a caret, a selection, keys and the clipboard.
//
// Text comes in and goes out as UTF-8 and is held as 32-bit character
// codes. Setting text is deferred: the new text becomes glyphs at the next
// draw or layout.
#include "Common/QGfx/CFreeType.h"
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxTextSignals.h"
#include "Common/QGfxViews/Text/QGfxGlyphIterator.h"
#include "Common/QGfxViews/QGfxHighlighter.h"
#include "Common/QGfxViews/Text/QGfxRecordedGlyphContainer.h"
#include "Common/QGfxViews/Text/QGfxTextLine.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QGfxTextEditor : public QGfxHighlighter, public QGfxTextSignals
{
public:
    // Longest text applied at once, in bytes.
    static constexpr std::size_t c_maxTextBytes = 1024;
    // Tab stops in widths of "x".
    static constexpr int32_t c_tabWidth = 4;
    // Blink period in the event's coarse time unit (8 ms): 600 ms.
    static constexpr uint32_t c_blinkPeriod = 75;

    explicit QGfxTextEditor(const QAttributes& i_attributes);
    ~QGfxTextEditor() override;

    // View operations.
    void OnEvent(QGfxCanvasEvent& io_event) override;
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void OnResize(int i_which) override;
    void Relayout() override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void DrawOver(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    void OnBroadcast(const QGfxCanvasEvent& i_event) override;
    bool AcceptsClickAt(const QGfxCanvasEvent& i_event) override;
    void OnFocusLost() override;
    bool Paste(const std::string& i_text) override;

    // The engine's own operations.
    virtual void SetTextColor(const QGfxColor& i_color);
    virtual void SetText(const std::string& i_text, bool i_invalidate);
    virtual void ClearText();
    // Replaces the selection by the text at the caret.
    virtual void InsertText(const std::string& i_text);
    virtual std::string GetText();
    virtual std::string GetSelectedText();
    virtual void SelectAll();
    virtual QGfxColor GetTextColor();
    // The current bounds inset by 1 on every side.
    virtual QGfxRectF GetTextRect();
    // The left end of a line's baseline.
    virtual QGfxPointF GetLineOrigin(int32_t i_line);
    // Applies pending text, then lays out.
    virtual void Update();
    virtual void DrawLine(QGfxPainter& i_painter, QGfxGlyphIterator& io_iterator, float i_x, float i_y,
                          float i_scale);
    virtual void Layout();
    virtual bool HasSelection();
    // Caret and active end become invalid.
    virtual void EndEditing();
    virtual void MoveCaret(int32_t i_direction);
    virtual void ExtendSelection(int32_t i_direction);
    virtual void DeleteSelection();
    virtual void DeleteBackward(int32_t i_count);
    virtual void CollapseSelection(bool i_toStart);
    // Called after every key.
    virtual void OnTextEdited();

    void InsertGlyphs(QGfxGlyphIterator& io_iterator, const std::string& i_text);
    // The view's hit test stays reachable beside the text one below.
    using QGfxHighlighter::HitTest;
    // The glyph under a point in view units and its line.
    std::pair<QGfxGlyphIterator, int32_t> HitTest(const QGfxPointF& i_point);
    QGfxGlyphIterator MoveVertically(const QGfxGlyphIterator& i_from, bool i_up);
    // Caret and active end, the one earlier in the text first.
    std::pair<QGfxGlyphIterator, QGfxGlyphIterator> GetOrderedSelection();
    // The number of breaks before the position: its line index.
    int32_t GetLineIndex(const QGfxGlyphIterator& i_iterator);

    // Inspection.
    const std::vector<QGfxTextLine>& GetLines() const { return m_lines; }
    const QGfxRectF& GetContentRect() const { return m_contentRect; }
    SFreeTypeFace* GetFace() const { return m_face; }
    const QGfxGlyphIterator& GetCaret() const { return m_caret; }
    const QGfxGlyphIterator& GetActiveEnd() const { return m_activeEnd; }
    int32_t GetCaretLine() const { return m_caretLine; }
    int16_t GetPreferredX() const { return m_preferredX; }
    bool IsLayoutPending() const { return m_layoutPending != 0; }
    uint8_t GetBlinkPhase() const { return m_blinkPhase; }
    QGfxRecordedGlyphContainer& Glyphs() { return m_container; }
    bool IsEditingDisabled() const { return m_editingDisabled != 0; }

protected:
    // The line's metrics, all zero for an index outside the table.
    QGfxTextLine LineAt(int32_t i_line);
    void ResetBlink(uint32_t i_time);
    // The text between two positions of the list, as GetText writes it.
    std::string TextBetween(QGfxGlyphIterator i_from, const QGfxGlyphIterator& i_to);
    // The leading blanks of the caret's line for a new line.
    std::string NewLineText();
    // Whether i_a comes before or at i_b in the list.
    bool IsAtOrBefore(const QGfxGlyphIterator& i_a, const QGfxGlyphIterator& i_b);
    void MeasureGlyphs();
    void Wrap(int32_t i_width);
    void BuildLines();

    int32_t m_cornerRadius = 4;
    QGfxColor m_textColor{1.0, 1.0, 1.0, 0.9};
    QGfxColor m_cursorColor{0.0, 0.0, 0.0, 0.85};
    QGfxColor m_selectionColor{0.0, 1.0, 1.0, 0.3};
    int32_t m_fontIndex = 1;
    float m_fontPoint = 11.0f;
    CFreeType m_fontManager;
    SFreeTypeFace* m_face = nullptr;
    int32_t m_tabWidth = c_tabWidth;
    std::vector<QGfxTextLine> m_lines;
    QGfxRectF m_contentRect;
    uint8_t m_layoutPending = 1;
    uint8_t m_wordWrap = 0;
    int32_t m_justification = 0;
    int32_t m_verticalAlignment = 0;
    uint8_t m_selectAllWhenFocused = 0;
    uint8_t m_doubleClickToFocus = 0;
    uint8_t m_focusClick = 1;
    uint8_t m_editingDisabled = 0;
    uint8_t m_blinkPhase = 0;
    uint32_t m_lastBlinkTime = 0;
    QGfxRecordedGlyphContainer m_container;
    QGfxGlyphIterator m_caret;
    QGfxGlyphIterator m_activeEnd;
    int32_t m_caretLine = -1;
    int16_t m_preferredX = 0;
    uint8_t m_resizesToFitContent = 0;
    std::string m_pendingText;
    uint8_t m_pendingEmpty = 0;
};
