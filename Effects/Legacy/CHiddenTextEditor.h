#pragma once
// A text editor over a picture background (view kind "HiddenTextEditor")
// that stays invisible and shows no text until it is first clicked; from
// then on it is the library's editor.
#include <string>

#include "HostLibrary/CPictBackgroundTextEditor.h"

class CHiddenTextEditor : public CPictBackgroundTextEditor {
public:
    CHiddenTextEditor();
    ~CHiddenTextEditor() override;

    bool IsHidden() const { return m_hidden; }
    // Nothing while hidden.
    void Draw(const zovud::QDRect& i_area) override;
    // Shows the editor, then handles the click as the library's editor.
    int32_t Click(const ZvEventRecord& i_event) override;
    // Empty while hidden, else the editor's text.
    std::string GetDisplayText() const;

private:
    bool m_hidden = true;
};
