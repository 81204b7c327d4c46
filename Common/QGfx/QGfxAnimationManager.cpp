/*
 * Runs a canvas's animators in ticks. New animators collect in m_incoming, and Tick moves them to
 * m_running, steps those that are not waiting, and then settles and redraws the views they worked
 * on. Finished ids release waiting animators, while destroy notifications keep the pass away from
 * views deleted under it.
 */
#include "Common/QGfx/QGfxAnimationManager.h"

#include "Common/QGfx/QGfxAnimator.h"
#include "Common/QGfx/QGfxView.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace
{
QGfxAnimationManager::Clock RealClock()
{
    // The start is captured by value, so each clock counts from its own creation.
    const auto start = std::chrono::steady_clock::now();
    return [start]() {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    };
}

// A view stepped in this tick: how many of its animators are still running,
// and whether it was destroyed by a callback during the tick.
struct SteppedView
{
    int running = 0;
    bool destroyed = false;
};

void* MarkDestroyed(void* i_steppedView)
{
    static_cast<SteppedView*>(i_steppedView)->destroyed = true;
    return nullptr;
}
} // namespace

QGfxAnimationManager::QGfxAnimationManager(IQGfxViewCanvas* i_canvas)
    : m_canvas(i_canvas), m_clock(RealClock()), m_placeholder(std::make_unique<QGfxView>(QAttributes()))
{
}

QGfxAnimationManager::~QGfxAnimationManager()
{
    // The placeholder is still alive in this body, so animators moved onto it can unregister from
    // it as they are deleted.
    for (const Entry& entry : m_running)
        delete entry.second;
    for (const Entry& entry : m_incoming)
        delete entry.second;
}

void QGfxAnimationManager::SetClock(Clock i_clock)
{
    m_clock = i_clock ? std::move(i_clock) : RealClock();
}

uint64_t QGfxAnimationManager::Now() const
{
    return m_clock();
}

void QGfxAnimationManager::Add(QGfxAnimator* i_animator)
{
    // The wait key is copied for sorting, so it must be assigned before the animator is queued.
    m_incoming.emplace_back(i_animator->GetWaitKey(), i_animator);
}

void QGfxAnimationManager::Start(QGfxAnimator* i_animator, QGfxView* i_target)
{
    i_animator->SetTarget(i_target);
    if (i_animator->Begin(m_canvas))
    {
        Add(i_animator);
        return;
    }
    // An animator that never runs still reports its id, or those waiting for it would stay held.
    if (i_animator->GetId() != 0)
        RecordFinished(i_animator->GetId());
    delete i_animator;
}

void QGfxAnimationManager::RecordFinished(uint32_t i_id)
{
    m_finishedIds.insert(i_id);
}

int QGfxAnimationManager::Tick(QGfxCanvasEvent* i_event)
{
    std::set<uint32_t> finished;
    // Ids recorded by callbacks during this pass go into the emptied member set and count at the
    // next tick. Each id lasts for one tick only, so its waiter must be queued before that tick.
    finished.swap(m_finishedIds);

    if (!m_incoming.empty())
    {
        m_running.insert(m_running.end(), m_incoming.begin(), m_incoming.end());
        // Ascending wait keys put free animators (key 0) first and let a chain advance in one
        // pass: if id 1 finishes, the animator waiting for 1 can step, and if that one finishes as
        // id 2, so can the one waiting for 2.
        std::sort(m_running.begin(), m_running.end(),
                  [](const Entry& i_a, const Entry& i_b) { return i_a.first < i_b.first; });
        m_incoming.clear();
    }

    // std::map nodes stay put, so their addresses can be handed to the
    // views' destroy notifications.
    std::map<QGfxView*, SteppedView> stepped;
    const auto count = [&stepped](QGfxView* i_view, int i_delta) {
        if (i_view == nullptr)
            return;
        auto [place, added] = stepped.try_emplace(i_view);
        if (added)
            i_view->add_destroy_notify_callback(&place->second, &MarkDestroyed);
        place->second.running += i_delta;
    };

    for (std::size_t i = 0; i < m_running.size();)
    {
        QGfxAnimator* animator = m_running[i].second;
        if (animator->GetWaitKey() != 0)
        {
            if (finished.count(animator->GetWaitKey()) == 0)
            {
                ++i;
                continue;
            }
            animator->ClearWaitKey();
        }
        // The target is read before Step, whose callbacks may destroy or replace it; both counts
        // must use the same view.
        QGfxView* target = animator->GetTarget();
        count(target, +1);
        const bool done = animator->Step(m_canvas, i_event, Now());
        if (!done)
        {
            ++i;
            continue;
        }
        // The map entry already exists, so the pointer serves only as a key here, even if the view
        // is gone.
        count(target, -1);
        if (animator->GetId() != 0)
            finished.insert(animator->GetId());
        delete animator;
        m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(i));
    }

    for (auto& [view, state] : stepped)
    {
        if (state.destroyed)
            continue;
        view->remove_destroy_notify_callback(&state);
        // Animators still waiting were not counted, so they do not hold back the snap.
        if (state.running == 0)
            view->SnapToTarget();
        view->Invalidate();
    }

    return static_cast<int>(m_running.size() + m_incoming.size());
}

void QGfxAnimationManager::DetachView(QGfxView* i_view)
{
    if (i_view == nullptr)
        return;
    const auto detach = [this, i_view](std::vector<Entry>& io_list) {
        for (const Entry& entry : io_list)
        {
            QGfxView* target = entry.second->GetTarget();
            // The animator keeps running on the placeholder instead of being removed, so its id is
            // still reported when it finishes.
            if (target != nullptr && target != m_placeholder.get() && i_view->Contains(target))
                entry.second->SetTarget(m_placeholder.get());
        }
    };
    detach(m_running);
    detach(m_incoming);
}
