/*
 * Holds editable UTF-8 text as a glyph list, wraps it into lines, draws it and applies keyboard
 * and mouse edits. SetText only stores the string; Update turns it into glyphs and runs Layout,
 * which measures, drops old soft breaks, purges, wraps and rebuilds m_lines in that order. Draw,
 * DrawOver and HitTest combine m_lines with the glyph list, so the two must come from the same
 * layout. m_caret and m_activeEnd are the two ends of the selection and are equal when nothing is
 * selected. OnEvent edits at them and lays out again before it reads the caret's column.
 */
#include "Common/QGfxViews/Text/QGfxTextEditor.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainter.h"
#include "Common/QGfx/SFreeTypeFace.h"
#include "Common/QGfx/SFreeTypeGlyph.h"
#include "Common/QGfxViews/Text/QGfxUtf8.h"
#include "Common/XPlatform/XClipboard.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
constexpr int32_t c_escapeChar = 27;
constexpr int32_t c_backspaceChar = 8;
// Arrow keys arrive in charCode as the codes 28 to 31, so OnEvent handles them in the same switch
// as typed characters.
constexpr int32_t c_leftChar = 28;
constexpr int32_t c_rightChar = 29;
constexpr int32_t c_upChar = 30;
constexpr int32_t c_downChar = 31;
constexpr uint32_t c_space = 32;
constexpr uint32_t c_tab = 9;
constexpr uint32_t c_lineFeed = 10;
// Text smaller than this scale is drawn as blocks.
constexpr float c_blockScale = 0.2f;
// Lines whose baseline is this far above the dirty area may still reach into it.
constexpr float c_lineReach = 20.0f;

// Diagnostics of the engine go to standard error: standard output belongs to
// the host (the command-line host writes its results there).
void Diagnose(const char* i_text)
{
    std::fputs(i_text, stderr);
}

// Tells an absent attribute from one set to zero or false, so that applying a partial set leaves
// the other members as they are.
bool IsPresent(const QAttributes& i_set, const QAttribute& i_key)
{
    return i_set.Find(i_key).isSet != 0;
}

bool IsBlank(uint32_t i_code)
{
    return i_code == c_space || i_code == c_tab;
}
} // namespace

QGfxTextEditor::QGfxTextEditor(const QAttributes& i_attributes) : QGfxHighlighter(i_attributes)
{
    // The process's locale stays as the host set it: text is decoded as
    // UTF-8 by the engine itself.
}

QGfxTextEditor::~QGfxTextEditor() = default;

// Attributes -------------------------------------------------------------------

void QGfxTextEditor::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxHighlighter::ApplyAttributes(i_attributes);
    const QAttributes& set = i_attributes;

    if (IsPresent(set, a_fontPoint))
        m_fontPoint = static_cast<float>(set.Find(a_fontPoint).GetNumber());
    if (IsPresent(set, a_fontFace))
        m_fontIndex = set.Find(a_fontFace).GetInteger();
    // The pointer comparison decides whether glyphs are touched: when the manager returns the face
    // already in use, they keep their measurements and no new layout is asked for.
    SFreeTypeFace* const face = m_fontManager.GetFace(m_fontIndex, static_cast<double>(m_fontPoint));
    if (face != m_face)
    {
        // Glyphs made under the old face take the new one and are measured again.
        m_face = face;
        for (QGfxGlyphIterator it(m_container); !it.IsAtEnd(); it.Next())
        {
            if (it->IsSpecial())
                continue;
            it->m_face = m_face;
            // Zero is what MeasureGlyphs looks for; any other advance would keep the metrics of
            // the old face.
            it->m_advance = 0;
        }
        m_layoutPending = 1;
    }

    if (IsPresent(set, a_textJustification))
        m_justification = set.Find(a_textJustification).GetInteger();
    if (IsPresent(set, a_verticalAlignment))
        m_verticalAlignment = set.Find(a_verticalAlignment).GetInteger();
    if (IsPresent(set, a_selectAllWhenFocused))
        m_selectAllWhenFocused = set.Find(a_selectAllWhenFocused).GetFlag() ? 1 : 0;
    if (IsPresent(set, a_doubleClickToFocus))
        m_doubleClickToFocus = set.Find(a_doubleClickToFocus).GetFlag() ? 1 : 0;
    if (IsPresent(set, a_cornerRadius))
        m_cornerRadius = set.Find(a_cornerRadius).GetInteger();
    if (IsPresent(set, a_defaultText))
    {
        const char* text = set.Find(a_defaultText).GetText();
        // The text is only stored here and becomes glyphs at the next Update. A null text counts
        // as empty, so it clears the editor.
        SetText(text != nullptr ? std::string(text) : std::string(), false);
    }
    if (IsPresent(set, a_disableEditing))
        m_editingDisabled = set.Find(a_disableEditing).GetFlag() ? 1 : 0;
    if (IsPresent(set, a_enableWordWrap))
        m_wordWrap = set.Find(a_enableWordWrap).GetFlag() ? 1 : 0;
    if (IsPresent(set, a_resizesToFitContent))
        m_resizesToFitContent = set.Find(a_resizesToFitContent).GetFlag() ? 1 : 0;
    if (IsPresent(set, a_textColor))
        m_textColor = set.Find(a_textColor).GetColour();
    if (IsPresent(set, a_cursorColor))
        m_cursorColor = set.Find(a_cursorColor).GetColour();
    if (IsPresent(set, a_selectionColor))
        m_selectionColor = set.Find(a_selectionColor).GetColour();
}

// Text in and out -------------------------------------------------------------

void QGfxTextEditor::SetTextColor(const QGfxColor& i_color)
{
    m_textColor = i_color;
}

QGfxColor QGfxTextEditor::GetTextColor()
{
    return m_textColor;
}

void QGfxTextEditor::SetText(const std::string& i_text, bool i_invalidate)
{
    // The flag tells "set to empty" from "nothing pending", since m_pendingText is empty in both
    // cases. Without it, setting "" would take the layout-only path in Update and leave the old
    // glyphs in place.
    m_pendingEmpty = i_text.empty() ? 1 : 0;
    m_pendingText = i_text;
    m_layoutPending = 1;
    if (i_invalidate)
        Invalidate();
}

void QGfxTextEditor::ClearText()
{
    // Text set but not applied yet must not come back after the clear.
    m_pendingText.clear();
    m_pendingEmpty = 1;
    m_layoutPending = 1;
    Invalidate();
}

void QGfxTextEditor::InsertGlyphs(QGfxGlyphIterator& io_iterator, const std::string& i_text)
{
    // Each glyph goes in before the iterator's own glyph, so the iterator ends up just after the
    // inserted text. "a\nb" gives three glyphs: 'a', a hard break and 'b'.
    std::size_t position = 0;
    while (position < i_text.size())
    {
        uint32_t code = 0;
        const std::size_t used = DecodeUtf8Character(i_text.data() + position, i_text.size() - position, code);
        // A NUL or a sequence that is not one whole character ends the text.
        if (used == 0 || code == 0)
            break;
        position += used;
        // Wrap, BuildLines and the line searches look for the mark, not for the character, so a
        // line feed must not enter the list as an ordinary glyph.
        if (code == c_lineFeed)
            code = c_glyphHardBreak;
        m_container.Insert(io_iterator, QGfxGlyph(code, m_face));
    }
}

void QGfxTextEditor::InsertText(const std::string& i_text)
{
    // A selection is replaced: the deletion leaves the caret where the removed text stood, and the
    // new glyphs go in there. Without a caret nothing is inserted, but the layout still runs.
    DeleteSelection();
    if (m_caret.IsValid())
        InsertGlyphs(m_caret, i_text);
    Update();
}

// Collects the text from i_from up to, but not including, i_to. An invalid i_to means the whole
// rest, which is how GetText reads everything. Soft breaks and the end-of-text mark add nothing,
// so the result does not depend on the wrapping.
std::string QGfxTextEditor::TextBetween(QGfxGlyphIterator i_from, const QGfxGlyphIterator& i_to)
{
    std::string text;
    while (!i_from.IsAtEnd() && !(i_to.IsValid() && i_from == i_to))
    {
        const QGfxGlyph& glyph = *i_from;
        if (glyph.IsHardBreak())
            text += '\n';
        else if (!glyph.IsSpecial())
            AppendUtf8(text, glyph.m_code);
        i_from.Next();
    }
    return text;
}

std::string QGfxTextEditor::GetText()
{
    return TextBetween(QGfxGlyphIterator(m_container), QGfxGlyphIterator());
}

std::string QGfxTextEditor::GetSelectedText()
{
    if (!HasSelection())
        return std::string();
    // TextBetween only walks forward. With the ends in the wrong order it would miss i_to and
    // return everything to the end of the text.
    const auto [start, end] = GetOrderedSelection();
    return TextBetween(start, end);
}

// Layout -----------------------------------------------------------------------

QGfxRectF QGfxTextEditor::GetTextRect()
{
    const QGfxRectF bounds = GetBounds(0);
    // The inset also narrows the wrap width: bounds 100 wide leave 98 for the text.
    return QGfxRectF(bounds.left + 1.0f, bounds.top + 1.0f, bounds.right - 1.0f, bounds.bottom - 1.0f);
}

QGfxTextLine QGfxTextEditor::LineAt(int32_t i_line)
{
    // An index out of range yields a default line and a message instead of a read past the vector,
    // so callers need no check of their own.
    if (i_line < 0 || static_cast<std::size_t>(i_line) >= m_lines.size())
    {
        Diagnose("ERROR: Metrics overrun!\n");
        return QGfxTextLine();
    }
    return m_lines[static_cast<std::size_t>(i_line)];
}

// Returns the point on the line's baseline from which its glyph positions are measured. The result
// depends on all lines up to i_line, and on every line when the block is centred vertically.
QGfxPointF QGfxTextEditor::GetLineOrigin(int32_t i_line)
{
    const QGfxRectF rect = GetTextRect();
    const int32_t width = LineAt(i_line).m_width;

    float x = 0.0f;
    // 2 aligns to the right, 1 centres, and any other value aligns to the left with an inset of 2.
    // Centring rounds to whole units: with a rectangle from 1 to 99 and a width of 41, (98 - 41) *
    // 0.5 + 0.5 is 29, so x is 30.
    if (m_justification == 2)
        x = rect.right - static_cast<float>(width);
    else if (m_justification == 1)
        x = rect.left + static_cast<float>(static_cast<int32_t>((rect.right - rect.left - width) * 0.5f + 0.5f));
    else
        x = rect.left + 2.0f;

    float y = static_cast<float>(LineAt(0).m_ascent);
    for (int32_t line = 1; line <= i_line; ++line)
        y += static_cast<float>(LineAt(line).m_height);

    if (m_verticalAlignment == 1 && !m_lines.empty())
    {
        const QGfxTextLine& first = m_lines.front();
        // A single line is centred by its ascent alone; descent and further heights count only
        // from two lines on. With a rectangle 28 high and an ascent of 12, y becomes 12 + 8 + 0.5,
        // cut to 20.
        int32_t block = first.m_ascent;
        if (m_lines.size() > 1)
        {
            // The descent is zero or negative, so subtracting it makes the block taller.
            block = first.m_ascent - first.m_descent;
            for (std::size_t line = 1; line < m_lines.size(); ++line)
                block += m_lines[line].m_height;
        }
        y = static_cast<float>(static_cast<int32_t>(y + (rect.bottom - rect.top - block) * 0.5f + 0.5f));
    }
    return QGfxPointF(x, y);
}

void QGfxTextEditor::Update()
{
    // With no text pending, the glyph list is already current and only needs a new layout. Edits
    // made at the caret take this path, and the caret survives them.
    if (m_pendingText.empty() && m_pendingEmpty == 0)
    {
        Layout();
        m_layoutPending = 0;
        return;
    }

    // New text replaces every glyph. A caret in use moves to the end of the
    // new text rather than keep pointing into the released list.
    const bool editing = m_caret.IsValid();
    m_caret.Invalidate();
    m_activeEnd.Invalidate();
    m_container.Reset();
    if (!m_pendingText.empty())
    {
        // The cut counts bytes and may split the last character; InsertGlyphs then stops at the
        // incomplete sequence.
        if (m_pendingText.size() > c_maxTextBytes)
            m_pendingText.resize(c_maxTextBytes);
        // In the freshly reset list this stands on the end-of-text mark, so the new glyphs go in
        // before it and the mark stays last.
        QGfxGlyphIterator start(m_container);
        InsertGlyphs(start, m_pendingText);
    }
    m_pendingText.clear();
    if (editing)
    {
        m_caret = QGfxGlyphIterator(m_container);
        while (!m_caret->IsEndOfText())
            m_caret.Next();
        m_activeEnd = m_caret;
    }

    // Called while the new glyphs are in the list but not yet measured or wrapped. The modified
    // flag is cleared after it, so text that was set does not count as an edit.
    OnTextEdited();
    m_container.ClearModified();
    m_pendingEmpty = 0;
    Layout();
    m_layoutPending = 0;
}

void QGfxTextEditor::MeasureGlyphs()
{
    // Only glyphs with an advance of 0 are measured, which keeps repeated layouts cheap. A glyph
    // that the face cannot supply, or whose advance really is 0, is tried again at each layout.
    for (QGfxGlyphIterator it(m_container); !it.IsAtEnd(); it.Next())
    {
        QGfxGlyph& glyph = *it;
        if (glyph.m_advance != 0 || glyph.IsSpecial() || glyph.m_face == nullptr)
            continue;
        int32_t ascender = 0;
        int32_t descender = 0;
        int32_t lineHeight = 0;
        glyph.m_face->GetMetrics(ascender, descender, lineHeight);
        glyph.m_ascent = static_cast<int16_t>(ascender);
        glyph.m_descent = static_cast<int16_t>(descender);
        glyph.m_height = static_cast<int16_t>(lineHeight);
        SFreeTypeGlyph bitmap;
        if (glyph.m_face->GetGlyph(bitmap, glyph.m_code))
        {
            glyph.m_advance = static_cast<int16_t>(bitmap.m_advanceX);
            glyph.m_bearing = static_cast<int16_t>(bitmap.m_left);
        }
    }
}

void QGfxTextEditor::Wrap(int32_t i_width)
{
    // lineWidth holds the width before the line's last blank, wordWidth that blank and what
    // follows it; their sum is the pen position. With a width of 50 and glyphs of 10, "aaa bbb"
    // overflows at the second 'b' (30 + 30) and breaks before the first one, so the blank stays at
    // the end of the upper line.
    auto& breaks = m_container.BreakStack();
    breaks.clear();
    int32_t lineWidth = 0;
    int32_t wordWidth = 0;
    QGfxGlyphIterator it(m_container);
    // The first glyph of the line being filled. A soft break only ever goes
    // after it, so every wrapped line holds at least one glyph and the pass
    // ends even when a glyph is wider than the line.
    QGfxGlyphContainer::Node lineStart = it.Current();

    // Insert leaves io_at on the glyph after the new break, and the pass resumes there. Glyphs
    // already walked past are thus counted again from width 0 on their new line.
    auto breakBefore = [&](QGfxGlyphIterator& io_at) {
        m_container.Insert(io_at, QGfxGlyph(c_glyphSoftBreak));
        lineStart = io_at.Current();
        lineWidth = 0;
        wordWidth = 0;
        it = io_at;
    };

    while (!it.IsAtEnd())
    {
        QGfxGlyph& glyph = *it;
        if (IsBlank(glyph.m_code))
        {
            breaks.push_back(it.Current());
            // What came before the blank now belongs to the line for good; the blank itself starts
            // the next word's width.
            lineWidth += wordWidth;
            wordWidth = 0;
        }
        if (glyph.m_code == c_tab && glyph.m_face != nullptr)
        {
            // The next multiple of the tab step strictly beyond the pen; a
            // face without an "x" has no step and its tabs do not advance.
            SFreeTypeGlyph x;
            const int32_t step = glyph.m_face->GetGlyph(x, 'x') ? m_tabWidth * x.m_advanceX : 0;
            const int32_t pen = lineWidth + wordWidth;
            // With a step of 40, a pen at 50 gives 40 * (90 / 40) - 50 = 30 and reaches 80; a pen
            // at 40 gives 40 and also reaches 80. The advance depends on the pen, so it is set
            // here anew in each pass and not kept from MeasureGlyphs.
            glyph.m_advance = step > 0 ? static_cast<int16_t>(step * ((step + pen) / step) - pen) : 0;
        }
        wordWidth += glyph.m_advance;

        if (m_wordWrap != 0 && !glyph.IsSpecial())
        {
            if (wordWidth > i_width)
            {
                // The word alone is longer than the line: it breaks before
                // the glyph that precedes the overflowing one.
                if (it.Current() != lineStart)
                {
                    // With a width of 50 and glyphs of 10, "abcdefg" overflows at 'f' and breaks
                    // before 'e', giving "abcd" and "efg". If the preceding glyph is the line's
                    // first, the break goes before the overflowing glyph instead, so that the line
                    // is not left empty.
                    QGfxGlyphIterator back = it;
                    back.Previous();
                    if (back.Current() != lineStart)
                        breakBefore(back);
                    else
                        breakBefore(it);
                    continue;
                }
                // A glyph wider than the line stands alone on it.
            }
            else if (lineWidth + wordWidth > i_width && !breaks.empty())
            {
                // The line overflows: it breaks after the last blanks.
                const QGfxGlyphContainer::Node candidate = breaks.back();
                breaks.pop_back();
                QGfxGlyphIterator at = it;
                // Stopping at lineStart as well keeps a candidate from an earlier line from
                // pulling the break back onto that line.
                while (at.Current() != candidate && at.Current() != lineStart && at.Previous())
                {
                }
                if (at.Current() == candidate)
                {
                    while (!at.IsAtEnd() && IsBlank(at->m_code))
                        at.Next();
                    // Blanks that end the text or a hard line hang past the
                    // edge rather than make an empty line.
                    if (!at.IsAtEnd() && !at->IsSpecial() && at.Current() != lineStart)
                    {
                        breakBefore(at);
                        continue;
                    }
                }
            }
        }

        const bool hardBreak = glyph.IsHardBreak();
        it.Next();
        // Soft breaks go in behind the point where the pass resumes and are not visited by it, so
        // only hard breaks start a new line here.
        if (hardBreak)
        {
            lineWidth = 0;
            wordWidth = 0;
            lineStart = it.Current();
        }
    }
    breaks.clear();
}

void QGfxTextEditor::BuildLines()
{
    // Gives each glyph its position in the line and appends one entry to m_lines for each break
    // and one for the end-of-text mark, so an empty text still has one line. Layout must have
    // cleared m_lines before.
    int32_t defaultAscender = 0;
    int32_t defaultDescender = 0;
    int32_t defaultHeight = 0;
    if (m_face != nullptr)
        m_face->GetMetrics(defaultAscender, defaultDescender, defaultHeight);

    // An empty line takes the height of the last glyph before it that had one, or that of the
    // editor's face when there is none.
    int32_t lastHeight = defaultHeight;
    int32_t pen = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height = 0;
    int32_t width = 0;
    int32_t widest = 0;
    int32_t total = 0;
    int32_t line = 0;
    bool ended = false;
    bool any = false;
    m_caretLine = -1;

    for (QGfxGlyphIterator it(m_container); !it.IsAtEnd(); it.Next())
    {
        QGfxGlyph& glyph = *it;
        any = true;
        if (ended)
        {
            Diagnose("ERROR!\n");
            continue;
        }
        if (m_caret.IsValid() && it == m_caret)
            m_caretLine = line;
        if (!glyph.IsSpecial())
        {
            // m_x includes the bearing, whereas pen sums the advances alone.
            glyph.m_x = static_cast<int16_t>(glyph.m_bearing + pen);
            pen += glyph.m_advance;
            ascent = std::max<int32_t>(ascent, glyph.m_ascent);
            descent = std::min<int32_t>(descent, glyph.m_descent);
            height = std::max<int32_t>(height, glyph.m_height);
            width += glyph.m_advance;
            if (glyph.m_height != 0)
                lastHeight = glyph.m_height;
            continue;
        }
        // A mark stands at the pen, so a caret at the end of a line appears right after its last
        // glyph.
        glyph.m_x = static_cast<int16_t>(pen);
        QGfxTextLine closed;
        closed.m_ascent = ascent != 0 ? ascent : defaultAscender;
        closed.m_descent = descent;
        closed.m_width = width;
        closed.m_height = height != 0 ? height : lastHeight;
        m_lines.push_back(closed);
        widest = std::max(widest, width);
        total += closed.m_height;
        ++line;
        // Positions and metrics are per line and start again from zero; lastHeight is carried over
        // for empty lines.
        pen = ascent = descent = height = width = 0;
        if (glyph.IsEndOfText())
            ended = true;
    }
    if (!any)
        Diagnose("ng\n");

    m_contentRect = QGfxRectF(0.0f, 0.0f, static_cast<float>(widest + 5), static_cast<float>(total));
}

void QGfxTextEditor::Layout()
{
    m_lines.clear();
    // Wrapping adds up advances, so new glyphs must be measured before it.
    MeasureGlyphs();

    // The old soft breaks belong to the previous wrap and would split lines a second time. Erase
    // itself moves the iterator to the next live glyph, so only the other branch steps.
    for (QGfxGlyphIterator it(m_container); !it.IsAtEnd();)
    {
        if (it->IsSoftBreak())
            m_container.Erase(it);
        else
            it.Next();
    }
    // Erased glyphs are unlinked here, where only the caret and the active
    // end hold positions, so a long editing session keeps the list bounded.
    m_container.Purge({&m_caret, &m_activeEnd});

    const QGfxRectF rect = GetTextRect();
    Wrap(static_cast<int32_t>(rect.right - rect.left));
    BuildLines();

    if (m_resizesToFitContent != 0)
        SetSize(m_contentRect.right, m_contentRect.bottom);
}

// Does nothing, so a size set by Layout cannot start another layout from here. The text follows a
// new width at the next Update.
void QGfxTextEditor::OnResize(int)
{
}

void QGfxTextEditor::Relayout()
{
    Update();
}

// Drawing ----------------------------------------------------------------------

void QGfxTextEditor::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    const QGfxRectF bounds = GetBounds(0);
    const QGfxColor background = m_backgroundColor.Get(0);
    const bool paintBackground = background.alpha > 0.0;
    if (paintBackground)
    {
        const double level = static_cast<double>(GetLevel(0));
        i_painter.SetColor(background.red * level, background.green * level, background.blue * level,
                           background.alpha);
        i_painter.DrawRoundRect(bounds, static_cast<double>(m_cornerRadius), true);
    }
    // Stored text becomes glyphs and lines here at the latest, before the loop below reads both.
    if (m_layoutPending != 0)
        Update();
    if (m_face == nullptr)
        return;

    i_painter.Save();
    // The clip follows the rounded corners only when a background was painted; otherwise the plain
    // rectangle is enough.
    if (paintBackground)
    {
        i_painter.RoundRectPath(bounds, static_cast<double>(m_cornerRadius));
        i_painter.Clip();
    }
    else
        i_painter.ClipRect(bounds);
    i_painter.SetColor(GetTextColor());

    // One iterator runs through all the lines, so a line that is not drawn must still be stepped
    // over. Otherwise its glyphs would appear at the next line's origin.
    QGfxGlyphIterator it(m_container);
    for (std::size_t line = 0; line < m_lines.size(); ++line)
    {
        const QGfxPointF origin = GetLineOrigin(static_cast<int32_t>(line));
        // With a dirty area starting at 100, a baseline at 85 is drawn and one at 80 is skipped.
        if (origin.y > i_dirty.rect.top - c_lineReach)
            DrawLine(i_painter, it, origin.x, origin.y, i_dirty.scaleX);
        else
            it.PastNextBreak();
        // Tested after drawing, because a line whose baseline lies below the area can still reach
        // up into it.
        if (origin.y > i_dirty.rect.bottom)
            break;
    }
    i_painter.Restore();
}

void QGfxTextEditor::DrawLine(QGfxPainter& i_painter, QGfxGlyphIterator& io_iterator, float i_x, float i_y,
                              float i_scale)
{
    i_painter.SetColor(0.0, 0.0, 0.0, 1.0);
    const QGfxColor color = GetTextColor();
    float x = i_x;
    QGfxGlyph* glyph = nullptr;
    // Next also consumes the mark that ends the line, which leaves the iterator on the first glyph
    // of the following line.
    while (io_iterator.Next(glyph))
    {
        if (glyph->IsSpecial())
            break;
        if (glyph->m_code != c_tab)
        {
            i_painter.SetColor(color);
            SFreeTypeGlyph bitmap;
            if (glyph->m_face != nullptr && glyph->m_face->GetGlyph(bitmap, glyph->m_code) &&
                bitmap.m_buffer != nullptr && bitmap.m_width > 0 && bitmap.m_rows > 0)
            {
                // The pen x holds advances only, so the bitmap's left bearing is added here.
                // Starting from m_x would count it twice.
                const QGfxPointF topLeft(x + static_cast<float>(bitmap.m_left),
                                         i_y - static_cast<float>(bitmap.m_top));
                if (i_scale < c_blockScale)
                    i_painter.DrawRect(QGfxRectF(topLeft.x, topLeft.y, topLeft.x + bitmap.m_width,
                                                 topLeft.y + bitmap.m_rows),
                                       true);
                else
                    i_painter.DrawMask(topLeft, bitmap.m_buffer, bitmap.m_pitch, bitmap.m_width, bitmap.m_rows);
            }
        }
        // Applies to tabs and to glyphs without a bitmap too; they draw nothing but still take up
        // their width.
        x += static_cast<float>(glyph->m_advance);
    }
}

void QGfxTextEditor::DrawOver(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxRectF bounds = GetBounds(0);
    i_painter.Save();
    i_painter.RoundRectPath(bounds, static_cast<double>(m_cornerRadius));
    i_painter.Clip();

    // A selection replaces the caret: either the highlight or the caret is drawn, not both.
    if (HasSelection())
    {
        const auto [start, end] = GetOrderedSelection();
        const int32_t startLine = GetLineIndex(start);
        const int32_t endLine = GetLineIndex(end);
        const QGfxPointF startOrigin = GetLineOrigin(startLine);
        const QGfxPointF endOrigin = GetLineOrigin(endLine);
        const QGfxTextLine first = LineAt(startLine);
        const QGfxTextLine last = LineAt(endLine);
        const QGfxRectF rect = GetTextRect();
        i_painter.SetColor(m_selectionColor);
        if (startLine == endLine)
        {
            // The highlight ends at the left edge of the end glyph, which is not selected itself.
            // Descents are zero or negative: a baseline at 20 with ascent 12 and descent -4 gives
            // a bar from 8 to 24.
            i_painter.DrawRect(QGfxRectF(startOrigin.x + start->m_x, startOrigin.y - first.m_ascent,
                                         startOrigin.x + end->m_x, startOrigin.y - first.m_descent),
                               true);
        }
        else
        {
            i_painter.DrawRect(QGfxRectF(startOrigin.x + start->m_x, startOrigin.y - first.m_ascent, rect.right,
                                         startOrigin.y - first.m_descent),
                               true);
            i_painter.DrawRect(QGfxRectF(rect.left, endOrigin.y - last.m_ascent, endOrigin.x + end->m_x,
                                         endOrigin.y - last.m_descent),
                               true);
            if (endLine - startLine > 1)
            {
                const QGfxPointF second = GetLineOrigin(startLine + 1);
                const QGfxPointF lastButOne = GetLineOrigin(endLine - 1);
                i_painter.DrawRect(QGfxRectF(rect.left, second.y - LineAt(startLine + 1).m_ascent, rect.right,
                                             lastButOne.y - LineAt(endLine - 1).m_descent),
                                   true);
            }
        }
    }
    else if (m_caret.IsValid())
    {
        const int32_t line = GetLineIndex(m_caret);
        const QGfxPointF origin = GetLineOrigin(line);
        const QGfxTextLine metrics = LineAt(line);
        const float x = origin.x + m_caret->m_x;
        // The caret does not vanish in the other blink phase but is drawn at an alpha of 0.1.
        i_painter.SetColor(m_cursorColor.red, m_cursorColor.green, m_cursorColor.blue,
                           m_blinkPhase == 0 ? 1.0 : 0.1);
        i_painter.DrawRect(QGfxRectF(x, origin.y - metrics.m_ascent, x + 1.0f, origin.y - metrics.m_descent), true);
    }
    i_painter.Restore();
}

// Positions ----------------------------------------------------------------------

bool QGfxTextEditor::IsAtOrBefore(const QGfxGlyphIterator& i_a, const QGfxGlyphIterator& i_b)
{
    const QGfxGlyphContainer::Node end = m_container.EndNode();
    // Walks the raw nodes, dead ones included, so a position on an erased but still linked glyph
    // is found too. The cost grows with the distance between the two.
    for (QGfxGlyphContainer::Node node = i_a.Current(); node != end; ++node)
    {
        if (node == i_b.Current())
            return true;
    }
    return i_b.Current() == end;
}

std::pair<QGfxGlyphIterator, QGfxGlyphIterator> QGfxTextEditor::GetOrderedSelection()
{
    // The caret is the fixed end and the active end moves, so a selection made backwards has the
    // caret last. Code that walks or draws the range needs it in text order.
    if (IsAtOrBefore(m_caret, m_activeEnd))
        return {m_caret, m_activeEnd};
    return {m_activeEnd, m_caret};
}

int32_t QGfxTextEditor::GetLineIndex(const QGfxGlyphIterator& i_iterator)
{
    // Counts the live breaks before the position, which matches the index into m_lines because
    // BuildLines closes one line per break. A break counts as part of the line it ends.
    int32_t breaks = 0;
    const QGfxGlyphContainer::Node end = m_container.EndNode();
    for (QGfxGlyphContainer::Node node = std::next(m_container.BeginNode()); node != end; ++node)
    {
        if (node == i_iterator.Current())
            break;
        if (node->IsAlive() && node->IsBreak())
            ++breaks;
    }
    return breaks;
}

bool QGfxTextEditor::HasSelection()
{
    return m_caret.IsValid() && m_activeEnd.IsValid() && !(m_activeEnd == m_caret);
}

std::pair<QGfxGlyphIterator, int32_t> QGfxTextEditor::HitTest(const QGfxPointF& i_point)
{
    QGfxGlyphIterator it(m_container);
    if (m_lines.empty())
        return {it, 0};

    const int32_t lineCount = static_cast<int32_t>(m_lines.size());
    int32_t line = 0;
    QGfxPointF origin = GetLineOrigin(0);
    bool reached = origin.y - m_lines[0].m_descent >= i_point.y;
    while (!it.IsAtEnd())
    {
        const QGfxGlyph& glyph = *it;
        if (glyph.IsEndOfText())
            break;
        if (glyph.IsBreak())
        {
            // The point lies beyond the last glyph of its line, so the result is the break that
            // ends the line.
            if (reached)
                break;
            ++line;
            if (line < lineCount)
            {
                origin = GetLineOrigin(line);
                reached = origin.y - m_lines[static_cast<std::size_t>(line)].m_descent >= i_point.y;
            }
            else
                reached = true;
            it.Next();
            continue;
        }
        // The middle of a glyph decides the side. With an origin of 2, m_x of 10 and an advance of
        // 8 the limit is 16: x = 15 stops at this glyph, x = 16 goes on to the next.
        if (reached &&
            static_cast<int32_t>(origin.x + glyph.m_x + glyph.m_advance * 0.5f + 0.5f) > i_point.x)
            break;
        it.Next();
    }
    return {it, line};
}

QGfxGlyphIterator QGfxTextEditor::MoveVertically(const QGfxGlyphIterator& i_from, bool i_up)
{
    // First finds the start of the target line, then the glyph there whose left edge is nearest to
    // m_preferredX. The glyph positions must come from a finished layout.
    QGfxGlyphIterator position = i_from;
    if (i_up)
    {
        const int32_t line = GetLineIndex(i_from);
        if (line == 0)
            return QGfxGlyphIterator(m_container);
        if (line == 1 || !position.PreviousBreak() || !position.PreviousBreak())
            position = QGfxGlyphIterator(m_container);
        else
            position.Next();
    }
    else if (!position.PastNextBreak())
    {
        // There is no line below, so the move ends on the end-of-text mark.
        while (!position.IsAtEnd() && !position->IsEndOfText())
            position.Next();
    }

    QGfxGlyphIterator previous;
    while (!position.IsAtEnd())
    {
        const QGfxGlyph& glyph = *position;
        // A line shorter than the wanted column ends the search on its break or on the end-of-text
        // mark.
        if (glyph.IsSpecial() || glyph.m_x == m_preferredX)
            return position;
        if (glyph.m_x > m_preferredX)
        {
            // With a column of 25 and edges at 20 and 28, the distances are 5 and 3 and the right
            // glyph wins; a tie goes to the right as well. Without a previous glyph, the line's
            // first one is taken.
            if (!previous.IsValid() || m_preferredX - previous->m_x >= glyph.m_x - m_preferredX)
                return position;
            return previous;
        }
        previous = position;
        position.Next();
    }
    return position;
}

// Editing ----------------------------------------------------------------------

void QGfxTextEditor::SelectAll()
{
    if (m_editingDisabled != 0)
        return;
    // The range runs from the first glyph to the end-of-text mark, which bounds it without being
    // part of it. In an empty text both ends meet on the mark and only a caret remains.
    m_caret = QGfxGlyphIterator(m_container);
    m_activeEnd = m_caret;
    while (!m_activeEnd->IsEndOfText())
        m_activeEnd.Next();
    m_layoutPending = 1;
}

void QGfxTextEditor::EndEditing()
{
    // An invalid caret is how the other methods know that nothing is being edited: DrawOver draws
    // none and InsertText adds nothing.
    m_caret.Invalidate();
    m_activeEnd.Invalidate();
}

void QGfxTextEditor::MoveCaret(int32_t i_direction)
{
    if (m_caret.IsValid())
    {
        if (i_direction > 0)
        {
            m_caret.Next();
            // Stepping past the end-of-text mark reaches the end boundary, which is no glyph;
            // stepping back keeps the caret on the mark.
            if (m_caret.IsAtEnd())
                m_caret.Previous();
        }
        else
            m_caret.Previous();
    }
    m_activeEnd = m_caret;
}

void QGfxTextEditor::ExtendSelection(int32_t i_direction)
{
    if (!m_activeEnd.IsValid())
        return;
    // Only the active end moves, under the same limits as in MoveCaret; the caret stays as the
    // fixed end.
    if (i_direction > 0)
    {
        m_activeEnd.Next();
        if (m_activeEnd.IsAtEnd())
            m_activeEnd.Previous();
    }
    else
        m_activeEnd.Previous();
}

void QGfxTextEditor::CollapseSelection(bool i_toStart)
{
    if (!HasSelection())
        return;
    const auto [start, end] = GetOrderedSelection();
    m_caret = i_toStart ? start : end;
    m_activeEnd = m_caret;
}

void QGfxTextEditor::DeleteSelection()
{
    if (!HasSelection())
        return;
    const auto [start, end] = GetOrderedSelection();
    QGfxGlyphIterator it = start;
    // Erase moves the iterator to the next live glyph, so the loop arrives at end, which is not
    // erased and can carry the caret afterwards.
    while (!(it == end))
    {
        if (!m_container.Erase(it))
            break;
    }
    m_caret = end;
    m_activeEnd = end;
}

void QGfxTextEditor::DeleteBackward(int32_t)
{
    if (m_caret.IsValid())
    {
        QGfxGlyphIterator back = m_caret;
        // At the start of the text there is nothing to step back to, and nothing is deleted.
        if (back.Previous())
        {
            // A wrapped line's start deletes the last glyph of the line above.
            if (back->IsSoftBreak())
                back.Previous();
            // Erasing under the caret moves it to the next live glyph, normally the one it stood
            // on before. After a skipped soft break it lands on that break, and the next Layout
            // moves it on when it removes the break.
            m_caret = back;
            m_container.Erase(m_caret);
        }
    }
    m_activeEnd = m_caret;
}

// Update calls this once new text is in place, and OnEvent after a key was handled. That includes
// caret moves, so a call does not mean that the text has changed.
void QGfxTextEditor::OnTextEdited()
{
}

std::string QGfxTextEditor::NewLineText()
{
    // Returns a line feed followed by the leading blanks of the caret's hard line, plus one tab if
    // its first other character is '{'. A line holding a tab and '{' yields "\n\t\t".
    std::string text = "\n";
    if (!m_caret.IsValid())
        return text;
    QGfxGlyphIterator it = m_caret;
    // A failed search leaves the iterator on the begin boundary, so the first line needs a fresh
    // one.
    if (it.PreviousHardBreak())
        it.Next();
    else
        it = QGfxGlyphIterator(m_container);
    for (; !it.IsAtEnd(); it.Next())
    {
        const uint32_t code = it->m_code;
        if (code == c_space)
            text += ' ';
        else if (code == c_tab)
            text += '\t';
        else if (!it->IsSoftBreak())
        {
            if (code == '{')
                text += '\t';
            break;
        }
    }
    return text;
}

// Events -----------------------------------------------------------------------

void QGfxTextEditor::ResetBlink(uint32_t i_time)
{
    // Phase 0 draws the caret at full strength, so it stays clearly visible for a whole period
    // after a key or a press.
    m_blinkPhase = 0;
    m_lastBlinkTime = i_time;
}

void QGfxTextEditor::OnEvent(QGfxCanvasEvent& io_event)
{
    if (m_editingDisabled != 0)
    {
        // Tells the sender that the event was not used here.
        io_event.handled = 0;
        return;
    }
    int32_t character = io_event.charCode;
    if (character == c_escapeChar)
    {
        ResignFocus();
        return;
    }

    // The filter is told of the character even when the command modifier is down, but its answer
    // counts only without it.
    const uint32_t answer = m_filterCharSignal.emit(character);
    const bool shift = (io_event.modifiers & QGfxCanvasEvent::e_shift) != 0;
    if ((io_event.modifiers & QGfxCanvasEvent::e_command) != 0)
    {
        // The engine keeps no edit history: undo and redo change nothing.
        if ((character == 'z' || character == 'Z') && shift)
            Diagnose("Redo\n");
        else if (character == 'c' || character == 'C')
        {
            if (HasSelection())
                ClipboardPutText(GetSelectedText());
        }
        else if (character == 'v' || character == 'V')
        {
            std::string text;
            if (ClipboardGetText(text))
                Paste(text);
        }
        // Zero matches the empty case below, so a shortcut types nothing while the layout and
        // redraw at the end still run.
        character = 0;
    }
    else
    {
        if (answer == QGfxTextSignals::c_rejectChar)
        {
            io_event.handled = 0;
            return;
        }
        // Any other answer is the character to use instead, and it may also be one of the control
        // codes handled below.
        if (answer != QGfxTextSignals::c_keepChar)
            character = static_cast<int32_t>(answer);
    }

    // Vertical moves leave m_preferredX alone, so passing through a short line does not lose the
    // column where the move began.
    const bool vertical = character == c_upChar || character == c_downChar;
    switch (character)
    {
    case QGfxCanvasEvent::c_returnChar:
    case QGfxCanvasEvent::c_enterChar:
        // The indentation is worked out before InsertText removes a selection, so it comes from
        // the line as the caret still finds it.
        InsertText(NewLineText());
        break;
    case c_backspaceChar:
        if (HasSelection())
            DeleteSelection();
        else
            DeleteBackward(1);
        break;
    case c_leftChar:
    case c_rightChar:
    {
        const int32_t direction = character == c_leftChar ? -1 : 1;
        if (shift)
            ExtendSelection(direction);
        else if (HasSelection())
            CollapseSelection(character == c_leftChar);
        else
            MoveCaret(direction);
        break;
    }
    case c_upChar:
    case c_downChar:
    {
        const bool up = character == c_upChar;
        if (shift)
        {
            if (m_activeEnd.IsValid())
                m_activeEnd = MoveVertically(m_activeEnd, up);
        }
        else if (m_caret.IsValid())
        {
            // The move starts from the selection's upper end when going up and from its lower end
            // when going down.
            CollapseSelection(up);
            m_caret = MoveVertically(m_caret, up);
            m_activeEnd = m_caret;
        }
        break;
    }
    case 0:
        break;
    default:
    {
        // A typed character is a Unicode character; it goes in as UTF-8.
        DeleteSelection();
        std::string text;
        if (character > 0)
            AppendUtf8(text, static_cast<uint32_t>(character));
        InsertText(text);
        break;
    }
    }

    OnTextEdited();
    Update();
    // Taken after the layout, so the column is that of the caret as it now stands.
    if (!vertical && m_caret.IsValid())
        m_preferredX = m_caret->m_x;
    ResetBlink(io_event.time8);
    Invalidate();
}

bool QGfxTextEditor::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    if (m_editingDisabled != 0)
        return false;
    // Text set but not applied yet becomes glyphs first, so the press lands
    // in the text that is shown next.
    if (m_layoutPending != 0)
        Update();
    m_layoutPending = 1;
    // OnFocusLost sets m_focusClick and OnMouseUp clears it, so after a loss of focus only the
    // next press selects everything; later ones place the caret.
    if ((m_selectAllWhenFocused != 0 && m_focusClick != 0) || i_event.IsDoubleClick())
    {
        SelectAll();
        Invalidate();
        return true;
    }
    const auto [hit, line] = HitTest(QGfxPointF(i_event.x, i_event.y));
    m_caret = hit;
    // Both ends start at the press, and a drag then moves only the active end.
    m_activeEnd = hit;
    m_caretLine = line;
    m_preferredX = hit->m_x;
    ResetBlink(i_event.time8);
    Invalidate();
    return true;
}

void QGfxTextEditor::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    if (m_editingDisabled != 0 || i_event.IsDoubleClick() || !m_caret.IsValid())
        return;
    // This press has selected the whole text, and a small movement of the mouse must not shrink
    // that selection.
    if (m_selectAllWhenFocused != 0 && m_focusClick != 0)
        return;
    m_activeEnd = HitTest(QGfxPointF(i_event.x, i_event.y)).first;
    Invalidate();
}

void QGfxTextEditor::OnMouseUp(const QGfxCanvasEvent&)
{
    // The highlight stays up while the editor holds the focus.
    m_focusClick = 0;
}

void QGfxTextEditor::OnBroadcast(const QGfxCanvasEvent& i_event)
{
    // Only the focused editor blinks, so the others cause no redraws.
    if (!IsFocused())
        return;
    if (i_event.time8 - m_lastBlinkTime > c_blinkPeriod)
    {
        m_blinkPhase = m_blinkPhase == 0 ? 1 : 0;
        m_lastBlinkTime = i_event.time8;
        Invalidate();
    }
}

bool QGfxTextEditor::AcceptsClickAt(const QGfxCanvasEvent& i_event)
{
    // The base class is told of the click but its result is not used; whether editing is enabled
    // alone decides the answer.
    QGfxHighlighter::AcceptsClickAt(i_event);
    return m_editingDisabled == 0;
}

void QGfxTextEditor::OnFocusLost()
{
    EndEditing();
    QGfxHighlighter::OnFocusLost();
    // Arms select-all for the press that brings the focus back.
    m_focusClick = 1;
    Invalidate();
}

bool QGfxTextEditor::Paste(const std::string& i_text)
{
    // Takes the same path as typed text, so pasting replaces a selection and triggers a layout.
    InsertText(i_text);
    return true;
}
