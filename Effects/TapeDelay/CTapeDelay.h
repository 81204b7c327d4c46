#pragma once
// The tape delay's effect process, shared by its host-CPU and DSP-card
// kinds: the eleven controls and two meters, their mapping onto the engine
// setters (which the host part stores and the DSP-card process writes as
// card words), and the tempo sources the delay follows: the BPM control, the
// tap button, the host's MIDI clock and, while "Session Tempo Lock" is on,
// the session tempo. The delay is 'time' while the note value is Free, else
// the note value at the tempo.
//
// Tempo lock and the MIDI clock need the host's DirectMIDI service; without
// it the lock control does not exist and the rest works as before.
#include <cstdint>

#include "Effects/Legacy/CLegacyEffect.h"
#include "Effects/Legacy/IBPMTapButtonReceiver.h"
#include "Effects/Legacy/ILEDDisplayClient.h"
#include "Effects/TapeDelay/TapeDelayMapping.h"
#include "HostABI/DirectMidiServices.h"
#include "HostLibrary/CFicIdleClient.h"

class CBPMTapButton;
class CDirectMIDIClientWrapper;
class CLEDDisplay;
class CNoteValueButtons;
class CZLibView;

class CTapeDelay : public ILEDDisplayClient,
                   public CLegacyEffect,
                   public IBPMTapButtonReceiver,
                   public CFicIdleClient {
public:
    enum EControl : int32_t {
        e_time = 1,
        e_bpm,
        e_feedback,
        e_input,
        e_blend,
        e_output,
        e_tone,
        e_mode,
        e_noteValue,
        e_dotTriplet,
        e_tempoLock
    };
    // The ticks (1/60 s) the record stays muted after set-up or a mode change.
    static constexpr uint32_t c_muteTicks = 40;
    // A tap within these ticks slows the delay's glide as the lock does.
    static constexpr uint32_t c_tapGlideTicks = 90;
    static constexpr int16_t c_editorWidth = 463;
    static constexpr int16_t c_editorHeight = 435;
    // The text buffer of a typed delay time.
    static constexpr int32_t c_typedTextSize = 156;

    CTapeDelay();
    ~CTapeDelay() override;

    // The BPM display's client: nothing to do when its editing ends.
    void LEDEditingEnded() override {}
    // A value edited on a display; nothing in the editor calls it.
    virtual void LEDValueEdited(float) {}
    // The ms/BPM indicator: BPM with a note value, else ms or s by 'time'.
    virtual void UpdateUnitIndicator();

    int32_t InitializeEffect() override;
    void ApplyControlValue(int32_t i_number) override;
    int32_t ControlValueChanged(int32_t i_number, int32_t i_value) override;
    int32_t GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text) override;
    void Idle(uint32_t i_tick) override;
    // The editor (33 views; 31 without the DirectMIDI client's lock switches).
    CPlugInView* CreateView() override;
    // The port, then which delay strip and display show, and the unit.
    void SetViewPort(ZvWindowPort* i_port) override;

    // Settings: saved with the tempo the lock follows; older chunks upgraded.
    int32_t SetChunk(uint32_t i_id, const void* i_chunk, uint32_t i_available) override;
    int32_t GetChunk(uint32_t i_id, void* o_chunk, uint32_t i_capacity) override;
    int32_t CompareChunk(const void* i_chunk, uint32_t i_available, bool* o_matches) override;
    bool AcceptsChunkVersion(uint32_t i_id, uint32_t i_version) const override;
    // A version-1 settings chunk upgraded into o_buffer (of i_capacity bytes)
    // with the version this library writes: its "mode" 1 (then Modern)
    // becomes 2. False for any other version, a chunk that does not parse, or
    // when the upgraded chunk would not fit 455 bytes.
    static bool MigrateChunk(uint8_t* o_buffer, uint32_t i_capacity, const void* i_chunk, uint32_t i_available);

    // The tap button's tempo.
    void TapTempo(double i_bpm) override;
    // One MIDI event; its offset word is its sample time (modulo 2^19).
    virtual void HandleMIDIEvent(const ZvMidiEvent& i_event);
    // The idle client's call: follows the session tempo while locked.
    virtual void PollSessionTempo();
    void IdleClientCallback() override { PollSessionTempo(); }
    // Selects the last note value when the note value is Free.
    virtual void SelectLastNoteValue();
    virtual void SetRecordMute(bool i_on);
    // The host's close notification: idle client and DirectMIDI client gone.
    virtual int32_t Close();

    // Glide and delay on the engine for i_seconds (clamped to 5 ms .. 2 s).
    void SetDelayTime(double i_seconds);

    // Read-only state for the displays and for tests.
    double GetDelay() const { return m_delay; }
    double GetHostTempo() const { return m_hostTempo; }
    bool IsTempoLocked() const { return m_tempoLock; }
    bool HasMIDIClient() const { return m_midiClient != nullptr; }
    bool IsRecordMuted() const { return m_recordMute; }
    double GetShownDelay() const { return m_shownDelay; }
    // The clock tempo measured from the last 24 clock intervals (0: none).
    double GetClockTempo() const { return m_clockIntervals.Tempo(m_rate); }
    const tapedelay::CClockIntervals& GetClockIntervals() const { return m_clockIntervals; }
    // The samples SetDelayTime subtracts from a delay so that the echo comes
    // back at the time set (the engine's own path through its heads).
    virtual double EchoPathSamples(double i_delaySamples) const;

    // Engine helpers both kinds use.
    virtual int32_t GetOversampling() const;
    virtual double GetOversampledRate() const;
    virtual double GetSmoothingCoefficient() const;
    int32_t GetMode() const { return m_mode; }
    int32_t GetTone() const { return m_tone; }

protected:
    CDirectMIDIClientWrapper* MIDIClient() const { return m_midiClient; }
    // The tick count the process goes by: the host's tick of its last idle.
    uint32_t Ticks() const { return m_tick; }

    // Engine setters: stored by the host part, written to the card by the
    // DSP-card process.
    virtual void SetDelayGlide(double i_coefficient) = 0;
    virtual void SetDelaySamples(double i_samples) = 0;
    virtual void SetFeedback(double i_send, double i_amount) = 0;
    virtual void SetInputGain(double i_gain) = 0;
    virtual void SetBlend(double i_wet, double i_dry) = 0;
    virtual void SetOutputGain(double i_gain) = 0;
    virtual void SetTapeBits(int32_t i_bits) = 0;
    virtual void SetWowAmDepth(double i_depth) = 0;
    virtual void SetHiss(double i_coefficient, double i_level) = 0;
    virtual void SetHeadComb(double i_amount) = 0;
    virtual void SetWowFlutter(double i_wowDepth, double i_flutterDepth, double i_flutterFrequency) = 0;
    virtual void SetWowRate(double i_coefficient) = 0;
    virtual void UpdateDCBlocker() = 0;
    virtual void SetToneLowPass(double i_coefficient, double i_second) = 0;
    virtual void SetSaturationFilter(double i_f1, double i_damping, double i_f2) = 0;
    virtual void SetLowClip(double i_drive, double i_bias, double i_gain) = 0;
    virtual void SetBandClip(double i_drive, double i_bias, double i_gain) = 0;
    virtual void SetHighClip(double i_drive, double i_offset, double i_gain) = 0;
    virtual void SetCompressorDrive(double i_drive) = 0;
    virtual void SetRecordGain(double i_gain) = 0;
    virtual void UpdateRecordGain();
    // The record gain of the mode and tone, as it is while the record is not
    // muted.
    double RecordGain() const;
    virtual void SetCompressor(double i_threshold, double i_makeup) = 0;

    // Colour from 'tone' and 'mode'.
    void UpdateToneFilter();
    void UpdateSaturation();
    void UpdateCompressor();
    // The DC blocker's pole for the current mode.
    double DCBlockerPole() const;

    // The record mute lifts c_muteTicks after it began.
    void CheckRecordMute();
    // Whether the record mute has run its time (c_muteTicks idle ticks).
    virtual bool RecordMuteOver() const { return m_muteAge > c_muteTicks; }
    // The delay of the note value at a tempo, applied (0 or less: nothing).
    void FollowTempo(double i_bpm);

    // The editor's views the process drives (null while no editor is open).
    void ShowTempoViews();
    void UpdateMeterLEDs(uint32_t i_tick);
    void UpdateEditorDisplays(uint32_t i_tick, uint32_t i_elapsed) override;
    // The note-value buttons remember the note value chosen.
    void NoteValueShown(int32_t i_noteValue);
    // The BPM display follows its control again.
    void ReleaseTempoDisplay();

    int32_t m_rate = 44100;

private:
    void ApplyNoteValue();
    void ApplyTempoLock();
    void ApplyMode();
    double ControlBPM();

    double m_delay = 0.5;
    double m_toneCoefficient = 0.0;
    double m_shownDelay = 0.5;
    int32_t m_noteValue = tapedelay::e_noteFree;
    int32_t m_lastNoteValue = tapedelay::e_note8th;
    int32_t m_dotTriplet = tapedelay::e_straight;
    int32_t m_mode = tapedelay::e_modeRetro;
    int32_t m_tone = tapedelay::e_toneNormal;
    bool m_tempoChanged = false;
    bool m_tempoLock = false;
    double m_hostTempo = 120.0;
    uint32_t m_lastTapTicks = 0;
    bool m_tapped = false;
    CDirectMIDIClientWrapper* m_midiClient = nullptr;
    int64_t m_lastClockTime = -1;
    tapedelay::CClockIntervals m_clockIntervals;
    uint32_t m_clockTicks = 0;
    int32_t m_latencyHalf = 15;
    bool m_recordMute = true;
    // Ticks since the record mute began (counted on idle, saturating).
    uint32_t m_muteAge = 0;
    uint32_t m_tick = 0;
    bool m_idled = false;
    bool m_convertNoteChanges = true;
    uint32_t m_lastIdleTicks = 0;
    double m_meterLevel[2] = {};
    uint32_t m_meterTicks = 0;
    bool m_metersShown = false;

protected:
    // Views of the open editor (null otherwise).
    CBPMTapButton* m_tapButton = nullptr;
    CLEDDisplay* m_tempoDisplay = nullptr;
    CLEDDisplay* m_timeDisplay = nullptr;
    CNoteValueButtons* m_noteButtons = nullptr;
    CZLibView* m_freeStrip = nullptr;
    CZLibView* m_lockedStrip = nullptr;
    CZLibView* m_unitIndicator = nullptr;
    CZLibView* m_meterViews[2] = {};
};
