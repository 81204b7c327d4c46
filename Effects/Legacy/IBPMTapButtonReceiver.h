#pragma once
// What a tap-tempo button tells its receiver: the tempo of the taps.
class IBPMTapButtonReceiver {
public:
    virtual ~IBPMTapButtonReceiver() = default;
    virtual void TapTempo(double i_bpm) = 0;
};
