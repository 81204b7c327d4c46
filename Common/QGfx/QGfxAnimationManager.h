#pragma once
// The animators of one canvas. It owns every animator handed to it, steps
// the running ones on each tick with the milliseconds of its clock, lets
// animators wait for one another by id, deletes the finished ones and tells
// each affected view to settle and redraw.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class IQGfxViewCanvas;
class QGfxAnimator;
class QGfxView;
struct QGfxCanvasEvent;

class QGfxAnimationManager
{
public:
    // Milliseconds since some fixed start; must not run backwards.
    using Clock = std::function<uint64_t()>;

    explicit QGfxAnimationManager(IQGfxViewCanvas* i_canvas);
    QGfxAnimationManager(const QGfxAnimationManager&) = delete;
    QGfxAnimationManager& operator=(const QGfxAnimationManager&) = delete;
    virtual ~QGfxAnimationManager();

    // Replaces the clock (tests step it by hand); an empty one restores the
    // real clock, which counts from the manager's construction.
    void SetClock(Clock i_clock);
    uint64_t Now() const;

    // Queues an animator that has begun; it first runs at the next tick.
    void Add(QGfxAnimator* i_animator);
    // Binds the animator to the target and lets it begin: queued when it
    // begins, else deleted with its id recorded as finished.
    void Start(QGfxAnimator* i_animator, QGfxView* i_target);
    // Lets animators waiting for this id start during the next tick.
    void RecordFinished(uint32_t i_id);

    // One pass over all animators; answers how many are still held.
    int Tick(QGfxCanvasEvent* i_event);

    // Every animator working on the view or on a view below it moves onto
    // the placeholder view, so a removed branch can be deleted safely.
    void DetachView(QGfxView* i_view);

    QGfxView* GetPlaceholderView() const { return m_placeholder.get(); }
    std::size_t GetHeldCount() const { return m_running.size() + m_incoming.size(); }

private:
    using Entry = std::pair<uint32_t, QGfxAnimator*>;

    IQGfxViewCanvas* m_canvas;
    std::vector<Entry> m_running;
    std::vector<Entry> m_incoming;
    Clock m_clock;
    std::set<uint32_t> m_finishedIds;
    std::unique_ptr<QGfxView> m_placeholder;
};
