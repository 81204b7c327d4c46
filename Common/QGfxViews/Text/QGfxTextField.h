#pragma once
// A single-line field in which the user types a value for the control it is
// bound to. A press that the field accepts starts editing; Return or Enter
// commits the text and gives up the focus, Escape gives it up without
// committing, and losing the focus any other way commits. After every
// commit the field asks its owner for the text to show (the bound control's
// own text), so it shows what the control made of the typing. While the
// field is being edited, arriving values leave the typing alone.
#include "Common/QGfx/QGfxTextFieldSignals.h"
#include "Common/QGfxViews/Text/QGfxGlyphContainer.h"
#include "Common/QGfxViews/Text/QGfxTextEditor.h"

#include <cstdint>
#include <string>

class QGfxTextField : public QGfxTextEditor, public QGfxTextFieldSignals
{
public:
    // Longest text the field asks its owner for, in characters.
    static constexpr int32_t c_requestLength = 32;

    explicit QGfxTextField(const QAttributes& i_attributes);
    ~QGfxTextField() override;

    void OnEvent(QGfxCanvasEvent& io_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    bool AcceptsClickAt(const QGfxCanvasEvent& i_event) override;
    void OnFocusLost() override;
    // Only the first line of the text goes in.
    bool Paste(const std::string& i_text) override;
    // Shows the owner's text for the value, unless the user is typing.
    void SetValue(float i_value) override;

    // Ends an edit: an accepted, non-empty text is reported to the owner,
    // then the owner's text is shown in every case.
    virtual void Commit(bool i_accepted);
    virtual void OnEditingBegan();
    virtual void OnEditingEnded();

    bool IsEditing() const { return m_editing != 0; }

private:
    // Asks the owner for the text to show; false when no one answers.
    bool RequestText(std::string& o_text);

    uint8_t m_editing = 0;
    // Always empty: the text is compared with it to tell an empty entry.
    QGfxGlyphContainer m_referenceText;
};
