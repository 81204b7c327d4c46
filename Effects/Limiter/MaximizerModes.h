#pragma once
// The limiter's numbers that the host engine and the DSP-card process
// share: look-ahead length and meter chunk length by rate, the follower
// coefficients, crossover and sensitivity of the four character modes, the
// release factors and the high band's rate compensation.
#include <cstdint>
#include <optional>

// Look-ahead sub-blocks B (look-ahead N = 16 B samples, 1.33 to 1.5 ms):
// 44100 and 48000 Hz give 4, 88200 8, 96000 9, 176400 16, 192000 17. Any
// other rate gets (4 fs + 22050) / 44100, which gives the same six values,
// kept within 1..c_maxLookAheadBlocks.
constexpr int32_t c_maxLookAheadBlocks = 17;
constexpr int32_t c_lookAheadBlockSize = 16;
int32_t LookAheadBlocksForRate(int32_t i_sampleRate);

// Frames per gain-reduction chunk: (fs x 1024) / 44100, at least 1.
int32_t MaximizerChunkLength(int32_t i_sampleRate);

// High-band detector compensation by rate: 48000 1.081434, 88200 1.1402236,
// 96000 1.2632811, 176400 1.3772095, 192000 1.3883533, otherwise 1.0.
double MaximizerRateCompensation(int32_t i_sampleRate);

enum EMaximizerMode : int32_t {
    e_modeLoud = 0,
    e_modeMellow = 1,
    e_modeSmooth = 2,
    e_modeVibrant = 3,
};

// The values a mode hands to the engine's setters, in the order the setters
// are called: low attack, low release, band attack, band release, high
// attack, high release, then the crossover (with damping 1.0) and the
// sensitivity. Coefficients are tuned at 44.1 kHz and scaled by 44100 / fs;
// releases are also multiplied by the release factor.
struct SMaximizerModeSettings {
    double m_lowAttack, m_lowRelease;
    double m_bandAttack, m_bandRelease;
    double m_highAttack, m_highRelease;
    float m_crossover;
    double m_sensitivity;
};
// Nothing for a mode outside 0..3.
std::optional<SMaximizerModeSettings> MaximizerModeSettings(int32_t i_mode, int32_t i_sampleRate,
                                                            float i_releaseFactor);

enum EMaximizerRelease : int32_t {
    e_releaseNormal = 0,
    e_releaseFast = 1,
    e_releaseMedium = 2,
    e_releaseSlow = 3,
};
// Release factor of a choice: Normal 1.0, Fast 0.4, Medium 0.2, Slow 0.09;
// any other choice keeps i_current. A smaller factor releases more slowly.
float MaximizerReleaseFactor(int32_t i_choice, float i_current);
