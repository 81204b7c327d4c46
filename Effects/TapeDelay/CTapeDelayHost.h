#pragma once
// The tape delay's host part: the effect process with its host-CPU engine
// (CTapeDelayEngine), which is also the process's algorithm. The render
// reaches Process with the host's buffers; the MIDI events the host's
// DirectMIDI client delivers for the block are handed to HandleMIDIEvent at
// their sample, stamped with the running sample count (modulo 2^19), so a
// tempo they carry takes effect from that sample on.
//
// The record mute is timed on the engine's own sample count while audio
// runs (a tick's worth of samples per idle tick), so it lifts on the same
// sample whatever the host's block size; idle ticks count for it only
// until the first audio after it began.
#include <cstdint>

#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Effects/Legacy/CLegacyHost.h"
#include "Effects/TapeDelay/CTapeDelay.h"
#include "Effects/TapeDelay/CTapeDelayEngine.h"

class CTapeDelayHost : public CLegacyHost<CTapeDelay>, public virtual CPlugInAlgorithm {
public:
    CTapeDelayHost();
    ~CTapeDelayHost() override;

    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void Reset() override;
    void Idle(uint32_t i_tick) override;
    void SetRecordMute(bool i_on) override;
    int32_t GetLatency() override { return EngineLatency(); }
    using CLegacyHost<CTapeDelay>::GetLatency;

    // The host's meter query: input and output peaks (see the engine).
    void GetEngineMeters(int32_t* o_values) { m_engine.GetMeters(o_values); }

    const CTapeDelayEngine& Engine() const { return m_engine; }
    // The record path where silence leaves it (the host's playback start,
    // after Reset: CTapeDelayEngine::SettleRecordPath).
    void SettleRecordPath() { m_engine.SettleRecordPath(); }
    // The running sample count the event times are stamped with.
    uint32_t GetSampleCounter() const { return m_counter; }

protected:
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return 0; }
    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;

    void SetDelayGlide(double i_coefficient) override { m_engine.SetDelayGlide(i_coefficient); }
    void SetDelaySamples(double i_samples) override { m_engine.SetDelaySamples(i_samples); }
    void SetFeedback(double i_send, double i_amount) override { m_engine.SetFeedback(i_send, i_amount); }
    void SetInputGain(double i_gain) override { m_engine.SetInputGain(i_gain); }
    void SetBlend(double i_wet, double i_dry) override { m_engine.SetBlend(i_wet, i_dry); }
    void SetOutputGain(double i_gain) override { m_engine.SetOutputGain(i_gain); }
    void SetTapeBits(int32_t i_bits) override { m_engine.SetTapeBits(i_bits); }
    void SetWowAmDepth(double i_depth) override { m_engine.SetWowAmDepth(i_depth); }
    void SetHiss(double i_coefficient, double i_level) override { m_engine.SetHiss(i_coefficient, i_level); }
    void SetHeadComb(double i_amount) override { m_engine.SetHeadComb(i_amount, GetMode(), GetTone()); }
    void SetWowFlutter(double i_wow, double i_flutter, double i_frequency) override
    {
        m_engine.SetWowFlutter(i_wow, i_flutter, i_frequency);
    }
    void SetWowRate(double i_coefficient) override { m_engine.SetWowRate(i_coefficient); }
    void UpdateDCBlocker() override { m_engine.SetDCBlocker(DCBlockerPole()); }
    void SetToneLowPass(double i_coefficient, double) override { m_engine.SetToneLowPass(i_coefficient); }
    void SetSaturationFilter(double i_f1, double i_damping, double i_f2) override
    {
        m_engine.SetSaturationFilter(i_f1, i_damping, i_f2);
    }
    void SetLowClip(double i_drive, double i_bias, double i_gain) override { m_engine.SetLowClip(i_drive, i_bias, i_gain); }
    void SetBandClip(double i_drive, double i_bias, double i_gain) override
    {
        m_engine.SetBandClip(i_drive, i_bias, i_gain);
    }
    void SetHighClip(double i_drive, double i_offset, double i_gain) override
    {
        m_engine.SetHighClip(i_drive, i_offset, i_gain);
    }
    void SetCompressorDrive(double i_drive) override { m_engine.SetCompressorDrive(i_drive); }
    void SetRecordGain(double i_gain) override { m_engine.SetRecordGain(i_gain); }
    // The engine mutes the record itself: it always gets the unmuted gain.
    void UpdateRecordGain() override { SetRecordGain(RecordGain()); }
    bool RecordMuteOver() const override { return !m_engine.IsRecordMuted(); }
    void SetCompressor(double i_threshold, double i_makeup) override { m_engine.SetCompressor(i_threshold, i_makeup); }

private:
    // Samples per idle tick (1/60 s).
    int64_t TickSamples() const { return m_rate / 60; }

    CTapeDelayEngine m_engine;
    uint32_t m_counter = 0;
    uint32_t m_idleTick = 0;
    bool m_idledBefore = false;
    bool m_renderedSinceMute = false;
};
