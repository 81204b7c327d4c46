#pragma once
// The button's reports to its owner, each carrying the view's id (a_id) so
// one receiver can tell several buttons apart.
#include <sigc++/sigc++.h>

#include <cstdint>

class QGfxButton;

class QGfxButtonSignals
{
public:
    using ClickSignal = sigc::signal<void, const int64_t&>;
    using ClickWithSenderSignal = sigc::signal<void, const int64_t&, QGfxButton*>;

    ClickSignal& SignalClick() { return m_clickSignal; }
    ClickWithSenderSignal& SignalClickWithSender() { return m_clickWithSenderSignal; }

protected:
    ClickSignal m_clickSignal;
    ClickWithSenderSignal m_clickWithSenderSignal;
};
