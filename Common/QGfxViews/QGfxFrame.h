#pragma once
// A highlighter that draws a filled rounded rectangle over its bounds in the
// view's current background colour. The highlight level plays no part in
// its drawing, and it does not read a_highlightOff. It is the one view kind
// that can be made by name through the view factory registry.
#include "Common/QGfxViews/QGfxHighlighter.h"

#include <cstdint>

class QGfxFrame : public QGfxHighlighter
{
public:
    static constexpr int32_t c_defaultCornerRadius = 9;

    explicit QGfxFrame(const QAttributes& i_attributes);
    ~QGfxFrame() override;

    void ApplyAttributes(const QAttributes& i_attributes) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    int32_t GetCornerRadius() const { return m_cornerRadius; }

    // A new frame with an empty attribute set; the caller owns it.
    static QGfxView* CreateInstance();

protected:
    int32_t m_cornerRadius = c_defaultCornerRadius;
};
