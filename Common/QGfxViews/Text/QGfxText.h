#pragma once
// A static label: the text engine with editing off and clicks passed on, so
// it never takes the keyboard focus or places a caret. The caller's
// attributes win over those two defaults. Every button kind builds on it.
#include "Common/QGfxViews/Text/QGfxTextEditor.h"

class QGfxText : public QGfxTextEditor
{
public:
    explicit QGfxText(const QAttributes& i_attributes);
    // The same, showing i_text from the first draw (null shows nothing).
    QGfxText(const char* i_text, const QAttributes& i_attributes);
    ~QGfxText() override;

protected:
    // The caller's set with the label's defaults under it.
    static QAttributes WithDefaults(const QAttributes& i_attributes);
};
