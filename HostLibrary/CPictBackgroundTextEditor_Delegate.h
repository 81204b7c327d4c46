#pragma once
// What a picture-background text editor tells its owner: editing began, and
// editing ended (stored or not). The older effects' process base is one.
class CPictBackgroundTextEditor;

class CPictBackgroundTextEditor_Delegate {
public:
    virtual ~CPictBackgroundTextEditor_Delegate() = default;
    virtual void TextEditorBeganEditing(CPictBackgroundTextEditor* /*i_editor*/) {}
    virtual void TextEditorEndedEditing(CPictBackgroundTextEditor* /*i_editor*/, bool /*i_stored*/) {}
};
