/*
 * Builds test drum tracks in two stages. MakeGroove draws a pattern of hits with levels and
 * jittered positions, then hands the list to RenderHits, which sorts it, synthesises each hit
 * through DrumSound, mixes it into both channels and adds the noise floor. Each stage has its own
 * random engine, seeded from the caller's seed, and takes its draws in a fixed order, so adding,
 * removing or moving a draw changes the results that come after it.
 */
#include "Support/SyntheticDrumTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace drumtrack {

namespace {

constexpr double c_twoPi = 2.0 * std::numbers::pi;

// One hit's sound, peaking at 1.0 before its level is applied.
std::vector<float> DrumSound(EDrum i_drum, int32_t i_rate, std::mt19937& io_random)
{
    const double rate = double(i_rate);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<double> sound;
    switch (i_drum) {
    case EDrum::e_kick: {
        // Pitch falls from 150 Hz to 50 Hz; a short click marks the beater.
        const int64_t n = int64_t(0.4 * rate);
        sound.resize(size_t(n));
        double phase = 0.0;
        for (int64_t k = 0; k < n; ++k) {
            const double t = double(k) / rate;
            const double f = 50.0 + 100.0 * std::exp(-t / 0.03);
            // The phase is summed sample by sample because f keeps moving; sin(c_twoPi * f * t)
            // with a changing f would not sound at pitch f.
            phase += c_twoPi * f / rate;
            const double body = std::sin(phase) * std::exp(-t / 0.12);
            // Noise is drawn only in the first 2 ms: at 44100 Hz a kick takes 89 values (k = 0 to
            // 88) from the shared engine.
            const double click = t < 0.002 ? noise(io_random) * 0.3 * (1.0 - t / 0.002) : 0.0;
            sound[size_t(k)] = body + click;
        }
        break;
    }
    case EDrum::e_snare: {
        // Two head modes and a wire rattle of fresh noise.
        const int64_t n = int64_t(0.3 * rate);
        sound.resize(size_t(n));
        double previous = 0.0;
        for (int64_t k = 0; k < n; ++k) {
            const double t = double(k) / rate;
            const double head = (0.7 * std::sin(c_twoPi * 185.0 * t) + 0.4 * std::sin(c_twoPi * 330.0 * t)) *
                                std::exp(-t / 0.04);
            const double white = noise(io_random);
            // Subtracting part of the previous sample tilts the noise towards high frequencies:
            // the gain is 0.4 at the bottom and 1.6 at half the sample rate.
            const double bright = white - 0.6 * previous;
            previous = white;
            const double wires = 0.6 * bright * std::exp(-t / 0.05);
            sound[size_t(k)] = head + wires;
        }
        break;
    }
    case EDrum::e_hat: {
        // Closed hat: first-differenced noise, short decay.
        const int64_t n = int64_t(0.12 * rate);
        sound.resize(size_t(n));
        double previous = 0.0;
        for (int64_t k = 0; k < n; ++k) {
            const double t = double(k) / rate;
            const double white = noise(io_random);
            sound[size_t(k)] = (white - previous) * std::exp(-t / 0.02);
            previous = white;
        }
        break;
    }
    }
    // A 0.2 ms fade-in keeps the first sample from being a step.
    const int64_t fade = std::max<int64_t>(1, int64_t(0.0002 * rate));
    // At 44100 Hz the fade is 8 samples with factors 1/9 to 8/9; the size test covers a sound
    // shorter than the fade.
    for (int64_t k = 0; k < fade && k < int64_t(sound.size()); ++k)
        sound[size_t(k)] *= double(k + 1) / double(fade + 1);
    // The peak is taken after the fade, so the scaled sound reaches magnitude 1.0 whatever noise
    // was drawn.
    double peak = 0.0;
    for (double v : sound)
        peak = std::max(peak, std::fabs(v));
    std::vector<float> out(sound.size());
    for (size_t k = 0; k < sound.size(); ++k)
        out[k] = float(sound[k] / peak);
    return out;
}

double DbToGain(double i_db)
{
    // -20 dB gives 0.1; an infinite level or NaN gives 0, which is silence.
    return std::isfinite(i_db) ? std::pow(10.0, i_db / 20.0) : 0.0;
}

} // namespace

// Positions come out ascending for a track from RenderHits, and include hits that fall outside the
// rendered frames.
std::vector<int64_t> STrack::PositionsOf(EDrum i_drum) const
{
    std::vector<int64_t> positions;
    for (const SHit& hit : m_hits)
        if (hit.m_drum == i_drum)
            positions.push_back(hit.m_position);
    return positions;
}

std::vector<SHit> STrack::HitsOf(EDrum i_drum) const
{
    std::vector<SHit> hits;
    for (const SHit& hit : m_hits)
        if (hit.m_drum == i_drum)
            hits.push_back(hit);
    return hits;
}

STrack RenderHits(int32_t i_sampleRate, int64_t i_frames, const std::vector<SHit>& i_hits, double i_noiseDb,
                  uint32_t i_seed)
{
    STrack track;
    track.m_sampleRate = i_sampleRate;
    track.m_hits = i_hits;
    std::sort(track.m_hits.begin(), track.m_hits.end(),
              [](const SHit& a, const SHit& b) { return a.m_position < b.m_position; });
    const size_t frames = size_t(std::max<int64_t>(0, i_frames));
    track.m_left.assign(frames, 0.0f);
    track.m_right.assign(frames, 0.0f);

    // One engine runs through all hits and then the noise floor, so two hits of the same drum get
    // different noise.
    std::mt19937 random(i_seed);
    for (const SHit& hit : track.m_hits) {
        const std::vector<float> sound = DrumSound(hit.m_drum, i_sampleRate, random);
        const double gain = DbToGain(hit.m_levelDb);
        // The hats sit a little to the right.
        const double left = hit.m_drum == EDrum::e_hat ? 0.8 : 1.0;
        const double right = 1.0;
        for (size_t k = 0; k < sound.size(); ++k) {
            const int64_t at = hit.m_position + int64_t(k);
            // Skipping rather than stopping lets a hit that starts before frame 0 still sound from
            // frame 0 on.
            if (at < 0 || at >= int64_t(frames))
                continue;
            // Overlapping sounds add up without clipping, so the mix can exceed 1.0.
            track.m_left[size_t(at)] += float(gain * left * sound[k]);
            track.m_right[size_t(at)] += float(gain * right * sound[k]);
        }
    }
    // Uniform noise of the given RMS, independent in each channel.
    const double noise = DbToGain(i_noiseDb) * std::sqrt(3.0);
    // Uniform noise within +-a has an RMS of a / sqrt(3), hence the factor above: -60 dB gives a
    // range of about +-0.00173. A level of -inf gives 0 and skips the draws.
    if (noise > 0.0) {
        std::uniform_real_distribution<double> uniform(-noise, noise);
        for (size_t k = 0; k < frames; ++k) {
            track.m_left[k] += float(uniform(random));
            track.m_right[k] += float(uniform(random));
        }
    }
    return track;
}

STrack MakeGroove(const SGroove& i_groove)
{
    std::mt19937 random(i_groove.m_seed);
    auto level = [&](double i_high, double i_low) {
        // Ordering the bounds lets a range be given either way round, as the distribution needs
        // its lower bound first.
        return std::uniform_real_distribution<double>(std::min(i_low, i_high), std::max(i_low, i_high))(random);
    };
    // m_humaniseMs must not be negative, or the bounds would be reversed.
    std::uniform_real_distribution<double> jitter(-i_groove.m_humaniseMs, i_groove.m_humaniseMs);
    std::uniform_int_distribution<int> coin(0, 1);

    const double rate = double(i_groove.m_sampleRate);
    // Kept fractional so that rounding does not build up over the bars: 120 bpm at 44100 Hz gives
    // 5512.5 samples.
    const double step = 60.0 / i_groove.m_bpm / 4.0 * rate;  // one sixteenth
    // One bar of lead-in silence, so the first hit has quiet before it.
    const int64_t lead = int64_t(4.0 * step);
    std::vector<SHit> hits;
    auto place = [&](EDrum i_drum, int i_bar, int i_step, double i_db) {
        // With those numbers lead is 22050, so bar 1, step 4 lands at 22050 + 20 * 5512.5 = 132300
        // before jitter, and 3 ms of jitter moves it by up to 132.3 samples.
        const double at = double(lead) + (double(i_bar) * 16.0 + double(i_step)) * step +
                          jitter(random) * 0.001 * rate;
        hits.push_back({i_drum, int64_t(std::llround(at)), i_db});
    };
    for (int bar = 0; bar < i_groove.m_bars; ++bar) {
        for (int s : {4, 12})
            place(EDrum::e_snare, bar, s, level(i_groove.m_accentDbHigh, i_groove.m_accentDbLow));
        // Step 7 is placed whatever the coin shows, so each bar has at least one ghost note; the
        // coin is still tossed for it.
        if (i_groove.m_ghosts) {
            // Ghost notes at least two sixteenths from the accents.
            for (int s : {2, 7, 10, 15})
                if (coin(random) != 0 || s == 7)
                    place(EDrum::e_snare, bar, s, level(i_groove.m_ghostDbHigh, i_groove.m_ghostDbLow));
        }
        // A kick that is left out makes no draws, so switching it on also changes the snare hits
        // of later bars for the same seed.
        if (std::isfinite(i_groove.m_kickDb)) {
            place(EDrum::e_kick, bar, 0, i_groove.m_kickDb);
            place(EDrum::e_kick, bar, 8, i_groove.m_kickDb);
            if (coin(random) != 0)
                place(EDrum::e_kick, bar, 11, i_groove.m_kickDb);
        }
        if (std::isfinite(i_groove.m_hatDb))
            for (int s = 0; s < 16; s += 2)
                place(EDrum::e_hat, bar, s, i_groove.m_hatDb - (s % 4 == 2 ? 4.0 : 0.0));
    }
    // One bar of tail after the last hit.
    const int64_t frames = lead + int64_t((double(i_groove.m_bars) * 16.0 + 8.0) * step);
    // The render seed wraps modulo 2^32 and never equals the groove seed, so the two engines do
    // not start from the same state; seed 1 gives 7932.
    return RenderHits(i_groove.m_sampleRate, frames, hits, i_groove.m_noiseDb, i_groove.m_seed * 7919u + 13u);
}

} // namespace drumtrack
