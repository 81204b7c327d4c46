/*
 * Starts hidden, with drawing and display text suppressed, until the first click clears the flag
 * for good.
 */
#include "Effects/Legacy/CHiddenTextEditor.h"

CHiddenTextEditor::CHiddenTextEditor() = default;

CHiddenTextEditor::~CHiddenTextEditor() = default;

void CHiddenTextEditor::Draw(const zovud::QDRect& i_area)
{
    if (!m_hidden)
        CPictBackgroundTextEditor::Draw(i_area);
}

int32_t CHiddenTextEditor::Click(const ZvEventRecord& i_event)
{
    // Cleared first, so that any drawing done while the click is handled already passes the test
    // in Draw.
    m_hidden = false;
    return CPictBackgroundTextEditor::Click(i_event);
}

std::string CHiddenTextEditor::GetDisplayText() const
{
    return m_hidden ? std::string() : GetText();
}
