#pragma once
// The tape saturation's numbers that the host engine and the DSP-card
// process share: the state-variable filter set up from the colour frequency,
// the colour steps and the drive and trim mappings.
#include <cstdint>

// Filter of the colour frequency f at host rate fs, damping 1.4:
//   F = 2 sin(pi f / fs), c = -1.4 F, k = 1 / 1.4,
//   high gain hg = -10^(K 3/20) / 1.4 with K = 1.4 (in single precision) at
//   exactly 44100 and 48000 Hz and K = 2 at every other rate.
struct STapeToneFilter {
    double m_frequency = 2100.0;
    double m_damping = 1.4;
    double m_f = 0.0;
    double m_c = 0.0;
    double m_k = 0.7142857142857143;
    double m_highGain = 1.0;  // until the first set-up
};
STapeToneFilter TapeToneFilter(double i_frequency, int32_t i_sampleRate);

// Colour step to frequency: 0 "normal" 2100 Hz, 1 "medium" 3680 Hz,
// 2 "bright" 5000 Hz, anything else 2100 Hz.
double TapeToneColourFrequency(int32_t i_step);

// 'driv' (1..10): 0.8 10^((v - 1) / 9), 0.8 .. 8.
double TapeToneDriveGain(double i_value);
// 'trim' (dB, -21..0): 0.7 10^(v / 20).
double TapeToneOutputGain(double i_dB);

// The soft clip of the low and band parts: 1.5 a - 0.5 a^3 inside -1..1,
// +-1 beyond.
inline double TapeToneSoftClip(double i_a)
{
    if (i_a > 1.0)
        return 1.0;
    if (i_a < -1.0)
        return -1.0;
    return 1.5 * i_a - 0.5 * i_a * i_a * i_a;
}
