#pragma once
// Animates a value held in a QGfxAnimatedValue<T> through three signals
// connected to the holder: a setter, a getter and a done counter. The
// holder is trackable, so the connections end when it is destroyed; an
// animator that outlives it then changes nothing.
#include "Common/QGfx/QGfxAnimatedArithmetic.h"
#include "Common/QGfx/QGfxAnimatedValue.h"
#include "Common/QGfx/QGfxAnimator.h"

#include <sigc++/sigc++.h>

template <typename T>
class QGfxAnimatorT : public QGfxAnimator, public sigc::trackable
{
public:
    using Arithmetic = QGfxAnimatedArithmetic<T>;
    // (value, which): which 1 the target value, 0 the current value; answers whether it changed.
    using SetterSignal = sigc::signal<bool, const T&, int>;
    using GetterSignal = sigc::signal<T, int>;
    // (phase): +1 at the start, -1 at the finish; answers the running count.
    using DoneSignal = sigc::signal<int, int>;

    QGfxAnimatorT(const T& i_destination, float i_seconds, int i_curveKind)
        : QGfxAnimator(i_seconds, i_curveKind), m_destination(i_destination)
    {
    }

    // Animates the holder toward i_to. On a view that is not on a canvas both
    // of the holder's values take i_to at once.
    static void Animate(QGfxAnimatedValue<T>& io_holder, const T& i_to, float i_seconds, int i_curveKind)
    {
        auto* animator = new QGfxAnimatorT<T>(i_to, i_seconds, i_curveKind);
        animator->m_setter.connect(sigc::mem_fun(io_holder, &QGfxAnimatedValue<T>::Set));
        animator->m_getter.connect(sigc::mem_fun(io_holder, &QGfxAnimatedValue<T>::Get));
        animator->m_done.connect(sigc::mem_fun(io_holder, &QGfxAnimatedValue<T>::AddRunning));
        IQGfxView* view = io_holder.GetView();
        if (view == nullptr || !view->StartAnimator(animator))
        {
            delete animator;
            io_holder.Set(i_to, 1);
            io_holder.Set(i_to, 0);
        }
    }

    bool Begin(IQGfxViewCanvas*) override
    {
        m_change = Arithmetic::Difference(m_destination, m_getter.emit(1));
        if (Arithmetic::IsNothing(m_change))
            return false;
        m_setter.emit(m_destination, 1);
        return true;
    }

    void OnStart(IQGfxViewCanvas*, QGfxView*) override { m_done.emit(+1); }

    void Apply(IQGfxViewCanvas*, QGfxView*, QGfxCanvasEvent*, float i_progress) override
    {
        const T current = m_getter.emit(0);
        const T scaled = Arithmetic::Scale(m_change, i_progress);
        const T increment = Arithmetic::Difference(scaled, m_applied);
        m_applied = scaled;
        m_setter.emit(Arithmetic::Add(current, increment), 0);
    }

    void OnFinish(IQGfxViewCanvas*, QGfxView*) override
    {
        // Only the last animation of the value to finish snaps it to its target.
        if (m_done.emit(-1) != 0)
            return;
        m_setter.emit(m_getter.emit(1), 0);
    }

    SetterSignal& SignalSetter() { return m_setter; }
    GetterSignal& SignalGetter() { return m_getter; }
    DoneSignal& SignalDone() { return m_done; }

private:
    T m_destination;
    T m_change{};
    T m_applied{};
    SetterSignal m_setter;
    GetterSignal m_getter;
    DoneSignal m_done;
};
