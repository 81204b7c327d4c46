#pragma once
// Who hears the tempo tapped on a tap-tempo button.
class IBPMTapButtonReceiver {
public:
    virtual ~IBPMTapButtonReceiver() = default;
    virtual void TapTempo(double i_beatsPerMinute) = 0;
};
