#pragma once
// How the tape delay's control values become engine parameters, and the
// tempo arithmetic its note values, tap button and MIDI clock share. Pure
// functions, so the host-CPU engine and the DSP-card words use one set of
// numbers.
#include <cstdint>

namespace tapedelay {

enum ENoteValue : int32_t {
    e_noteFree = 0,
    e_note32nd,
    e_note16th,
    e_note8th,
    e_noteQuarter,
    e_noteHalf,
    e_noteWhole,
    e_noteCount
};
enum EDotTriplet : int32_t { e_straight = 0, e_dotted = 1, e_triplet = 2 };
enum EMode : int32_t { e_modeVintage = 0, e_modeRetro = 1, e_modeModern = 2 };
enum ETone : int32_t { e_toneNormal = 0, e_toneDark = 1, e_toneBright = 2 };

constexpr double c_shortestDelay = 0.005;  // seconds
constexpr double c_longestDelay = 2.0;

// The factor of a quarter note's duration (Free counts as a quarter).
double NoteMultiplier(int32_t i_noteValue);
// 1.5 dotted, 2/3 triplet, else 1.
double DotFactor(int32_t i_dotTriplet);
// 60 / bpm x note x dot, in seconds; 0 when bpm is not above 0.
double DelayFromTempo(double i_bpm, int32_t i_noteValue, int32_t i_dotTriplet);
// The tempo at which the note value lasts i_seconds (the inverse of
// DelayFromTempo); 0 when i_seconds is not above 0.
double TempoFromDelay(double i_seconds, int32_t i_noteValue, int32_t i_dotTriplet);

// A 1 .. 9 knob value as its 0 .. 1 position (clamped).
double KnobPosition(double i_value);

struct SFeedback {
    double send;
    double amount;
};
// 'fbak': Retro 10^-(1-x)^1.5 x^0.7 x 1.15 with send 0.85, other modes
// 10^(-2.4 (1-x)^2) x^0.3 x 0.68 with send 1.
SFeedback FeedbackOf(double i_value, int32_t i_mode);
// 'inpt': -12 .. +12 dB; 'oput': -12 .. +15 dB (linear gains).
double InputGainOf(double i_value);
double OutputGainOf(double i_value);
struct SBlend {
    double wet;
    double dry;
};
// 'blnd': wet 10^(-2.6 (1-x)^2.5), dry 10^(-2.6 x^2.5).
SBlend BlendOf(double i_value);

// The step of a 9-step LED ladder (0 .. 8) for a linear level: the count of
// the thresholds -54, -30, -18, -12, -9, -6, -3 and -0.01 dB it reaches.
int32_t LadderStep(double i_level);

// The last 24 intervals between MIDI timing clocks, in samples.
class CClockIntervals {
public:
    static constexpr int32_t c_size = 24;
    void Clear()
    {
        m_count = 0;
        m_index = 0;
    }
    void Add(int32_t i_interval);
    int32_t Count() const { return m_count; }
    // The mean of the stored intervals; 0 when none is stored.
    double Average() const;
    // The tempo at i_rate of clocks 24 to the quarter note, at the average
    // interval; 0 when there is no interval or the average is not above 0.
    double Tempo(double i_rate) const;

private:
    int32_t m_intervals[c_size] = {};
    int32_t m_count = 0;
    int32_t m_index = 0;
};

} // namespace tapedelay
