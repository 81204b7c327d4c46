#include "Effects/Legacy/CBPMTapButton.h"

#include <algorithm>
#include <cmath>

#include "Effects/Legacy/IBPMTapButtonReceiver.h"
#include "Platform/EditorEvents.h"

CBPMTapButton::CBPMTapButton(const IXClock& i_clock)
    : m_clock(i_clock), m_startSecond(i_clock.NowMicroseconds() / c_unitsPerSecond)
{
    m_taps.fill(c_empty);
}

CBPMTapButton::~CBPMTapButton() = default;

void CBPMTapButton::SetReceiver(IBPMTapButtonReceiver* i_receiver)
{
    m_receiver = i_receiver;
}

int32_t CBPMTapButton::Click(const ZvEventRecord&)
{
    Tap();
    return 0;
}

void CBPMTapButton::Tap()
{
    const int64_t now = m_clock.NowMicroseconds() - m_startSecond * c_unitsPerSecond;
    m_taps[size_t(m_writeIndex)] = now;
    m_writeIndex = (m_writeIndex + 1) % c_taps;  // now at the oldest tap

    // Walking from the oldest tap to the newest: the interval from a tap to
    // its successor counts, with the mean interval from that tap to the
    // newest, when it is shorter than the longest accepted one and the tap
    // lies within (j + 0.1) longest intervals of the newest, j taps back.
    // An interval that does not count (a pause) drops what was counted
    // before it, so only the unbroken run of recent taps makes the tempo.
    // The window is kept signed: early in the button's life it reaches
    // before the start without letting taps before a pause count.
    constexpr int64_t c_window = c_longestInterval * 191 / 10;
    int64_t threshold = now - c_window;
    int32_t count = 0;
    double sum = 0.0;
    int32_t at = m_writeIndex;
    for (int32_t back = c_taps - 1; back >= 1; --back) {
        const int64_t older = m_taps[size_t(at)];
        at = (at + 1) % c_taps;
        const int64_t newer = m_taps[size_t(at)];
        if (older != c_empty && newer != c_empty && older > threshold && newer >= older &&
            newer - older < c_longestInterval && now > older) {
            ++count;
            sum += double(now - older) / double(back);
        } else {
            count = 0;
            sum = 0.0;
        }
        threshold += c_longestInterval;
    }
    if (count > 1 && m_receiver && sum > 0.0)
        m_receiver->TapTempo(double(c_unitsPerSecond) / (sum / count) * 60.0);

    m_lastTapTick = zovud::TickCount();
    UpdateFromControl();
}

int32_t CBPMTapButton::GetFrameIndex()
{
    const int32_t frames = GetFrameCount();
    if (frames < 2)
        return 0;
    const uint32_t elapsed = zovud::TickCount() - m_lastTapTick;
    if (elapsed > c_animationTicks)
        return frames - 1;
    const auto frame = int32_t(std::trunc(double(elapsed) / c_animationTicks * (frames - 1) + 0.5));
    return std::min(frame, frames - 1);
}

void CBPMTapButton::Idle(const ZvEventRecord& i_event)
{
    CZLibView::Idle(i_event);
    UpdateFromControl();
}
