// The panel: pages made on request, the immediate switch, the chained
// fade-out and fade-in checked on the pixels of a small surface on a stepped
// clock, switching through the step, and a panel off the canvas.
#include "Common/QGfxViews/QGfxPanel.h"

#include "../QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/QGfxFrame.h"
#include "ViewTreePicture.h"

#include <gtest/gtest.h>

namespace
{
constexpr uint32_t c_red = 0x00FF0000;
constexpr uint32_t c_blue = 0x000000FF;

// A page's content: an opaque square-cornered frame of one colour filling it.
void Fill(QGfxView* i_page, const QGfxColor& i_colour)
{
    // The page's target bounds are used because they are already right when the page has just been
    // made, before any tick.
    i_page->AddChild(i_page->GetBounds(1),
                     new QGfxFrame(QAttributes(a_backgroundColor.WithColour(i_colour), a_cornerRadius.WithInteger(0))));
}

// Tests ask the panel for pages, fill them with a colour, switch, step the clock and check pixels
// or stored alphas, where index 0 is the drawn value and index 1 the target. Pages start hidden,
// so even page 0 has to be shown before it can be seen. Fades measure time from their first tick.
class PanelTest : public ::testing::Test
{
protected:
    // An 80 x 60 panel at (10, 10).
    void SetUp() override { canvas.Root().AddChild(QGfxRectF(10, 10, 90, 70), panel); }

    uint32_t PixelAt(int i_x, int i_y)
    {
        picture.Paint(&canvas.Root());
        return picture.Pixel(i_x, i_y);
    }

    FakeViewCanvas canvas;
    QGfxPanel* panel = new QGfxPanel(QAttributes());
    ViewTreePicture picture{100, 100};
};

TEST_F(PanelTest, APageIsMadeOnceAsLargeAsThePanelHiddenAndBoundToItsEdges)
{
    QGfxView* page = panel->GetPage(3);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(panel->GetPage(3), page);
    EXPECT_EQ(panel->GetChildren().size(), 1u);
    EXPECT_EQ(page->GetFrame(1), QGfxRectF(0, 0, 80, 60));
    EXPECT_EQ(page->GetStoredAlpha(1), 0.0f) << "hidden at once";
    // Only the target is 0 so far; this tick brings the drawn alpha down to it.
    canvas.TickAt(0);
    EXPECT_EQ(page->GetStoredAlpha(0), 0.0f);
    int32_t margins[4];
    page->GetBindMargins(margins);
    for (const int32_t margin : margins)
        EXPECT_EQ(margin, 0);
    // The index starts at 0 although no page 0 exists, so the current index alone does not prove
    // that there is a page.
    EXPECT_EQ(panel->GetCurrentPage(), 0) << "making a page does not switch to it";

    panel->SetSize(120, 90);
    canvas.TickAt(10);
    EXPECT_EQ(page->GetFrame(1), QGfxRectF(0, 0, 120, 90)) << "it follows the panel's size";
}

TEST_F(PanelTest, ShowPageSwitchesAtOnce)
{
    Fill(panel->GetPage(0), QGfxColor(1, 0, 0, 1));
    Fill(panel->GetPage(2), QGfxColor(0, 0, 1, 1));
    // Page 0 is already the current index, but its page was made hidden, so the call must still
    // show it.
    panel->ShowPage(0);
    canvas.TickAt(0);
    EXPECT_EQ(PixelAt(50, 40), c_red);

    panel->ShowPage(2);
    EXPECT_EQ(panel->GetCurrentPage(), 2);
    EXPECT_EQ(canvas.TickAt(10), 0) << "both changes complete at the next tick";
    EXPECT_EQ(PixelAt(50, 40), c_blue);
    EXPECT_EQ(panel->GetPage(0)->GetStoredAlpha(0), 0.0f);

    // Here the page to leave and the page to show are the same, and the showing has to win.
    panel->ShowPage(2);
    canvas.TickAt(20);
    EXPECT_EQ(PixelAt(50, 40), c_blue) << "showing the current page again keeps it shown";
}

TEST_F(PanelTest, ShowPageWithoutACurrentPageHidesNothing)
{
    QGfxView* page = panel->GetPage(2);
    panel->ShowPage(2);
    canvas.TickAt(0);
    EXPECT_EQ(page->GetStoredAlpha(0), 1.0f);
    // Looking for the page to hide must not go through the making of pages, or page 0 would appear
    // as a second child.
    EXPECT_EQ(panel->GetChildren().size(), 1u) << "no page 0 is made";

    panel->ShowPage(5);
    EXPECT_EQ(panel->GetCurrentPage(), 5) << "the current page may name no page yet";
    canvas.TickAt(10);
    // Page 2 is hidden although page 5 does not exist to take its place.
    EXPECT_EQ(page->GetStoredAlpha(0), 0.0f);
}

TEST_F(PanelTest, FadeToPageFadesTheOldPageOutThenTheNewOneIn)
{
    QGfxView* first = panel->GetPage(0);
    QGfxView* second = panel->GetPage(1);
    Fill(first, QGfxColor(1, 0, 0, 1));
    Fill(second, QGfxColor(0, 0, 1, 1));
    panel->ShowPage(0);
    canvas.TickAt(0);
    // An assertion, since the fade values below mean nothing unless page 0 starts fully shown.
    ASSERT_EQ(PixelAt(50, 40), c_red);

    panel->FadeToPage(1);
    EXPECT_EQ(panel->GetCurrentPage(), 1) << "at once";
    EXPECT_EQ(first->GetStoredAlpha(1), 0.0f);
    EXPECT_EQ(second->GetStoredAlpha(1), 1.0f) << "both targets are written at the start";
    EXPECT_EQ(second->GetStoredAlpha(0), 0.0f);
    // This tick starts the clock, so the fade-out runs from 1000 to 1200 and the fade-in from 1200
    // to 1400.
    canvas.TickAt(1000);
    canvas.TickAt(1100);
    // One painting serves both checks, so the two pages are compared at the same moment.
    picture.Paint(&canvas.Root());
    EXPECT_NEAR(picture.Red(50, 40), 128, 1) << "old page half way out";
    EXPECT_EQ(picture.Blue(50, 40), 0) << "new page not yet in";
    EXPECT_EQ(second->GetStoredAlpha(0), 0.0f);

    canvas.TickAt(1200);
    picture.Paint(&canvas.Root());
    // The fades are chained and do not overlap: at 1200 neither page adds any colour.
    EXPECT_EQ(picture.Pixel(50, 40), 0u) << "old page out, new page just starting";

    canvas.TickAt(1300);
    picture.Paint(&canvas.Root());
    EXPECT_NEAR(picture.Blue(50, 40), 128, 1) << "new page half way in";
    EXPECT_EQ(picture.Red(50, 40), 0);
    // A single transition is counted for the whole chain, up to its last millisecond.
    EXPECT_EQ(canvas.TickAt(1399), 1);
    EXPECT_EQ(canvas.TickAt(1400), 0) << "the whole switch takes 0.4 s";
    EXPECT_EQ(PixelAt(50, 40), c_blue);
}

TEST_F(PanelTest, TheStepSwitchesPages)
{
    QGfxView* first = panel->GetPage(0);
    QGfxView* second = panel->GetPage(1);
    panel->ShowPage(0);
    canvas.TickAt(0);

    // The switch is asked for through the signal and not through FadeToPage, yet index, step and
    // fades must all follow.
    panel->EmitSignal3(1);
    EXPECT_EQ(panel->GetCurrentPage(), 1);
    EXPECT_EQ(panel->GetStep(), 1);
    EXPECT_EQ(first->GetStoredAlpha(1), 0.0f);
    canvas.TickAt(10);
    // The fade-out covers 10 to 210 and the fade-in 210 to 410, so this tick lands on the change
    // between them.
    canvas.TickAt(210);
    EXPECT_EQ(first->GetStoredAlpha(0), 0.0f);
    EXPECT_EQ(canvas.TickAt(410), 0);
    EXPECT_EQ(second->GetStoredAlpha(0), 1.0f);

    // The step already has this value. Fading page 1 out and in again would show as a held
    // transition.
    panel->SetStep(1);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u) << "the page already shown: nothing";
    EXPECT_EQ(second->GetStoredAlpha(1), 1.0f);
}

TEST_F(PanelTest, FadingToOrFromAMissingPageOnlyChangesTheIndex)
{
    QGfxView* page = panel->GetPage(0);
    panel->ShowPage(0);
    canvas.TickAt(0);
    panel->FadeToPage(4);
    EXPECT_EQ(panel->GetCurrentPage(), 4);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
    EXPECT_EQ(page->GetStoredAlpha(1), 1.0f) << "the page being left stays shown";
    // Page 4 was never made, so there is nothing to fade from. Page 0 was never hidden and stays
    // visible without a fade.
    panel->FadeToPage(0);
    EXPECT_EQ(panel->GetCurrentPage(), 0);
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
    EXPECT_EQ(panel->GetChildren().size(), 1u) << "no page is made for a missing index";
}

TEST(PanelOffCanvasTest, FadeToPageSwitchesAtOnce)
{
    QGfxPanel panel{QAttributes()};
    // Pages take the panel's size when they are made, so it must be set before the first GetPage.
    panel.SetSize(50, 40);
    QGfxView* first = panel.GetPage(0);
    QGfxView* second = panel.GetPage(1);
    EXPECT_EQ(first->GetFrame(0), QGfxRectF(0, 0, 50, 40));
    panel.ShowPage(0);
    EXPECT_EQ(first->GetStoredAlpha(0), 1.0f);
    // Without a canvas there is no clock to run the chain, so both pages must reach their final
    // alpha within the call.
    panel.FadeToPage(1);
    EXPECT_EQ(panel.GetCurrentPage(), 1);
    EXPECT_EQ(first->GetStoredAlpha(0), 0.0f);
    EXPECT_EQ(second->GetStoredAlpha(0), 1.0f);
}
} // namespace
