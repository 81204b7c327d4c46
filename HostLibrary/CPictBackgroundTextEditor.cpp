/*
 * Keeps typed text apart from the control's value until editing ends. Click starts with an empty
 * text, KeyDown changes it, and EndEditing converts it, sets the value and refreshes the text. The
 * m_editing flag also keeps UpdateFromControl from overwriting what is being typed.
 */
#include "HostLibrary/CPictBackgroundTextEditor.h"

#include "HostLibrary/CPictBackgroundTextEditor_Delegate.h"
#include "HostLibrary/CViewRegistry.h"

namespace {

CPlugInView* CreatePictBackgroundTextEditor()
{
    return new CPictBackgroundTextEditor();
}

constexpr char c_backspace = 8;

} // namespace

void CPictBackgroundTextEditor::RegisterViewClass()
{
    CViewRegistry::RegisterViewClass("PictBackgroundTextEditor", &CreatePictBackgroundTextEditor);
}

int32_t CPictBackgroundTextEditor::Click(const ZvEventRecord&)
{
    // A further click during editing keeps the text typed so far.
    if (!m_editing) {
        m_editing = true;
        m_text.clear();
        if (m_delegate)
            m_delegate->TextEditorBeganEditing(this);
        InvalidateAll();
    }
    return 0;
}

int32_t CPictBackgroundTextEditor::KeyDown(const ZvEventRecord& i_event, bool* o_handled)
{
    bool handled = false;
    if (m_editing) {
        const char key = char(i_event.message & 0xFF);
        // Ignored keys count as handled too; only codes 32 to 126 are added, up to 31 characters.
        handled = true;
        if (key == c_backspace && !m_text.empty())
            m_text.pop_back();
        else if (key >= ' ' && key < 127 && m_text.size() < c_maxTextLength)
            m_text.push_back(key);
        InvalidateAll();
    }
    if (o_handled)
        *o_handled = handled;
    return 0;
}

void CPictBackgroundTextEditor::EndEditing(bool i_store)
{
    if (!m_editing)
        return;
    // Must be cleared before UpdateFromControl, which returns at once while editing. That call
    // brings back the value's text after an edit that was dropped or didn't convert.
    m_editing = false;
    int32_t value = 0;
    if (i_store && GetValueFromText(m_text, value))
        SetValue(value);
    UpdateFromControl();
    if (m_delegate)
        m_delegate->TextEditorEndedEditing(this, i_store);
}

void CPictBackgroundTextEditor::UpdateFromControl()
{
    if (m_editing)
        return;
    std::string text;
    if (GetValueText(GetValue(), int32_t(c_maxTextLength), text) && text != m_text) {
        m_text = text;
        InvalidateAll();
    }
}
