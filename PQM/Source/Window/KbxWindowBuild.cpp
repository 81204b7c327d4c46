/*
 * Looks up rectangles in the window's layout tables, places and dims views, and builds the zoom
 * and histogram sliders that the drum tool's pages share. The builders only create the views; the
 * caller adds the returned slider to a page.
 */
#include "PQM/Source/Window/KbxWindowBuild.h"

#include "Common/QGfx/QGfxView.h"
#include "Common/QGfxViews/QGfxPng.h"
#include "Common/QGfxViews/QGfxSlider.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "PQM/Source/Window/KbxViewAttributes.h"

QGfxRectF KbxLayoutRect(const KbxLayoutTable& i_table, int32_t i_mode, int32_t i_element)
{
    // Uses find, not operator[], since the table is const and a lookup must not add entries. A
    // missing mode and a missing element both end in the same empty rectangle.
    const auto mode = i_table.find(i_mode);
    if (mode == i_table.end())
        return QGfxRectF();
    const auto element = mode->second.find(i_element);
    return element == mode->second.end() ? QGfxRectF() : element->second;
}

QGfxView* KbxAddAt(QGfxView* i_parent, float i_x, float i_y, float i_width, float i_height, QGfxView* i_child)
{
    return i_parent->AddChild(QGfxPointF(i_x, i_y), QGfxSizeF(i_width, i_height), i_child);
}

void KbxEnable(QGfxView* i_view, bool i_enabled)
{
    // Null is accepted so that callers can pass views which the current page has not built.
    if (i_view)
        i_view->SetEnabled(i_enabled, c_kbxDisabledAlpha);
}

QGfxSlider* MakeKbxZoomSlider(int32_t i_magnifierTop)
{
    const QGfxColor green("34,162,122,0.9");
    auto* zoom = new QGfxSlider(KbxAttributes(
        {a_fontPoint.WithNumber(13.0), KbxColour(a_backgroundColor, "aa.bb.cc.38"), a_reverseDirection}));
    KbxAddAt(zoom, 2, 0, 17, 19, new QGfxPng("magnifier.png", a_topBindMargin.WithInteger(i_magnifierTop)));
    // The "+" is bound to the top edge and the "-" to the bottom one, so both ends keep their
    // places when the slider's height changes.
    KbxAddAt(zoom, 0, 0, 17, 12,
             new QGfxText("+", KbxAttributes({a_topBindMargin.WithInteger(0), a_fontPoint.WithNumber(10.0),
                                              a_textJustification.WithInteger(1), a_textColor.WithColour(green)})));
    KbxAddAt(zoom, 0, 0, 17, 15,
             new QGfxText("-", KbxAttributes({a_bottomBindMargin.WithInteger(0), a_fontPoint.WithNumber(11.0),
                                              a_textJustification.WithInteger(1), a_textColor.WithColour(green)})));
    return zoom;
}

KbxHistogramView* MakeKbxHistogramSlider()
{
    // The null source makes the slider create its own data source and delete it in its destructor.
    return new KbxHistogramView(
        KbxAttributes({KbxColour(a_backgroundColor, "66.66.66.44"), KbxColour(a_dataColor, "ff:ff:ff:ff"),
                       KbxColour(a_disabledDataColor, "4c:4c:4c:ff"), KbxColour(a_knobColor, "7f:ff:ff:66")}),
        nullptr);
}
