#pragma once
// Synthetic drum tracks with known hit positions, for the drum tool's tests
// and benchmarks: a kick (pitch-swept sine with a click), a snare (two
// drum-head modes and a noise burst, fresh noise on every hit) and a closed
// hi-hat (bright noise), each peaking at the level of its hit, over a noise
// floor. Everything is generated from a seed; no audio file is involved.
#include <cstdint>
#include <limits>
#include <vector>

namespace drumtrack {

enum class EDrum { e_kick, e_snare, e_hat };

struct SHit {
    EDrum m_drum = EDrum::e_snare;
    int64_t m_position = 0;  // first sample of the hit's sound
    double m_levelDb = 0.0;  // peak of the hit's sound, dB of full scale
};

struct STrack {
    int32_t m_sampleRate = 44100;
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::vector<SHit> m_hits;  // in position order

    int64_t Frames() const { return int64_t(m_left.size()); }
    std::vector<int64_t> PositionsOf(EDrum i_drum) const;
    std::vector<SHit> HitsOf(EDrum i_drum) const;
};

// Renders the hits over a noise floor (RMS in dB of full scale; -inf for
// none). Hits reaching past the end are cut off there.
STrack RenderHits(int32_t i_sampleRate, int64_t i_frames, const std::vector<SHit>& i_hits, double i_noiseDb,
                  uint32_t i_seed);

// A groove in 4/4 on sixteenths: kick on 1 and 3 (and sometimes the "and" of
// 3), snare accents on 2 and 4 with ghost notes between them, hats on the
// eighths. A drum with level -inf is left out; the levels of the kick and the
// hats are their bleed into the snare microphone.
struct SGroove {
    int32_t m_sampleRate = 44100;
    int32_t m_bars = 8;
    double m_bpm = 120.0;
    uint32_t m_seed = 1;
    double m_noiseDb = -60.0;
    // Snare accents and ghost notes: each hit's level is drawn evenly
    // from its range.
    double m_accentDbHigh = 0.0;
    double m_accentDbLow = -6.0;
    double m_ghostDbHigh = -20.0;
    double m_ghostDbLow = -30.0;
    bool m_ghosts = true;
    double m_kickDb = -std::numeric_limits<double>::infinity();
    double m_hatDb = -std::numeric_limits<double>::infinity();
    // Timing spread of every hit, +- milliseconds.
    double m_humaniseMs = 3.0;
};

STrack MakeGroove(const SGroove& i_groove);

} // namespace drumtrack
