#pragma once
// The library's text editor over a picture background: it shows its
// control's value as text and, once clicked, holds the key focus and takes
// typed characters until its editing ends (Return, Enter, Tab or a click
// elsewhere: the text becomes the control's value through the control's own
// conversion; Escape: the edit is dropped). Layout items:
// the view identifier and the control identifier; further items are kept
// for the views built on it. Its delegate hears when editing begins and
// ends.
#include <cstdint>
#include <string>

#include "HostLibrary/CControlEditor.h"

class CPictBackgroundTextEditor_Delegate;

class CPictBackgroundTextEditor : public CControlEditor {
public:
    static constexpr size_t c_maxTextLength = 31;

    CPictBackgroundTextEditor() = default;
    ~CPictBackgroundTextEditor() override = default;

    // Registers "PictBackgroundTextEditor".
    static void RegisterViewClass();

    void SetDelegate(CPictBackgroundTextEditor_Delegate* i_delegate) { m_delegate = i_delegate; }
    const std::string& GetText() const { return m_text; }
    bool IsEditing() const { return m_editing; }

    int32_t Click(const ZvEventRecord& i_event) override;
    bool AcceptsKeyFocus() override { return true; }
    int32_t KeyDown(const ZvEventRecord& i_event, bool* o_handled) override;
    // Ends editing; with i_store the text becomes the value when it parses.
    void EndEditing(bool i_store) override;
    // The text follows the value while not editing.
    void UpdateFromControl() override;

private:
    CPictBackgroundTextEditor_Delegate* m_delegate = nullptr;  // not owned
    std::string m_text;
    bool m_editing = false;
};
