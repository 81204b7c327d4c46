/*
 * Gives tests a canvas whose time stands still between ticks. TickAt sets m_now and runs the
 * manager, which reads that same value through its clock, so each step of an animation can be
 * placed exactly. Views that join the tree are attached from the top down, and the redraws, moves
 * and relayouts they ask for land in the public log and counters. Frames, zoom and location come
 * in pairs: index 0 is the current state, 1 the target.
 */
#pragma once
// A stand-in for the canvas as views and animators see it: it keeps a root,
// attaches added subtrees, records invalidations and moves, and owns an
// animation manager on a clock the test steps by hand.
#include "Common/QGfx/IQGfxViewCanvas.h"
#include "Common/QGfx/QGfxAnimationManager.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfx/QGfxView.h"

#include <algorithm>
#include <memory>
#include <vector>

class FakeViewCanvas : public IQGfxViewCanvas
{
public:
    FakeViewCanvas() : m_manager(this)
    {
        // The lambda holds this, so the canvas must stay at one address for as long as the manager
        // lives.
        m_manager.SetClock([this]() { return m_now; });
        m_root.AttachToCanvas(this);
        m_root.SetFrame(QGfxRectF(0, 0, 400, 300), 1, true);
        m_root.SetFrame(QGfxRectF(0, 0, 400, 300), 0, true);
    }

    QGfxRootView& Root() { return m_root; }
    QGfxAnimationManager& Manager() { return m_manager; }

    // Advances the clock to i_now and runs one animation tick.
    int TickAt(uint64_t i_now)
    {
        m_now = i_now;
        QGfxCanvasEvent event;
        // The result is the number of animators still held, so 0 means that nothing is left to
        // run.
        return m_manager.Tick(&event);
    }

    void OnViewAdded(QGfxView* i_view) override
    {
        if (i_view == nullptr)
            return;
        // OnAttached runs only when the attach reports true, but the children are visited and the
        // view is invalidated either way.
        if (i_view->AttachToCanvas(this))
        {
            i_view->OnAttached();
            if (i_view->GetAlpha(1) == 0.0f)
                i_view->Hide();
        }
        for (QGfxView* child : i_view->GetChildren())
            OnViewAdded(child);
        InvalidateView(i_view);
    }

    QGfxView* RemoveView(QGfxView* i_view) override
    {
        // Animators let go of the view first, while it still has its parent and canvas.
        m_manager.DetachView(i_view);
        QGfxView* parent = i_view->GetParent();
        if (parent == nullptr)
            return nullptr;
        auto& siblings = parent->Children();
        // This only unlinks the pointer; the caller owns the returned view and has to delete it.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), i_view), siblings.end());
        i_view->SetParent(nullptr);
        i_view->SetCanvas(nullptr);
        return i_view;
    }

    void RelayoutBranch(QGfxView*) override { ++relayouts; }

    QGfxRectF ViewToCanvasRect(QGfxView* i_view, int i_which) override
    {
        if (i_view == nullptr)
            return QGfxRectF();
        QGfxRectF rect = i_view->GetFrame(i_which);
        for (QGfxView* up = i_view->GetParent(); up != nullptr; up = up->GetParent())
        {
            const QGfxRectF& frame = up->GetFrame(i_which);
            // Only the parent's left and top are added, to all four edges, which keeps the size:
            // (0, 0, 5, 5) inside a parent at (10, 20) becomes (10, 20, 15, 25) before the next
            // level up.
            rect = QGfxRectF(rect.left + frame.left, rect.top + frame.top, rect.right + frame.left,
                             rect.bottom + frame.top);
        }
        return rect;
    }

    void InvalidateView(QGfxView* i_view) override { invalidated.push_back(i_view); }
    void InvalidateRect(QGfxView* i_view, const QGfxRectF&) override { invalidated.push_back(i_view); }
    void MoveView(QGfxView* i_view, const QGfxRectF& i_frame) override
    {
        ++moves;
        i_view->SetFrame(i_frame, 0, false, false);
    }

    void SetZoomAndLocation(int32_t i_zoom, const QGfxPointF& i_location, int i_which) override
    {
        // The comparison folds any nonzero i_which to slot 1, so the index stays within the pair.
        m_zoom[i_which != 0] = i_zoom;
        m_location[i_which != 0] = i_location;
    }
    int32_t GetZoom(int i_which) override { return m_zoom[i_which != 0]; }
    QGfxPointF GetLocation(int i_which) override { return m_location[i_which != 0]; }

    QGfxView* GetFocus() override { return focus; }
    QGfxView* GetCapture() override { return capture; }
    bool ResignFocus(QGfxView* i_view) override
    {
        if (i_view != focus)
            return false;
        focus = nullptr;
        return true;
    }
    void RouteMouseEvent(QGfxView*, int32_t, const QGfxCanvasEvent&) override {}
    void PostRequest(const QGfxViewRequest&) override {}
    QGfxResource LoadResource(uint32_t, const std::string& i_name) override
    {
        QGfxResource resource;
        resource.name = i_name;
        resource.size = 3;
        return resource;
    }
    void ReleaseResource(const QGfxResource&) override {}
    std::string GetResourcePath(const std::string& i_name) override { return "/res/" + i_name; }
    QGfxAnimationManager& GetAnimationManager() override { return m_manager; }

    // These raw pointers stay in the log after a view is deleted: compare them, but do not follow
    // them.
    std::vector<QGfxView*> invalidated;
    int moves = 0;
    int relayouts = 0;
    QGfxView* focus = nullptr;
    QGfxView* capture = nullptr;

private:
    uint64_t m_now = 0;
    int32_t m_zoom[2] = {100, 100};
    QGfxPointF m_location[2];
    // The root goes before the manager, as in the canvas: the tree is
    // deleted while the manager still exists.
    QGfxAnimationManager m_manager;
    QGfxRootView m_root;
};
