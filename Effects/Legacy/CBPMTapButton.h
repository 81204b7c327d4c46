#pragma once
// A tap-tempo button (view kind "BPMTapButton"): a filmstrip view bound to
// no control on which every click is a tap. It keeps the times of the last
// 20 taps, estimates the tempo from the recent regular ones and reports it
// in beats per minute to its receiver; after each tap its strip runs from
// frame 0 to the last frame in a third of a second and rests there.
//
// The estimate: every interval of 1.2 s or less (50 beats per minute and
// faster) between two stored taps counts, with the mean interval from the
// older tap of the two to the newest tap, as long as that older tap lies
// less than (j + 0.1) x 1.2 s before the newest tap, j taps back, and no
// longer interval (a pause) follows it. A pause therefore restarts the
// estimate; two counted intervals give a tempo.
//
// Tap times come from a monotonic clock, so setting the time of day never
// makes or breaks a tempo; the animation runs on the host's tick count.
#include <array>
#include <cstdint>

#include "Common/XPlatform/XTime.h"
#include "Effects/Legacy/CZLibView.h"

class IBPMTapButtonReceiver;

class CBPMTapButton : public CZLibView {
public:
    static constexpr int32_t c_taps = 20;
    static constexpr int64_t c_unitsPerSecond = 1000000;
    // The longest accepted interval between taps (50 beats per minute).
    static constexpr int64_t c_longestInterval = 60 * c_unitsPerSecond / 50;
    // Ticks from a tap to the strip's last frame.
    static constexpr uint32_t c_animationTicks = 20;

    explicit CBPMTapButton(const IXClock& i_clock = SystemClock());
    ~CBPMTapButton() override;

    virtual void SetReceiver(IBPMTapButtonReceiver* i_receiver);

    // A tap; the mouse is not tracked.
    int32_t Click(const ZvEventRecord& i_event) override;
    // The animation frame for the ticks since the last tap.
    int32_t GetFrameIndex() override;
    // Moves the animation on.
    void Idle(const ZvEventRecord& i_event) override;

private:
    void Tap();

    const IXClock& m_clock;
    IBPMTapButtonReceiver* m_receiver = nullptr;  // not owned
    int64_t m_startSecond = 0;
    // Microseconds since the start second; c_empty where no tap is stored.
    static constexpr int64_t c_empty = INT64_MIN;
    std::array<int64_t, c_taps> m_taps;
    int32_t m_writeIndex = 0;
    uint32_t m_lastTapTick = 0;
};
