// The highlight level the text engine tints its background with.
#include "Common/QGfxViews/Text/QGfxTextHighlight.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "../../QGfx/FakeViewCanvas.h"

#include <gtest/gtest.h>

namespace
{

// Checks the background's highlight level: it rests at a set value, rises to 1 under the mouse or
// a press, and falls back when the mouse leaves or the focus goes. After each change the clock is
// ticked twice by hand, 490 apart, before the settled level is read.
TEST(QGfxTextHighlight, RestsAtItsLevelAndRisesUnderTheMouse)
{
    FakeViewCanvas canvas;
    auto* plain = new QGfxTextHighlight(QAttributes());
    auto* dim = new QGfxTextHighlight(QAttributes(a_highlightOff.WithNumber(0.3)));
    canvas.Root().AddChild(QGfxRectF(0, 0, 10, 10), plain);
    canvas.Root().AddChild(QGfxRectF(0, 20, 10, 30), dim);
    canvas.TickAt(0);
    // Without the attribute the resting level is 0.65.
    EXPECT_FLOAT_EQ(plain->Level().Get(0), 0.65f);
    EXPECT_FLOAT_EQ(dim->Level().Get(0), 0.3f);

    QGfxCanvasEvent event;
    dim->OnMouseEnter(event);
    // Read before any tick: index 1 already gives the level being moved to.
    EXPECT_FLOAT_EQ(dim->Level().Get(1), 1.0f);
    canvas.TickAt(10);
    canvas.TickAt(500);
    EXPECT_FLOAT_EQ(dim->Level().Get(0), 1.0f);
    dim->OnMouseLeave(event);
    canvas.TickAt(510);
    canvas.TickAt(1000);
    EXPECT_FLOAT_EQ(dim->Level().Get(0), 0.3f);

    // A press raises it; losing the focus lowers it again.
    plain->AcceptsClickAt(event);
    canvas.TickAt(1010);
    canvas.TickAt(1500);
    EXPECT_FLOAT_EQ(plain->Level().Get(0), 1.0f);
    plain->OnFocusLost();
    canvas.TickAt(1510);
    canvas.TickAt(2000);
    EXPECT_FLOAT_EQ(plain->Level().Get(0), 0.65f);
}

} // namespace
