// The canvas's tree operations and idle pass: attaching added views,
// relayout of a branch, deferred deletion, and resources through the
// resource handler.
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Support/CanvasFixture.h"
#include "Support/FolderResourceHandler.h"
#include "Support/ProbeView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Follows views through their life in a canvas: being added, shown, removed, queued for deletion
// and destroyed. CountingView and ProbeView write their callbacks into a log that the test
// compares as a whole, so both the order and the absence of calls are checked. RemoveAndDelete
// takes a view out of the tree at once but leaves the object alive in a queue, which an idle pass
// empties once no animation is held. The last test leaves the tree and loads resources from a
// temporary folder through a handler.
class CountingView : public QGfxView
{
public:
    explicit CountingView(std::vector<std::string>& io_log, std::string i_name)
        : QGfxView(QAttributes()), m_log(io_log), m_name(std::move(i_name))
    {
    }
    void OnAttached() override { m_log.push_back(m_name + " attached"); }
    void OnDetached() override { m_log.push_back(m_name + " detached"); }
    void Relayout() override { m_log.push_back(m_name + " relayout"); }

private:
    // Views of one test share this log, so it records the order of calls between views and not
    // just within one.
    std::vector<std::string>& m_log;
    std::string m_name;
};

class CanvasTree : public CanvasFixture
{
protected:
    std::vector<std::string> log;
};
} // namespace

TEST_F(CanvasTree, AddedSubtreesAreAttachedOnceAndHiddenWhenTransparent)
{
    auto* panel = new CountingView(log, "panel");
    auto* inner = new CountingView(log, "inner");
    // The panel has no canvas yet, so this adds nothing to the log. Both views are told when the
    // panel enters the root, the outer one first.
    panel->AddChild(QGfxRectF(0, 0, 10, 10), inner);
    inner->Hide();
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), panel);
    EXPECT_THAT(log, ElementsAre("panel attached", "inner attached"));
    EXPECT_EQ(inner->GetCanvas(), &canvas);
    EXPECT_EQ(QGfxCanvas::Of(inner), &canvas);
    // Hidden before it was added, it stays hidden until shown.
    IdleAt(-1, -1);
    EXPECT_FALSE(inner->IsShown(0));
    inner->Show(0.0f);
    IdleAt(-1, -1);
    EXPECT_TRUE(inner->IsShown(0));

    // Removed and added again: attached, not told a second time.
    log.clear();
    EXPECT_EQ(QGfxCanvas::Of(nullptr), nullptr);
    // RemoveView does not delete: the panel stays valid with its child and can go straight back
    // in.
    canvas.RemoveView(panel);
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), panel);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(inner->GetCanvas(), &canvas);
}

TEST_F(CanvasTree, ShowRelaysOutTheWholeTopLevelBranch)
{
    auto* top = new CountingView(log, "top");
    auto* a = new CountingView(log, "a");
    auto* a1 = new CountingView(log, "a1");
    auto* b = new CountingView(log, "b");
    auto* other = new CountingView(log, "other");
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), top);
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), other);
    top->AddChild(QGfxRectF(0, 0, 10, 10), a);
    a->AddChild(QGfxRectF(0, 0, 5, 5), a1);
    top->AddChild(QGfxRectF(0, 0, 10, 10), b);
    log.clear();
    // The call climbs from a1 to top, the ancestor directly below the root, and then goes down
    // parent before child. The sibling b is included, while other, a separate branch, is left
    // alone.
    a1->Show(0.0f);
    EXPECT_THAT(log, ElementsAre("top relayout", "a relayout", "a1 relayout", "b relayout"));
    log.clear();
    // The root belongs to no top-level branch, so this does nothing, just like null.
    canvas.RelayoutBranch(canvas.GetRoot());
    canvas.RelayoutBranch(nullptr);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(CanvasTree, ViewDeletedInItsOwnClickHandlerGoesAtTheNextIdle)
{
    std::vector<std::string> events;
    auto* view = new ProbeView("V", events);
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), view);
    bool deleted = false;
    view->deleted = &deleted;
    // The view is removed while its own mouse down is still running. Deleting it here would
    // destroy the object whose method has yet to return, which is why the deletion is queued.
    view->onDown = [this](ProbeView& i_self) { canvas.RemoveAndDelete(&i_self); };
    IdleAt(-1, -1);

    Down(10, 10);
    // Out of the tree at once, its press ended, but still alive.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(view->GetParent(), nullptr);
    EXPECT_EQ(canvas.GetCapture(), nullptr);
    EXPECT_THAT(canvas.GetDeferredDeletions(), ElementsAre(view));
    EXPECT_THAT(events, ElementsAre("V gesture 1", "V down 10,10", "V gesture 0"));
    // Mouse events neither reach the removed view nor empty the queue; the log stays at three
    // entries and the object lives on until the idle pass.
    Up(10, 10);
    Move(20, 20);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(events.size(), 3u);

    IdleAt(20, 20);
    EXPECT_TRUE(deleted);
    EXPECT_THAT(canvas.GetDeferredDeletions(), IsEmpty());
}

TEST_F(CanvasTree, DeferredDeletionWaitsForEveryAnimation)
{
    auto* fading = new CountingView(log, "fading");
    canvas.GetRoot()->AddChild(QGfxRectF(100, 0, 150, 50), fading);
    fading->Hide();
    IdleAt(-1, -1);
    auto* doomed = new CountingView(log, "doomed");
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), doomed);
    log.clear();

    fading->Show(0.2f);
    canvas.RemoveAndDelete(doomed);
    int passes = 0;
    // The limit of 100 passes ends the loop even if the animation is never released.
    while (canvas.GetAnimationManager().GetHeldCount() > 0 && passes < 100)
    {
        // The fade of another view holds the deletion back.
        EXPECT_THAT(log, ElementsAre("fading relayout"));
        IdleAt(-1, -1, 20);
        ++passes;
    }
    EXPECT_GE(passes, 10);
    // No further idle pass runs after the loop, so the deletion happens in the same pass that ends
    // the fade. Removal alone logged nothing: a view hears of its detachment when it is deleted.
    EXPECT_THAT(log, ElementsAre("fading relayout", "doomed detached"));
    EXPECT_THAT(canvas.GetDeferredDeletions(), IsEmpty());
}

TEST_F(CanvasTree, RemovingViewsNotInTheTree)
{
    std::vector<std::string> events;
    // This view lives on the stack, so the canvas must not take it over; only RemoveView and
    // BringToFront are tried on it. The stray below is made with new because the canvas will
    // delete it.
    ProbeView loose("L", events);
    EXPECT_EQ(canvas.RemoveView(&loose), nullptr);
    EXPECT_EQ(canvas.RemoveView(nullptr), nullptr);
    EXPECT_EQ(canvas.RemoveView(canvas.GetRoot()), nullptr);
    canvas.BringToFront(&loose);
    canvas.BringToFront(nullptr);
    // A view queued for deletion though it was not in the tree is still deleted.
    bool deleted = false;
    auto* stray = new ProbeView("S", events);
    stray->deleted = &deleted;
    canvas.RemoveAndDelete(stray);
    IdleAt(-1, -1);
    EXPECT_TRUE(deleted);
}

TEST_F(CanvasTree, QueuingAViewInsideAQueuedBranchDeletesItOnce)
{
    std::vector<std::string> events;
    auto* panel = new ProbeView("P", events);
    auto* inner = new ProbeView("I", events);
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), panel);
    panel->AddChild(QGfxRectF(0, 0, 10, 10), inner);
    bool panelDeleted = false;
    bool innerDeleted = false;
    panel->deleted = &panelDeleted;
    inner->deleted = &innerDeleted;
    canvas.RemoveAndDelete(panel);
    // The panel is already out of the tree, but the inner view is still its child. Queuing it must
    // also unhook it from the panel, or it would be deleted once with the panel and once from the
    // queue.
    canvas.RemoveAndDelete(inner);
    EXPECT_EQ(inner->GetParent(), nullptr);
    IdleAt(-1, -1);
    EXPECT_TRUE(panelDeleted);
    EXPECT_TRUE(innerDeleted);
}

TEST_F(CanvasTree, DestroyingTheCanvasDeletesQueuedViews)
{
    bool deleted = false;
    {
        QGfxCanvas other;
        other.Init(10, 10, false);
        std::vector<std::string> events;
        auto* view = new ProbeView("V", events);
        view->deleted = &deleted;
        other.GetRoot()->AddChild(QGfxRectF(0, 0, 5, 5), view);
        // No idle pass follows, so the end of this block, where the canvas is destroyed, has to
        // delete the view. The flag is declared outside so it can be read afterwards.
        other.RemoveAndDelete(view);
    }
    EXPECT_TRUE(deleted);
}

TEST(QGfxCanvasResources, ForwardedToTheHandler)
{
    QGfxCanvas canvas;
    canvas.Init(10, 10, false);
    auto* view = new QGfxView(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 5, 5), view);

    // Without a handler every answer is empty.
    QGfxResource none = view->LoadResource(0x504E4720u, "a.txt");
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(view->GetResourcePath("a.txt"), "");
    // Releasing an empty resource is allowed, so callers need not check the result of a load
    // first.
    view->ReleaseResource(none);

    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/zovud-canvas-res-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    // Each temporary stream closes at the end of its statement, so the contents are on disk before
    // the handler reads them.
    std::ofstream(folder / "a.txt") << "hello";
    std::ofstream(folder / "empty.txt");
    FolderResourceHandler handler(folder);
    canvas.SetResourceHandler(&handler);

    QGfxResource loaded = view->LoadResource(0x504E4720u, "a.txt");
    ASSERT_NE(loaded.data, nullptr);
    // The size is passed along because the data need not end in a zero byte.
    EXPECT_EQ(std::string(static_cast<const char*>(loaded.data), loaded.size), "hello");
    EXPECT_TRUE(loaded.fromFile);
    EXPECT_EQ(loaded.name, "a.txt");
    // The handler counts loads that have not been released, so each successful load needs one
    // ReleaseResource.
    EXPECT_EQ(handler.Outstanding(), 1);
    view->ReleaseResource(loaded);
    EXPECT_EQ(handler.Outstanding(), 0);
    EXPECT_EQ(view->GetResourcePath("a.txt"), (folder / "a.txt").string());

    // Missing, empty and escaping names find nothing.
    for (const char* name : {"missing.txt", "empty.txt", "../etc/passwd", "..", ""})
    {
        EXPECT_EQ(view->LoadResource(0, name).data, nullptr) << name;
        // The empty file does exist, so nothing is claimed about its path; only loading it yields
        // no data.
        if (std::string(name) != "empty.txt")
        {
            EXPECT_EQ(view->GetResourcePath(name), "") << name;
        }
    }
    std::filesystem::remove_all(folder);
}
