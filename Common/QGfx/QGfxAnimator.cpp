#include "Common/QGfx/QGfxAnimator.h"

#include "Common/QGfx/QGfxAnimatorCurve_1MinusExp.h"
#include "Common/QGfx/QGfxAnimatorCurve_Linear.h"
#include "Common/QGfx/QGfxView.h"

namespace
{
// Built in this order while the bundle loads, before any view exists.
const QGfxAnimatorCurve_Linear c_linearCurve;
const QGfxAnimatorCurve_1MinusExp c_oneMinusExpCurve;

// Program-wide; ids only grow, so a predecessor sorts before its dependants.
uint32_t g_lastAnimatorId = 0;

// Linear progress this close below 1 counts as 1. Durations are float
// seconds whose millisecond value is not exact (0.3 s is 300.0000119 ms),
// so without it an animation could miss its end by one tick. The margin is
// far below one millisecond of any duration under 1000 s.
constexpr double c_endTolerance = 1.0e-6;
} // namespace

const IQGfxAnimatorCurve& g_linearCurve = c_linearCurve;
const IQGfxAnimatorCurve& g_oneMinusExpCurve = c_oneMinusExpCurve;

QGfxAnimator::QGfxAnimator(float i_seconds, int i_curveKind)
    : m_step(i_seconds > 0.0f ? 1.0 / (static_cast<double>(i_seconds) * 1000.0) : c_immediate),
      m_curve(i_curveKind == c_easeOutCurve ? &g_oneMinusExpCurve : &g_linearCurve)
{
}

QGfxAnimator::~QGfxAnimator()
{
    if (m_target != nullptr)
        m_target->remove_destroy_notify_callback(this);
}

bool QGfxAnimator::Begin(IQGfxViewCanvas*)
{
    return true;
}

bool QGfxAnimator::Step(IQGfxViewCanvas* i_canvas, QGfxCanvasEvent* i_event, uint64_t i_now)
{
    if (!m_started)
        OnStart(i_canvas, m_target);
    float progress;
    if (m_step == c_immediate)
    {
        progress = 1.0f;
        m_started = true;
    }
    else if (!m_started)
    {
        progress = 0.0f;
        m_started = true;
        m_startTime = i_now;
    }
    else
    {
        const uint64_t elapsed = i_now > m_startTime ? i_now - m_startTime : 0;
        double t = m_step * static_cast<double>(elapsed);
        if (t > 1.0 - c_endTolerance)
            t = 1.0;
        progress = m_curve->Map(static_cast<float>(t));
    }
    if (i_canvas != nullptr)
        Apply(i_canvas, m_target, i_event, progress);
    if (progress >= 1.0f)
    {
        OnFinish(i_canvas, m_target);
        return true;
    }
    return false;
}

void QGfxAnimator::SetTarget(QGfxView* i_target)
{
    if (i_target == m_target)
        return;
    // A target deleted while the animator still runs leaves it with no
    // target rather than a dangling one.
    if (m_target != nullptr)
        m_target->remove_destroy_notify_callback(this);
    m_target = i_target;
    if (m_target != nullptr)
        m_target->add_destroy_notify_callback(this, &QGfxAnimator::OnTargetDestroyed);
}

void* QGfxAnimator::OnTargetDestroyed(void* i_animator)
{
    static_cast<QGfxAnimator*>(i_animator)->m_target = nullptr;
    return nullptr;
}

QGfxView* QGfxAnimator::GetTarget()
{
    return m_target;
}

void QGfxAnimator::OnStart(IQGfxViewCanvas*, QGfxView*)
{
}

void QGfxAnimator::OnFinish(IQGfxViewCanvas*, QGfxView*)
{
}

void QGfxAnimator::AssignId(QGfxAnimator* i_first, QGfxAnimator* i_next)
{
    i_first->m_id = ++g_lastAnimatorId;
    i_next->m_waitKey = i_first->m_id;
}
