/*
 * Runs a value entry as an edit session on top of the text engine. An accepted click sets
 * m_editing, and Commit clears it after reporting the text and fetching the owner's. Return,
 * Enter, Escape and focus loss all end in Commit, where the flag decides whether typed text is
 * still to be reported.
 */
#include "Common/QGfxViews/Text/QGfxTextField.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvasEvent.h"

namespace
{
constexpr int32_t c_escapeChar = 27;

// The field centres its text vertically unless the caller says otherwise.
QAttributes WithFieldDefaults(const QAttributes& i_attributes)
{
    return QAttributes(QAttributes(a_verticalAlignment.WithInteger(1)), i_attributes);
}
} // namespace

QGfxTextField::QGfxTextField(const QAttributes& i_attributes) : QGfxTextEditor(WithFieldDefaults(i_attributes))
{
}

QGfxTextField::~QGfxTextField() = default;

void QGfxTextField::OnEvent(QGfxCanvasEvent& io_event)
{
    if (io_event.IsReturnOrEnter())
    {
        // Commit comes first because it clears m_editing: a Commit(true) from OnFocusLost then
        // finds no edit and reports nothing twice.
        Commit(true);
        ResignFocus();
        return;
    }
    if (io_event.charCode == c_escapeChar)
    {
        // In the other order, the Commit(true) in OnFocusLost could report the text that Escape
        // discards.
        Commit(false);
        ResignFocus();
        return;
    }
    QGfxTextEditor::OnEvent(io_event);
}

void QGfxTextField::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxTextEditor::ApplyAttributes(i_attributes);
    const QAttribute fit = i_attributes.Find(a_resizesToFitContent);
    // Attributes without this key turn fitting off; the earlier value is not kept.
    m_resizesToFitContent = (fit.isSet && fit.GetFlag()) ? 1 : 0;
}

bool QGfxTextField::AcceptsClickAt(const QGfxCanvasEvent& i_event)
{
    const bool accepted = QGfxTextEditor::AcceptsClickAt(i_event);
    if (accepted)
    {
        m_editing = 1;
        OnEditingBegan();
    }
    return accepted;
}

void QGfxTextField::OnFocusLost()
{
    Commit(true);
    QGfxTextEditor::OnFocusLost();
}

// "12\r\n34" inserts "12"; without a line break find_first_of gives npos and substr keeps the
// whole text.
bool QGfxTextField::Paste(const std::string& i_text)
{
    // Text copied elsewhere may end its lines with a carriage return too.
    InsertText(i_text.substr(0, i_text.find_first_of("\r\n")));
    return true;
}

void QGfxTextField::SetValue(float)
{
    if (IsFocused())
        return;
    std::string text;
    if (RequestText(text))
        SetText(text, false);
    Invalidate();
}

bool QGfxTextField::RequestText(std::string& o_text)
{
    return m_textRequestSignal.emit(o_text, c_requestLength);
}

void QGfxTextField::Commit(bool i_accepted)
{
    if (m_editing == 0)
    {
        m_layoutPending = 1;
        Invalidate();
        return;
    }
    // Text set but not applied yet is what the user sees and commits.
    if (m_layoutPending != 0)
        Update();
    if (i_accepted && !m_container.Equals(m_referenceText))
        m_textEnteredSignal.emit(GetText(), true);

    // Asked only after the report, so the answer can reflect it. Without an answer the typed text
    // stays.
    std::string text;
    if (RequestText(text))
        SetText(text, false);

    m_editing = 0;
    m_layoutPending = 1;
    Invalidate();
}

void QGfxTextField::OnEditingBegan()
{
}

void QGfxTextField::OnEditingEnded()
{
}
