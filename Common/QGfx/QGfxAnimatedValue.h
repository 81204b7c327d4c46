#pragma once
// A value a view animates: the current value, which is drawn, and the target
// value it is going to, with the number of its animations still running.
// Value animators reach it through slots bound to it; being trackable, it
// drops those slots when it is destroyed with its view, so an animator that
// outlives the view can no longer reach it.
#include "Common/QGfx/IQGfxView.h"

#include <sigc++/sigc++.h>

template <typename T>
class QGfxAnimatedValue : public sigc::trackable
{
public:
    QGfxAnimatedValue() = default;
    explicit QGfxAnimatedValue(IQGfxView* i_view) : m_view(i_view) {}
    QGfxAnimatedValue(IQGfxView* i_view, const T& i_value) : m_view(i_view), m_current(i_value), m_target(i_value) {}

    // The target value when i_which is not 0, else the current value.
    T Get(int i_which) const { return i_which != 0 ? m_target : m_current; }

    // Stores the value into the addressed copy; answers false when it already held it.
    bool Set(const T& i_value, int i_which)
    {
        T& slot = i_which != 0 ? m_target : m_current;
        if (!(slot != i_value))
            return false;
        slot = i_value;
        return true;
    }

    int AddRunning(int i_delta)
    {
        m_running += i_delta;
        return m_running;
    }

    IQGfxView* GetView() const { return m_view; }
    void SetView(IQGfxView* i_view) { m_view = i_view; }
    int GetRunning() const { return m_running; }

private:
    IQGfxView* m_view = nullptr;
    int m_running = 0;
    T m_current{};
    T m_target{};
};
