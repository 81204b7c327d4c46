/*
 * Turns a sample rate, a mode or a release choice into the numbers a limiter runs on. The
 * functions keep no state and do not call one another, so their order does not matter; the factor
 * from MaximizerReleaseFactor is what MaximizerModeSettings takes as i_releaseFactor. The rate
 * functions answer for any input, while the mode settings refuse a bad mode or rate.
 */
#include "Effects/Limiter/MaximizerModes.h"

#include <algorithm>

int32_t LookAheadBlocksForRate(int32_t i_sampleRate)
{
    switch (i_sampleRate) {
    case 44100:
    case 48000: return 4;
    case 88200: return 8;
    case 96000: return 9;
    case 176400: return 16;
    case 192000: return 17;
    default: break;
    }
    // Adding half the divisor rounds to the nearest block: 32000 Hz gives 150050 / 44100 = 3. The
    // product is 64-bit so that a large rate cannot overflow it; a rate of 0 or less ends at 1.
    const int64_t blocks = (int64_t(i_sampleRate) * 4 + 22050) / 44100;
    return int32_t(std::clamp<int64_t>(blocks, 1, c_maxLookAheadBlocks));
}

int32_t MaximizerChunkLength(int32_t i_sampleRate)
{
    // The division truncates: 48000 Hz gives 1114, from 1114.56.
    const int64_t length = int64_t(i_sampleRate) * 1024 / 44100;
    return int32_t(std::clamp<int64_t>(length, 1, INT32_MAX));
}

double MaximizerRateCompensation(int32_t i_sampleRate)
{
    switch (i_sampleRate) {
    case 48000: return 1.081434;
    case 88200: return 1.1402236;
    case 96000: return 1.2632811;
    case 176400: return 1.3772095;
    case 192000: return 1.3883533;
    default: return 1.0;
    }
}

namespace {

struct SModeRow {
    double la, lr, ba, br, ha, hr;
    float f;
    double s;
};

constexpr SModeRow c_modes[4] = {
    {0.0012463848106563091, 4.9619477067608386e-05, 0.001988858450204134, 9.586307714926079e-05,
     0.0005429784650914371, 7.405685028061271e-05, 2204.797119140625f, 1.4184819459915161},
    {0.0024620923213660717, 5.765932655776851e-05, 0.0039287651889026165, 9.586307714926079e-05,
     0.001072592567652464, 7.405685028061271e-05, 2204.797119140625f, 1.5527037382125854},
    {0.00462612509727478, 8.605628681834787e-05, 0.015380006283521652, 8.605628681834787e-05,
     0.0004863585054408759, 0.0007405684445984662, 3161.4794921875f, 1.917372226715088},
    {0.0008435036288574338, 0.00011052951595047489, 0.03099590726196766, 0.0001823347993195057,
     0.0011974596418440342, 6.373057112796232e-05, 1233.6578369140625f, 1.5527037382125854},
};

}  // namespace

std::optional<SMaximizerModeSettings> MaximizerModeSettings(int32_t i_mode, int32_t i_sampleRate,
                                                            float i_releaseFactor)
{
    // The mode indexes c_modes and the rate is a divisor below, so both are checked first.
    if (i_mode < 0 || i_mode > 3 || i_sampleRate <= 0)
        return std::nullopt;
    const SModeRow& row = c_modes[i_mode];
    const double rt = 44100.0 / double(i_sampleRate);
    const double rf = double(i_releaseFactor);
    // Filled by position, so the order must follow the struct's members. At 88200 Hz rt is 0.5 and
    // the six coefficients halve; crossover and sensitivity stay as in the table.
    return SMaximizerModeSettings{rt * row.la, rt * row.lr * rf, rt * row.ba, rt * row.br * rf,
                                  rt * row.ha, rt * row.hr * rf, row.f,       row.s};
}

float MaximizerReleaseFactor(int32_t i_choice, float i_current)
{
    switch (i_choice) {
    case e_releaseNormal: return 1.0f;
    case e_releaseFast: return 0.4f;
    case e_releaseMedium: return 0.2f;
    case e_releaseSlow: return 0.09f;
    default: return i_current;
    }
}
