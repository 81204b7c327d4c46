// Painting the view tree into the canvas surface: the background word,
// alpha down the tree, masks, clipping to the repainted rectangle, and the
// dirty rectangles handed to the host.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCairoSurface.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/QGfxMaskView.h"
#include "Common/QGfxViews/QGfxRect.h"
#include "Support/CanvasFixture.h"

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Paints coloured rectangles into a small canvas and compares single pixels, then checks which
// rectangles the canvas reports as needing repaint. The painting tests build a tree with AddRect,
// paint through RenderAll or canvas.RenderRect, and read colours with PixelAt or, after a trip
// through a PNG file, with RoundTrip and ReadPixel. The dirty rectangle tests render nothing: they
// invalidate, look at the canvas's pending list, then let an idle pass or a mouse event hand that
// list to the host. Several of them first run an idle pass and empty the host, so that rectangles
// left by their set-up are not counted.
QAttributes Colour(double i_r, double i_g, double i_b, double i_opacity = 1.0)
{
    return QAttributes(a_backgroundColor.WithColour(QGfxColor(i_r, i_g, i_b, 1.0)), a_opacity.WithNumber(i_opacity));
}

struct Rgb
{
    int r;
    int g;
    int b;
};

// Drops the top byte, so words compare the same whatever it holds. For example 0x008FAF splits
// into 0, 143, 175.
Rgb Split(uint32_t i_word)
{
    return Rgb{static_cast<int>((i_word >> 16) & 0xFF), static_cast<int>((i_word >> 8) & 0xFF),
               static_cast<int>(i_word & 0xFF)};
}

// Blended channels may round either way, so each one gets its own tolerance; i_where names the
// failing sample in the output.
void ExpectNear(uint32_t i_word, Rgb i_expected, int i_tolerance, const char* i_where)
{
    const Rgb got = Split(i_word);
    EXPECT_NEAR(got.r, i_expected.r, i_tolerance) << i_where;
    EXPECT_NEAR(got.g, i_expected.g, i_tolerance) << i_where;
    EXPECT_NEAR(got.b, i_expected.b, i_tolerance) << i_where;
}

// create_directories accepts a folder that is already there, so repeated runs work. Nothing here
// removes the PNG afterwards, so it can be looked at after a run.
std::filesystem::path ArtefactDir()
{
    std::filesystem::path dir = std::filesystem::path(ZOVUD_BUNDLE_DIR).parent_path() / "test-artefacts";
    std::filesystem::create_directories(dir);
    return dir;
}

class CanvasPaint : public CanvasFixture
{
protected:
    // A null parent means the root. The frame is in the parent's units, and the tests keep only a
    // plain pointer that they never delete.
    QGfxView* AddRect(const QAttributes& i_set, const QGfxRectF& i_frame, QGfxView* i_parent = nullptr)
    {
        auto* view = new QGfxRect(i_set);
        (i_parent != nullptr ? i_parent : canvas.GetRoot())->AddChild(i_frame, view);
        return view;
    }

    void RenderAll() { canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height)); }

    // Writes the surface as a PNG and reads it back through cairo's PNG reader.
    cairo_surface_t* RoundTrip(const std::string& i_name)
    {
        auto* surface = static_cast<QGfxCairoSurface*>(canvas.GetSurface());
        // cairo borrows these pixels and does not copy them, so the canvas must stay alive until
        // the wrapper is destroyed, and destroying it leaves the canvas's buffer alone. The stride
        // has to come from the surface because rows may be padded. RGB24 ignores the top byte, so
        // no alpha reaches the PNG.
        cairo_surface_t* wrapper = cairo_image_surface_create_for_data(
            canvas.GetPixels(), CAIRO_FORMAT_RGB24, c_width, c_height, static_cast<int>(surface->GetStride()));
        const std::string path = (ArtefactDir() / i_name).string();
        EXPECT_EQ(cairo_surface_write_to_png(wrapper, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(wrapper);
        cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(read), c_width);
        // The caller owns the returned surface and must destroy it.
        return read;
    }

    static uint32_t ReadPixel(cairo_surface_t* i_surface, int i_x, int i_y)
    {
        // cairo requires a flush before its pixel memory is read directly. The word is then copied
        // out in native byte order and its top byte masked off, since it carries no colour for
        // RGB24.
        cairo_surface_flush(i_surface);
        const unsigned char* data = cairo_image_surface_get_data(i_surface);
        const int stride = cairo_image_surface_get_stride(i_surface);
        uint32_t word = 0;
        std::memcpy(&word, data + i_y * stride + 4 * i_x, sizeof(word));
        return word & 0xFFFFFFu;
    }
};
} // namespace

TEST_F(CanvasPaint, NestedTreeToPngWithBackgroundAlphaAndMasks)
{
    QGfxView* parent = AddRect(Colour(1, 0, 0), QGfxRectF(20, 20, 120, 80));
    QGfxView* child = AddRect(Colour(0, 0, 1, 0.5), QGfxRectF(10, 10, 50, 40), parent);
    // Origins add up: the child covers (30, 30) to (70, 60) on the canvas and this view (35, 35)
    // to (45, 45). So (60, 55) samples the child alone and (40, 40) all three. There the blend is
    // 0.75 x 128 = 96 for red and blue and 0.25 x 255 = 64 for green.
    AddRect(Colour(0, 1, 0, 0.5), QGfxRectF(5, 5, 15, 15), child);

    auto* mask = new QGfxMaskView(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(130, 10, 170, 50), mask);
    // On the canvas this child spans (150, 30) to (210, 90), well past the mask's right edge at
    // 170. That makes x = 160 a sample inside the mask and x = 175 one that only the child covers.
    AddRect(Colour(1, 1, 1), QGfxRectF(20, 20, 80, 80), mask);

    // Masking is on with an empty attribute set, so it has to be switched off explicitly. The
    // child below spans x from 150 to 190, so the sample at 185 lies outside this view's frame but
    // inside the child.
    auto* noMask = new QGfxMaskView(a_maskLinkedViews.WithFlag(false));
    canvas.GetRoot()->AddChild(QGfxRectF(130, 60, 170, 90), noMask);
    AddRect(Colour(1, 1, 0), QGfxRectF(20, 0, 60, 20), noMask);
    ASSERT_TRUE(mask->IsMask());
    ASSERT_FALSE(noMask->IsMask());

    RenderAll();
    cairo_surface_t* png = RoundTrip("canvas-nested-tree.png");

    // The background word, 0x008FAF in RGB, where no view draws.
    EXPECT_EQ(ReadPixel(png, 5, 5), 0x008FAFu);
    EXPECT_EQ(ReadPixel(png, 199, 99), 0x008FAFu);
    // The opaque parent.
    EXPECT_EQ(ReadPixel(png, 25, 25), 0xFF0000u);
    // The child at alpha 0.5 over the red parent.
    ExpectNear(ReadPixel(png, 60, 55), Rgb{128, 0, 128}, 1, "child at 0.5");
    // The grandchild at 0.5 under a 0.5 parent: drawn at 0.25 over the child's blend.
    ExpectNear(ReadPixel(png, 40, 40), Rgb{96, 64, 96}, 2, "grandchild at 0.25");
    // The masking view clips its child to its own frame ...
    EXPECT_EQ(ReadPixel(png, 160, 40), 0xFFFFFFu);
    EXPECT_EQ(ReadPixel(png, 175, 40), 0x008FAFu);
    // ... the one built with the mask off does not.
    EXPECT_EQ(ReadPixel(png, 160, 70), 0xFFFF00u);
    EXPECT_EQ(ReadPixel(png, 185, 70), 0xFFFF00u);
    cairo_surface_destroy(png);
}

TEST_F(CanvasPaint, RepaintTouchesOnlyTheRequestedRectangle)
{
    QGfxView* view = AddRect(Colour(1, 0, 0), QGfxRectF(0, 0, 100, 100));
    RenderAll();
    ASSERT_EQ(PixelAt(10, 10) & 0xFFFFFF, 0xFF0000u);
    view->SetAttributes(Colour(0, 1, 0));
    // Changing the attributes leaves the surface as it was; only this call repaints, and only its
    // own rectangle. Pixel 49 is the last one inside, as the right and bottom edges are exclusive.
    canvas.RenderRect(QGfxRectF(0, 0, 50, 50));
    EXPECT_EQ(PixelAt(10, 10) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(PixelAt(49, 49) & 0xFFFFFF, 0x00FF00u);
    // The view reaches past the rectangle; its pixels there stay as they were.
    EXPECT_EQ(PixelAt(50, 50) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(80, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(CanvasPaint, RectanglesReachingOutsideTheSurfaceAreClipped)
{
    AddRect(Colour(0, 0, 1), QGfxRectF(-50, -50, 400, 400));
    // Far outside on every side: only the surface is written.
    canvas.RenderRect(QGfxRectF(-1000, -1000, 5000, 5000));
    EXPECT_EQ(PixelAt(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(c_width - 1, c_height - 1) & 0xFFFFFF, 0x0000FFu);
    // No pixel is checked after these two calls, one wholly off the surface and one with a NaN
    // edge; the test only needs them to return.
    canvas.RenderRect(QGfxRectF(300, 300, 400, 400));
    canvas.RenderRect(QGfxRectF(NAN, 0, 10, 10));
}

TEST_F(CanvasPaint, ChildOutsideItsParentIsSkippedWhereTheParentMisses)
{
    QGfxView* parent = AddRect(Colour(1, 0, 0), QGfxRectF(0, 0, 50, 50));
    // The child runs from x = 40 to 120 while its parent stops at 50. A plain rectangle does not
    // mask, so a full render shows the child at x = 100.
    AddRect(Colour(0, 1, 0), QGfxRectF(40, 0, 120, 20), parent);
    RenderAll();
    ASSERT_EQ(PixelAt(100, 10) & 0xFFFFFF, 0x00FF00u);
    // The parent misses this rectangle, so neither it nor its child is painted.
    canvas.RenderRect(QGfxRectF(90, 0, 110, 20));
    // The background is laid down before the views, so the old green is overwritten and not merely
    // left in place.
    EXPECT_EQ(PixelAt(100, 10) & 0xFFFFFF, 0x008FAFu);
}

TEST_F(CanvasPaint, HiddenViewsAndTheirSubtreesAreSkipped)
{
    QGfxView* parent = AddRect(Colour(1, 0, 0), QGfxRectF(0, 0, 50, 50));
    AddRect(Colour(0, 1, 0), QGfxRectF(10, 10, 20, 20), parent);
    parent->Hide();
    // Hide shows up in IsShown(0) only after an idle pass, so rendering has to wait for it.
    IdleAt(-1, -1);
    ASSERT_FALSE(parent->IsShown(0));
    RenderAll();
    EXPECT_EQ(PixelAt(15, 15) & 0xFFFFFF, 0x008FAFu);
}

TEST_F(CanvasPaint, ZoomedPaintingScalesTheViews)
{
    AddRect(Colour(1, 0, 0), QGfxRectF(10, 10, 20, 20));
    // Scale 2 with canvas (50, 25) at the middle: device = 2 x canvas.
    canvas.SetZoomAndLocation(-500, QGfxPointF(50, 25), 0);
    RenderAll();
    // The frame 10 to 20 becomes 20 to 40 on the surface. Pixels 21 and 39 sit just inside those
    // edges and 41 just outside; 15 would be red if the zoom were ignored.
    EXPECT_EQ(PixelAt(21, 21) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(39, 39) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(41, 41) & 0xFFFFFF, 0x008FAFu);
    EXPECT_EQ(PixelAt(15, 15) & 0xFFFFFF, 0x008FAFu);
}

// Dirty rectangles -----------------------------------------------------------

TEST_F(CanvasPaint, DirtyRectanglesMergeAsTheyArrive)
{
    QGfxView* root = canvas.GetRoot();
    canvas.InvalidateRect(root, QGfxRectF(10, 10, 30, 30));
    canvas.InvalidateRect(root, QGfxRectF(20, 20, 40, 40));
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(10, 10, 40, 40)));
    // Touching along an edge is not overlapping.
    canvas.InvalidateRect(root, QGfxRectF(40, 10, 60, 40));
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(10, 10, 40, 40), QGfxRectF(40, 10, 60, 40)));
    // Overlapping both: merged into the newest only, and not merged again.
    canvas.InvalidateRect(root, QGfxRectF(35, 15, 45, 20));
    // The newcomer joins (40, 10, 60, 40) to give (35, 10, 60, 40). That result overlaps the first
    // entry between x = 35 and 40, yet both stay, and the host receives them as they are.
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(10, 10, 40, 40), QGfxRectF(35, 10, 60, 40)));

    IdleAt(-1, -1);
    EXPECT_THAT(host.Take(), ElementsAre(QGfxRectF(10, 10, 40, 40), QGfxRectF(35, 10, 60, 40)));
    EXPECT_THAT(canvas.GetDirtyRects(), IsEmpty());
}

TEST_F(CanvasPaint, InvalidateRectRoundsAndClipsToTheView)
{
    QGfxView* view = AddRect(Colour(1, 0, 0), QGfxRectF(50, 50, 100, 100));
    IdleAt(-1, -1);
    host.Take();
    canvas.InvalidateRect(view, QGfxRectF(0.4f, 0.6f, 10.2f, 10.7f));
    // With the view's origin added, the edges are 50.4, 50.6, 60.2 and 60.7. Left and top go down
    // to 50 and 50; right and bottom go to the nearest whole number, 60 and 61.
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(50, 50, 60, 61)));
    canvas.InvalidateAll();
    // Reaching past the view: clipped to it.
    view->InvalidateRect(QGfxRectF(40, 40, 80, 80));
    // The clipped rectangle is swallowed by the full one already pending, so the clipping itself
    // only shows in the next step, which starts from an empty list.
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(0, 0, c_width, c_height)));
    IdleAt(-1, -1);
    host.Take();
    view->InvalidateRect(QGfxRectF(40, 40, 80, 80));
    // The view is 50 units wide and high, so 40 to 80 is cut to 40 to 50, which is 90 to 100 on
    // the canvas.
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(90, 90, 100, 100)));
    IdleAt(-1, -1);
    host.Take();
    // Entirely outside the view: kept unclipped, then dropped at the flush
    // because it is outside the canvas too.
    canvas.InvalidateRect(view, QGfxRectF(100, 100, 110, 110));
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(150, 150, 160, 160)));
    IdleAt(-1, -1);
    EXPECT_THAT(host.Take(), IsEmpty());
    EXPECT_THAT(canvas.GetDirtyRects(), IsEmpty());
}

TEST_F(CanvasPaint, FlushClipsToTheCanvasAndWaitsForAHost)
{
    canvas.SetHost(nullptr);
    canvas.InvalidateRect(canvas.GetRoot(), QGfxRectF(190, 90, 300, 300));
    canvas.InvalidateRect(canvas.GetRoot(), QGfxRectF(0, 0, 5, 5));
    IdleAt(-1, -1);
    // Without a host nothing is lost.
    EXPECT_EQ(canvas.GetDirtyRects().size(), 2u);
    canvas.SetHost(&host);
    IdleAt(-1, -1);
    EXPECT_THAT(host.Take(), ElementsAre(QGfxRectF(190, 90, 200, 100), QGfxRectF(0, 0, 5, 5)));
}

TEST_F(CanvasPaint, DirtyRectanglesUnderZoomCoverWholePixels)
{
    QGfxView* view = AddRect(Colour(1, 0, 0), QGfxRectF(10.25f, 5, 20, 10.3f));
    canvas.SetZoomAndLocation(-500, QGfxPointF(50, 25), 0);
    IdleAt(-1, -1);
    host.Take();
    view->Invalidate();
    // At scale 2 the frame's edges are 20.5, 10, 40 and 20.6. The left edge goes down to 20 and
    // the bottom up to 21.
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(20, 10, 40, 21)));
}

TEST_F(CanvasPaint, MoveViewDirtiesTheOldAndTheNewPlace)
{
    QGfxView* view = AddRect(Colour(1, 0, 0), QGfxRectF(10, 10, 20, 20));
    IdleAt(-1, -1);
    host.Take();
    canvas.MoveView(view, QGfxRectF(100, 50, 110, 60));
    // The move writes state 0 only, so state 1 still holds the old frame. Both places are dirty
    // because the old one has to be painted over.
    EXPECT_EQ(view->GetFrame(0), QGfxRectF(100, 50, 110, 60));
    EXPECT_EQ(view->GetFrame(1), QGfxRectF(10, 10, 20, 20));
    EXPECT_THAT(canvas.GetDirtyRects(), ElementsAre(QGfxRectF(10, 10, 20, 20), QGfxRectF(100, 50, 110, 60)));
}

TEST_F(CanvasPaint, EventsFlushTheirInvalidations)
{
    QGfxView* view = AddRect(Colour(1, 0, 0), QGfxRectF(10, 10, 20, 20));
    IdleAt(-1, -1);
    host.Take();
    canvas.SetViewValue(view, 0.25f);
    EXPECT_FLOAT_EQ(view->GetValue(), 0.25f);
    // The press lands away from the view, so the rectangle the host gets comes from the value
    // change alone. The event delivers it without an idle pass, and the release below does the
    // same for the step.
    Down(150, 50);
    EXPECT_THAT(host.Take(), ElementsAre(QGfxRectF(10, 10, 20, 20)));
    canvas.SetViewStep(view, 3);
    EXPECT_EQ(view->GetStep(), 3);
    Up(150, 50);
    EXPECT_THAT(host.Take(), ElementsAre(QGfxRectF(10, 10, 20, 20)));
}
