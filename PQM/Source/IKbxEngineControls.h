#pragma once
// What the plug-in object asks of the render engine beside the detector:
// the playback settings of four controls, discarding the captured audio,
// and the re-analysis of the captured audio from memory in idle slices.
// The instance's algorithm offers it; the plug-in object finds it on the
// algorithm when it is attached, and without it those controls and the
// idle re-analysis do nothing.
#include <cstdint>

class IKbxEngineControls {
public:
    virtual ~IKbxEngineControls() = default;

    virtual void SetChoke(bool i_choke) = 0;
    virtual void SetWetDry(double i_wet) = 0;
    virtual void SetPadGainDb(double i_gainDb) = 0;
    virtual void SetPolarityInvert(bool i_invert) = 0;
    // Forgets the captured audio and its analysed range.
    virtual void ClearCapture() = 0;
    virtual bool IsIdleAnalysing() const = 0;
    // One slice of the idle re-analysis; true once it is complete.
    virtual bool IdleAnalysisStep() = 0;
    // Percent 0..100 of the idle re-analysis done.
    virtual int32_t GetIdleProgress() const = 0;
};
