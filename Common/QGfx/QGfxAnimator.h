#pragma once
// One timed change of one property of one view (its alpha, its frame, the
// canvas transform, a value), moved from where it is toward a destination
// along a time curve over a duration in seconds. Starting an animator writes
// the destination into the property's target value at once; the current
// value follows on the animation manager's ticks.
#include "Common/QGfx/IQGfxAnimatorCurve.h"
#include "Common/QGfx/QGfxCanvasEvent.h"

#include <cstdint>

class IQGfxViewCanvas;
class QGfxView;

// The two shared curves, built while the bundle loads.
extern const IQGfxAnimatorCurve& g_linearCurve;
extern const IQGfxAnimatorCurve& g_oneMinusExpCurve;

class QGfxAnimator
{
public:
    // Curve kind 1 is the shared ease-out curve; every other kind is linear.
    static constexpr int c_easeOutCurve = 1;

    QGfxAnimator(float i_seconds, int i_curveKind);
    QGfxAnimator(const QGfxAnimator&) = delete;
    QGfxAnimator& operator=(const QGfxAnimator&) = delete;
    virtual ~QGfxAnimator();

    // Called once when started on a view: reads the property, writes its
    // destination into the target value and answers false when there is
    // nothing to change.
    virtual bool Begin(IQGfxViewCanvas* i_canvas);
    // Advances to i_now (milliseconds on the manager's clock); true when finished.
    virtual bool Step(IQGfxViewCanvas* i_canvas, QGfxCanvasEvent* i_event, uint64_t i_now);
    virtual void SetTarget(QGfxView* i_target);
    virtual QGfxView* GetTarget();
    virtual void OnStart(IQGfxViewCanvas* i_canvas, QGfxView* i_target);
    virtual void Apply(IQGfxViewCanvas* i_canvas, QGfxView* i_target, QGfxCanvasEvent* i_event, float i_progress) = 0;
    virtual void OnFinish(IQGfxViewCanvas* i_canvas, QGfxView* i_target);

    // Gives i_first a fresh id and makes i_next wait for it. Chains are built
    // from the front: (a, b), then (b, c).
    static void AssignId(QGfxAnimator* i_first, QGfxAnimator* i_next);

    uint32_t GetId() const { return m_id; }
    uint32_t GetWaitKey() const { return m_waitKey; }
    void ClearWaitKey() { m_waitKey = 0; }
    bool HasStarted() const { return m_started; }
    const IQGfxAnimatorCurve& GetCurve() const { return *m_curve; }
    // Fraction of the run per millisecond, or c_immediate.
    double GetStepPerMillisecond() const { return m_step; }

    static constexpr double c_immediate = -1.0;

private:
    static void* OnTargetDestroyed(void* i_animator);

    uint32_t m_id = 0;
    uint32_t m_waitKey = 0;
    QGfxView* m_target = nullptr;
    uint64_t m_startTime = 0;
    // Kept apart from the start time, so a run that starts at time 0 is
    // not taken for one that has not started.
    bool m_started = false;
    double m_step = c_immediate;
    const IQGfxAnimatorCurve* m_curve = nullptr;
};
