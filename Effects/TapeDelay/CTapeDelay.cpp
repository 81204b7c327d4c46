/*
 * Turns the tape delay's controls into signal-path settings and keeps delay time, note value and
 * tempo in step. ApplyControlValue receives each control change; mode and tone are shared inputs
 * of the filter, saturation, compressor and record gain, so changing either reruns those updates.
 * Tempo arrives from the BPM control, taps, MIDI clock or the session and ends in SetDelayTime,
 * which shortens the delay line by the echo path's own length. A mode change silences recording
 * until a mute age, counted in Idle, has passed.
 */
#include "Effects/TapeDelay/CTapeDelay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/TapeDelay/TapeDelayDesign.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/AudioSuiteHost.h"
#include "HostLibrary/CDirectMIDIClientWrapper.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"
#include "HostLibrary/CPluginControl_OnOff.h"
#include "HostLibrary/CPluginControl_msSecTime.h"

using namespace tapedelay;
using zovud::FourCC;

namespace {

// Has to stay a power of two, because HandleMIDIEvent uses c_clockWrap - 1 as a bit mask.
constexpr int32_t c_clockWrap = 1 << 19;  // the event clock's period in samples
constexpr uint8_t c_midiClock = 0xF8, c_midiStart = 0xFA, c_midiContinue = 0xFB;
constexpr int32_t c_noExcludingCard = 30;

} // namespace

CTapeDelay::CTapeDelay()
{
    SetProductInfo("WQ9", "1.1.5512");
}

CTapeDelay::~CTapeDelay()
{
    Close();
}

int32_t CTapeDelay::Close()
{
    FicUninstallIdleClient(this);
    FicUnRegisterDirectMIDIClientWrapper(m_midiClient);
    // PollSessionTempo tests this pointer before using it, so it must not keep the address of the
    // unregistered wrapper.
    m_midiClient = nullptr;
    return 0;
}

int32_t CTapeDelay::InitializeEffect()
{
    m_rate = CEffectProcess::GetSampleRate();
    m_latencyHalf = 15;
    CLegacyEffect::InitializeEffect();
    // Without a MIDI client the effect still runs: the tempo lock control is left out below and
    // PollSessionTempo does not look for a tempo.
    if (FicRegisterDirectMIDIClientWrapper(GetHostHandle(), &m_midiClient) != 0)
        m_midiClient = nullptr;
    FicInstallIdleClient(this);

    // Like every control of the older effects, none is declared automatable.
    constexpr bool c_automatable = false;
    // The order of the AddControl calls has to agree with the e_ numbers that ApplyControlValue
    // switches on.
    CProcess::AddControl(new CPluginControl_msSecTime(FourCC("time"), "Delay Time\nDelay\nDlyT\nDly", c_shortestDelay,
                                                      c_longestDelay, 0.001, 0.5, 3, c_automatable));
    auto* bpm = new CPluginControl_Linear(FourCC(".bpm"), "BPM", 5.0, 500.0, 0.1, 120.0, c_automatable);
    bpm->SetDisplayDigits(1);
    CProcess::AddControl(bpm);
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("fbak"), "Feedback\nFeedbk\nFdbk\nFbk", 1.0, 9.0, 0.1, 1.0, c_automatable));
    CProcess::AddControl(new CPluginControl_Linear(FourCC("inpt"), "Input\nIn", 1.0, 9.0, 0.1, 5.0, c_automatable));
    CProcess::AddControl(
        new CPluginControl_Linear(FourCC("blnd"), "Blend\nBlnd\nBld", 1.0, 9.0, 0.05, 5.0, c_automatable));
    CProcess::AddControl(new CPluginControl_Linear(FourCC("oput"), "Output\nOut", 1.0, 9.0, 0.1, 4.5, c_automatable));
    CProcess::AddControl(new CPluginControl_List(
        FourCC("tone"), "Tone", {"Normal\nNrml\nNrm", "Dark\nDrk", "Bright\nBrite\nBri"}, 0, c_automatable));
    CProcess::AddControl(new CPluginControl_List(
        FourCC("mode"), "Mode\nMde", {"Vintage\nVntg\nVnt", "Retro\nRtro", "Modern\nMdrn\nMod"}, 1, c_automatable));
    CProcess::AddControl(new CPluginControl_List(
        FourCC("nval"), "Note Value\nNteV\nNtV",
        {"Free", "32nd", "16th", "8th", "Quarter\nQtr", "Half\nHlf", "Whole\nWhl"}, m_noteValue, c_automatable));
    CProcess::AddControl(new CPluginControl_List(FourCC("dot3"), "Dotted/Triplet\nDot/Trp\n./3",
                                                 {"-", "Dotted\nDot\n.", "Triplet\nTrp\n3"}, m_dotTriplet,
                                                 c_automatable));
    // Added last because it is optional: when it is missing, no other control's number shifts.
    if (m_midiClient)
        CProcess::AddControl(new CPluginControl_OnOff(FourCC("tlok"), "Session Tempo Lock\nTempo Lock\nTmpLk\nTLk",
                                                      m_tempoLock, c_automatable));
    DefineControls();
    AddMeter(SMeterDescription("Input\nIn", 1, 0));
    AddMeter(SMeterDescription("Output\nOut", 1, 0));
    // The record mute set by the constructor lifts c_muteTicks from here.
    m_muteAge = 0;
    return 0;
}

// ---- Control mapping ----

void CTapeDelay::ApplyControlValue(int32_t i_number)
{
    CLegacyEffect::ApplyControlValue(i_number);
    CheckRecordMute();
    switch (i_number) {
    case e_time:
        // With a note value or the lock active, the tempo owns the delay and the time control must
        // not override it.
        if (m_noteValue == e_noteFree && !m_tempoLock)
            SetDelayTime(GetContinuousControlValue(e_time));
        UpdateUnitIndicator();
        break;
    case e_bpm:
        // Under the lock on the host CPU, the session tempo goes straight to FollowTempo and this
        // control is ignored. A card process instead gets the session tempo written into this
        // control, so there the value has to pass through.
        if (m_noteValue == e_noteFree || (m_tempoLock && !IsDSPCardProcess()))
            break;
        FollowTempo(ControlBPM());
        break;
    case e_feedback: {
        const SFeedback feedback = FeedbackOf(GetContinuousControlValue(e_feedback), m_mode);
        SetFeedback(feedback.send, feedback.amount);
        break;
    }
    case e_input: SetInputGain(InputGainOf(GetContinuousControlValue(e_input))); break;
    case e_blend: {
        const SBlend blend = BlendOf(GetContinuousControlValue(e_blend));
        SetBlend(blend.wet, blend.dry);
        break;
    }
    case e_output: SetOutputGain(OutputGainOf(GetContinuousControlValue(e_output))); break;
    case e_tone:
        m_tone = GetDiscreteControlValue(e_tone);
        UpdateDCBlocker();
        UpdateToneFilter();
        UpdateSaturation();
        // Also refreshes the record gain, which depends on the tone.
        UpdateCompressor();
        SetHeadComb(m_mode == e_modeModern ? 0.0 : 0.72);
        break;
    case e_mode: ApplyMode(); break;
    case e_noteValue: ApplyNoteValue(); break;
    case e_dotTriplet:
        m_dotTriplet = GetDiscreteControlValue(e_dotTriplet);
        // Replays the note value to recompute the delay. Neither the old nor the new value is Free
        // when, say, Quarter is set, so ApplyNoteValue takes the branch that reapplies the BPM,
        // now with the new m_dotTriplet.
        ApplyControlValue(e_noteValue);
        break;
    case e_tempoLock: ApplyTempoLock(); break;
    default: break;
    }
}

void CTapeDelay::ApplyMode()
{
    m_mode = GetDiscreteControlValue(e_mode);
    // Set before the updates below: UpdateCompressor refreshes the record gain, which stays at
    // zero while the mute is on.
    SetRecordMute(true);
    struct SModeColour {
        int32_t bits;
        double amDepth, hiss, wow, flutter;
    };
    static constexpr SModeColour c_colours[] = {
        {14, 0.03, 0.0012, 20.0, 4.44},  // Vintage
        {24, 0.03, 0.0001, 20.0, 4.44},  // Retro
        {24, 0.0, 0.0001, 1.0, 0.0},     // Modern
    };
    // A mode outside the table falls back to Retro, which is also the control's default.
    const SModeColour& colour = c_colours[m_mode >= 0 && m_mode <= e_modeModern ? m_mode : e_modeRetro];
    const double rate = double(m_rate);
    SetWowAmDepth(colour.amDepth);
    // The hiss level grows slightly with the rate: at 88200 the factor is 2^0.1, about 1.07, so
    // Vintage's 0.0012 becomes about 0.00129.
    SetHiss(DspOnePoleCoefficient(6000.0, rate), colour.hiss * std::pow(rate / 44100.0, 0.1));
    SetTapeBits(colour.bits);
    UpdateSaturation();
    UpdateCompressor();
    SetHeadComb(m_mode == e_modeModern ? 0.0 : 0.72);
    UpdateToneFilter();
    UpdateDCBlocker();
    // Both depths grow in proportion to the rate, so 20 at 44100 becomes 40 at 88200.
    SetWowFlutter(colour.wow * rate / 44100.0, colour.flutter * rate / 44100.0, 210.0);
    // The feedback curve depends on the mode.
    ApplyControlValue(e_feedback);
}

void CTapeDelay::ApplyNoteValue()
{
    // The old value tells entering or leaving Free apart from a change between two note values.
    const int32_t old = m_noteValue;
    m_noteValue = GetDiscreteControlValue(e_noteValue);
    if (m_noteValue == e_noteFree) {
        if (m_convertNoteChanges) {
            // Free cannot follow a tempo, so the lock is switched off. ApplyTempoLock then turns
            // the tempo last heard into a delay time.
            if (m_tempoLock) {
                SetDiscreteControlValue(e_tempoLock, 0, true);
            } else if (old != e_noteFree && ControlBPM() > 0.0) {
                // Leaving a note value freezes its current delay as a plain time. m_noteValue is
                // already Free here, hence m_lastNoteValue.
                const double delay = DelayFromTempo(ControlBPM(), m_lastNoteValue, m_dotTriplet);
                SetContinuousControlValue(e_time, delay, true);
                SetDelayTime(delay);
            }
        }
    } else {
        if (old == e_noteFree && m_convertNoteChanges) {
            // The opposite direction: the delay time is kept and the BPM that gives it with the
            // new note value is worked out.
            const double time = GetContinuousControlValue(e_time);
            m_shownDelay = time;
            SetContinuousControlValue(e_bpm, TempoFromDelay(time, m_noteValue, m_dotTriplet), true);
        } else {
            // Between two note values, or restoring (the saved tempo holds).
            ApplyControlValue(e_bpm);
        }
        // Reached only with a real note value, so it never holds Free and can be used wherever one
        // is needed.
        m_lastNoteValue = m_noteValue;
        NoteValueShown(m_noteValue);
    }
    // The delay depends on the note value too, so the poll below has to apply the host tempo again
    // even if it has not changed.
    m_tempoChanged = true;
    if (m_tempoLock)
        PollSessionTempo();
    // However the note value came (host, automation, restore), the editor
    // shows its strip and display.
    ShowTempoViews();
    UpdateUnitIndicator();
}

void CTapeDelay::ApplyTempoLock()
{
    const bool on = GetDiscreteControlValue(e_tempoLock) != 0;
    if (on) {
        // A tempo needs a note value to become a delay. It is chosen while m_tempoLock is still
        // false, so the poll waits until the lock is complete.
        SelectLastNoteValue();
        m_tempoLock = true;
        // Follow the host's tempo even when it equals the last one heard,
        // at once: a lock set before the audio starts holds from its first
        // sample, whenever the host's first idle comes.
        m_tempoChanged = true;
        PollSessionTempo();
        return;
    }
    // Applying "off" when no lock was held must not overwrite the BPM and time controls with the
    // host tempo.
    if (!m_tempoLock)
        return;
    SetContinuousControlValue(e_bpm, m_hostTempo, true);
    // When Free caused the release, m_noteValue no longer names a length, so the last real one is
    // used.
    const int32_t note = m_noteValue == e_noteFree ? m_lastNoteValue : m_noteValue;
    if (m_hostTempo > 0.0) {
        const double delay = DelayFromTempo(m_hostTempo, note, m_dotTriplet);
        SetContinuousControlValue(e_time, delay, true);
        SetDelayTime(delay);
    }
    ReleaseTempoDisplay();
    // Cleared last: SetDelayTime above still sees the lock and picks the slower glide, so the
    // delay does not jump on release.
    m_tempoLock = false;
}

double CTapeDelay::ControlBPM()
{
    return GetContinuousControlValue(e_bpm);
}

void CTapeDelay::FollowTempo(double i_bpm)
{
    // Zero, negative and NaN tempos all fail this test and leave the delay as it was.
    if (i_bpm > 0.0)
        SetDelayTime(DelayFromTempo(i_bpm, m_noteValue, m_dotTriplet));
}

void CTapeDelay::SelectLastNoteValue()
{
    if (m_noteValue == e_noteFree)
        SetDiscreteControlValue(e_noteValue, m_lastNoteValue, true);
}

double CTapeDelay::EchoPathSamples(double i_delaySamples) const
{
    return TapeDelayEchoPathSamples(m_rate, i_delaySamples, m_toneCoefficient);
}

void CTapeDelay::SetDelayTime(double i_seconds)
{
    // A fresh tap or the lock selects the lower corner, 0.3 instead of 1.5, so the delay moves to
    // its new length more slowly.
    const bool recentTap = m_tapped && Ticks() - m_lastTapTicks < c_tapGlideTicks;
    const double glide = recentTap || m_tempoLock ? 0.3 : 1.5;
    SetDelayGlide(DspOnePoleCoefficient(glide, double(m_rate)));
    // NaN keeps the previous delay; it would otherwise pass through the clamp, since both
    // comparisons are false for it.
    double seconds = i_seconds == i_seconds ? i_seconds : m_delay;
    seconds = seconds < c_shortestDelay ? c_shortestDelay : (seconds > c_longestDelay ? c_longestDelay : seconds);
    // The requested time is stored, not the shortened one, so UpdateToneFilter can work out the
    // line length again from it.
    m_delay = seconds;
    const double samples = seconds * double(m_rate);
    // At 44100, 0.5 s is 22050 samples; if the rest of the echo path took 50, the line would be
    // set to 22000.
    SetDelaySamples(samples - EchoPathSamples(samples));
}

// ---- Tempo sources ----

void CTapeDelay::TapTempo(double i_bpm)
{
    // Stamped before any control is written, because the BPM change below leads to SetDelayTime,
    // which reads the tap time to choose its glide.
    m_lastTapTicks = Ticks();
    m_tapped = true;
    // A tap overrides the session tempo. The lock control exists only when there is a MIDI client.
    if (m_midiClient)
        SetDiscreteControlValue(e_tempoLock, 0, true);
    // Has to precede the BPM write, since a BPM change is ignored while the note value is Free.
    SelectLastNoteValue();
    SetContinuousControlValue(e_bpm, i_bpm, true);
}

void CTapeDelay::HandleMIDIEvent(const ZvMidiEvent& i_event)
{
    if (i_event.kind != 1)
        return;
    const uint8_t status = uint8_t(i_event.message & 0xFF);
    // The gap across a stop says nothing about tempo, so the collected intervals are dropped. With
    // -1 as the last time, the next clock is only stored and the one after it gives the first
    // interval.
    if (status == c_midiStart || status == c_midiContinue) {
        m_lastClockTime = -1;
        m_clockIntervals.Clear();
        return;
    }
    if (status != c_midiClock)
        return;
    const int32_t time = i_event.offset & (c_clockWrap - 1);
    if (m_lastClockTime >= 0) {
        // The mask undoes the wrap of the event clock: from 524200 to 100 the interval is 188
        // samples, not a negative number.
        const int32_t interval = (time - int32_t(m_lastClockTime)) & (c_clockWrap - 1);
        // Two clocks on one time stamp carry no tempo.
        if (interval > 0)
            m_clockIntervals.Add(interval);
    }
    ++m_clockTicks;
    if (m_tempoLock) {
        const double tempo = m_clockIntervals.Tempo(double(m_rate));
        if (tempo > 0.0) {
            // The delay follows on every eighth clock, or at once when the tempo moves by more
            // than 1 BPM since the previous clock. Small jitter thus does not restart the glide 24
            // times per quarter note.
            if (m_clockTicks % 8 == 0 || std::fabs(tempo - m_hostTempo) > 1.0) {
                m_hostTempo = tempo;
                if (IsDSPCardProcess())
                    SetContinuousControlValue(e_bpm, tempo, true);
                else
                    FollowTempo(m_hostTempo);
            } else {
                m_hostTempo = tempo;
            }
        }
    }
    m_lastClockTime = time;
}

void CTapeDelay::PollSessionTempo()
{
    if (m_midiClient && m_tempoLock) {
        // A skipped poll leaves m_tempoChanged set, so a pending change is taken up by the next
        // poll that is not skipped.
        const bool skip = !HostHasDSPCardType(c_noExcludingCard) && m_midiClient->TempoUnsettled();
        if (!skip) {
            const double bpm = m_midiClient->SessionTempo();
            // A tempo of zero or less counts as no answer from the session.
            const bool news = bpm > 0.0 && bpm != m_hostTempo;
            if (news || m_tempoChanged) {
                // Without a session tempo a note-value change follows the
                // tempo last heard (the MIDI clock's, say).
                if (bpm > 0.0)
                    m_hostTempo = bpm;
                m_tempoChanged = false;
                if (IsDSPCardProcess())
                    SetContinuousControlValue(e_bpm, m_hostTempo, true);
                else
                    FollowTempo(m_hostTempo);
            }
        }
    }
    CheckRecordMute();
}

// ---- Typed text ----

int32_t CTapeDelay::GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text)
{
    // Only the delay time gets its own parsing; other controls and a null text go to the base
    // class unchanged.
    if (i_number != e_time || !i_text)
        return CLegacyEffect::GetControlValueFromString(i_number, o_value, i_text);
    // At most c_typedTextSize - 1 characters are read, however long the text.
    char text[c_typedTextSize];
    std::snprintf(text, sizeof text, "%s", i_text);
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // No leading number, or a typed "nan", leaves the text to the base class.
    if (end == text || value != value)
        return CLegacyEffect::GetControlValueFromString(i_number, o_value, text);
    char rewritten[c_typedTextSize];
    // The size of the number alone decides the unit: 250 becomes "250.000000 ms" and 2 becomes
    // "2.000000 s".
    std::snprintf(rewritten, sizeof rewritten, value >= 5.0 ? "%f ms" : "%f s", value);
    return CLegacyEffect::GetControlValueFromString(i_number, o_value, rewritten);
}

// ---- Record mute and colour ----

void CTapeDelay::SetRecordMute(bool i_on)
{
    // Stored before UpdateRecordGain, which reads it to choose between zero and the full gain.
    m_recordMute = i_on;
    UpdateRecordGain();
    if (i_on)
        m_muteAge = 0;
}

void CTapeDelay::CheckRecordMute()
{
    // Called from control changes, tempo polls and Idle, so the mute ends at whichever comes first
    // after its time is up.
    if (m_recordMute && RecordMuteOver())
        SetRecordMute(false);
}

double CTapeDelay::RecordGain() const
{
    // Vintage uses these values as they are. Modern multiplies them, so Normal gives 2.9 * 2.2 *
    // 1.01, about 6.44, and Bright about 10.25. Retro replaces them with one gain for all tones.
    double gain = m_tone == e_toneDark ? 3.99 : 2.9;
    if (m_mode == e_modeModern)
        gain *= (m_tone == e_toneDark ? 1.5 : (m_tone == e_toneBright ? 3.5 : 2.2)) * 1.01;
    else if (m_mode == e_modeRetro)
        gain = 3.915;
    return gain;
}

void CTapeDelay::UpdateRecordGain()
{
    SetRecordGain(m_recordMute ? 0.0 : RecordGain());
}

void CTapeDelay::UpdateCompressor()
{
    // These are the Vintage values; Retro changes only the drive, and Modern replaces all three.
    double drive = 4.3, threshold = 0.65, makeup = 1.0 / 0.9;
    if (m_mode == e_modeModern) {
        drive = 2.5;
        threshold = 0.7;
        makeup = 1.0 / 0.84;
    } else if (m_mode == e_modeRetro) {
        drive = m_tone == e_toneDark ? 4.3 : 2.58;
    }
    SetCompressorDrive(drive);
    UpdateRecordGain();
    SetCompressor(threshold, makeup);
}

void CTapeDelay::UpdateToneFilter()
{
    static constexpr double c_corners[] = {5400.0, 4000.0, 8900.0};
    static constexpr double c_modern[] = {1000.0, 0.0, 2000.0};
    const int32_t tone = m_tone >= 0 && m_tone <= e_toneBright ? m_tone : e_toneNormal;
    // Modern raises the corner except for Dark: Bright goes from 8900 to 10900, while Dark stays
    // at 4000.
    double corner = c_corners[tone];
    if (m_mode == e_modeModern)
        corner += c_modern[tone];
    const double rate = double(m_rate);
    // The exponential lifts the coefficient more at higher rates: by about 5 percent at 44100 and
    // 12 percent at 96000.
    const double c = DspOnePoleCoefficient(corner, rate) * std::exp(rate / 831265.4161398592);
    SetToneLowPass(c, c);
    // The echo's path depends on the tone filter: the delay follows.
    m_toneCoefficient = c;
    const double samples = m_delay * double(m_rate);
    SetDelaySamples(samples - EchoPathSamples(samples));
}

void CTapeDelay::UpdateSaturation()
{
    struct SToneSaturation {
        double a, b, c, d, e, frequency, q, modernFrequency;
    };
    static constexpr SToneSaturation c_tones[] = {
        {0.361064, 0.71, 0.680235, 2.0, 0.00211697, 364.6, 3.0, 801.0},
        {0.4693832, 0.71, 0.680235, 2.0, 0.00211697, 122.0, 4.0, 320.0},
        {0.361064, 0.426, 0.408141, 1.8, 0.01270182, 850.0, 2.1, 1380.0},
    };
    // A tone outside the table is treated as Normal, as in UpdateToneFilter.
    const SToneSaturation& t = c_tones[m_tone >= 0 && m_tone <= e_toneBright ? m_tone : e_toneNormal];
    const bool modern = m_mode == e_modeModern;
    const double frequency = modern ? t.modernFrequency : t.frequency;
    const double q = modern ? t.q * 2.2 : t.q;
    const double w = 3.14159265358979323846 * frequency / GetOversampledRate();
    // The form 2 sin(pi f / rate) is the usual tuning of a state-variable filter. It takes the
    // oversampled rate, so the frequency in the table stays the same whatever the oversampling.
    const double k = 2.0 * std::sin(w);
    SetSaturationFilter(k, 1.0 / q, -k * q);
    double c = t.c, d = t.d, e = t.e;
    // For the Normal tone this turns c, d and e into about 0.340, 0.3 and 0.00706.
    if (modern) {
        c *= 0.5;
        d *= 0.15;
        e *= 3.3333333333333335;
    }
    double x = 0.00448155, y = 0.0853942, z = 0.254647;
    // Retro halves only z. Modern takes x and y to a tenth and z to a hundredth of the Vintage
    // values.
    if (m_mode == e_modeRetro) {
        z = 0.1273235;
    } else if (modern) {
        x = 0.000448155;
        y = 0.00853942;
        z = 0.00254647;
    }
    // The first value falls as q rises: for Normal it is about 0.401 with q at 3.0 and about 0.182
    // with Modern's 6.6.
    SetLowClip(t.a * 3.33 / q, x, t.b);
    SetBandClip(c, y, 1.0);
    SetHighClip(-d, z, e * 0.9);
}

double CTapeDelay::DCBlockerPole() const
{
    // The pole depends on the mode, which is why ApplyMode calls UpdateDCBlocker.
    return TapeDelayDCBlockerPole(m_rate, m_mode == e_modeModern);
}

int32_t CTapeDelay::GetOversampling() const
{
    return TapeDelayOversampling(m_rate);
}

double CTapeDelay::GetOversampledRate() const
{
    return double(m_rate) * double(GetOversampling());
}

double CTapeDelay::GetSmoothingCoefficient() const
{
    return DspOnePoleCoefficient(70.0, double(m_rate));
}

// ---- Idle ----

void CTapeDelay::Idle(uint32_t i_tick)
{
    // The first call has no earlier tick to compare with and counts as one. Unsigned subtraction
    // survives a wrap of the counter: from 4294967290 to 5 gives 11.
    const uint32_t elapsed = m_idled ? i_tick - m_tick : 1;
    m_idled = true;
    m_tick = i_tick;
    // If the sum would wrap, the old age is kept, so a long-running effect does not seem freshly
    // muted again.
    m_muteAge = m_muteAge + elapsed < m_muteAge ? m_muteAge : m_muteAge + elapsed;
    CLegacyEffect::Idle(i_tick);
    // Comes after the age has been advanced, so a mute that runs out on this tick is lifted on it.
    CheckRecordMute();
}
