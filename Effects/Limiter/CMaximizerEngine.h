#pragma once
// The limiter's host-CPU signal path (stereo): a look-ahead brick-wall
// limiter with make-up gain.
//
// The output is the clamped input delayed by N = 16 B samples, times K / g:
// K the ceiling, g the running mean over the last N samples of a gain
// target d, and d the maximum over the last N samples of a detector level,
// never below the threshold T. Every target in the mean covers the delayed
// sample, so the output never exceeds K; below the threshold it is the input
// raised by K / T. The detector level is the larger of the two channels'
// magnitudes and a program-dependent envelope: per channel, three
// asymmetric followers on the low-pass, band-pass and (rate-compensated)
// high-pass outputs of a state-variable filter fed with half the input,
// summed and scaled by the sensitivity.
//
// Gain reduction reaches the meters through a ring of 512 chunk minima
// (chunks of about 1024 frames at 44.1 kHz); the ring only advances while an
// editor is attached, so without one a single slot keeps the deepest
// reduction until it is read.
//
// Parameters and meter reads may come from other threads than the render:
// there is one writer (the loop) and one reader (the meter read) for the
// peaks and the ring, no lock. The loop reads parameters once per block.
// Everything is held inline; nothing is allocated, ever.
#include <atomic>
#include <cstdint>

#include "Effects/Limiter/MaximizerModes.h"

class CMaximizerEngine {
public:
    static constexpr int32_t c_maxLookAhead = c_lookAheadBlockSize * c_maxLookAheadBlocks;  // 272
    static constexpr int32_t c_ringSize = 512;
    // Frames the loop takes through its stages at a time.
    static constexpr int32_t c_partLength = 64;
    // Where a part's detector sums lie in its scratch row (in floats).
    static constexpr int32_t c_partDetectorSums = c_partLength * 2;

    // Set up as for 44.1 kHz, crossover at 3500 Hz, attacks 0, releases 1.
    CMaximizerEngine();

    // Sets the engine up for the host rate: look-ahead, chunk length, every
    // line and ring cleared (as Reset), peaks cleared, the crossover
    // redesigned for the rate. Parameters set before stay.
    void Initialize(int32_t i_sampleRate);

    // Clears the look-ahead lines, the levels and the detector's filters and
    // followers, and starts every gain target and the divisor g at the
    // threshold in force (1.0 for one that is not a positive number), the
    // values silence gives them: the first samples show no reduction. The
    // meters are left alone. Not to be called while the loop runs.
    void Reset();

    int32_t GetSampleRate() const { return m_sampleRate; }
    int32_t GetLookAhead() const { return m_n; }
    int32_t GetChunkLength() const { return m_chunk; }
    // The delay in samples: N.
    int32_t GetLatency() const { return m_n; }

    // Engine parameters.
    void SetThreshold(double i_linear);
    void SetCeiling(double i_linear);
    // f = 2 sin(pi F / fs); the damping is fixed at 1 (the argument is not
    // read); the high band's compensation follows the rate.
    void SetCrossover(float i_frequency, float i_damping);
    void SetHighAttack(double i_coefficient);
    void SetHighRelease(double i_coefficient);
    void SetBandAttack(double i_coefficient);
    void SetBandRelease(double i_coefficient);
    void SetLowAttack(double i_coefficient);
    void SetLowRelease(double i_coefficient);
    void SetSensitivity(double i_sensitivity);
    // The setters of a mode, in their order.
    void ApplyModeSettings(const SMaximizerModeSettings& i_settings);

    // Whether an editor is attached (the gain-reduction ring advances).
    void SetEditorAttached(bool i_attached);

    // Reads i_in[0], i_in[1], writes o_out[0], o_out[1]. Input and output
    // buffers may be the same memory.
    void ProcessSamples(const float* const* i_in, float* const* o_out, int32_t i_frames);

    // Meter read for a process of i_channels channels: two channels give
    // five values (input left, input right, output left, output right, gain
    // reduction), any other count three (input left, output left, gain
    // reduction); o_values and o_clips need room for as many. Level values
    // are trunc(peak x 2147483647) since the last read, a clip is a peak
    // above 0.9999999; the gain value is the deepest reduction of the chunks
    // finished since the last read (2147483647 for none).
    struct SMeterRead {
        bool m_clipped = false;       // some level value clipped
        bool m_gainConsumed = false;  // gain-reduction chunks were taken from the ring
        int32_t m_count = 0;          // values written
    };
    SMeterRead GetMeters(int32_t i_channels, int32_t* o_values, char* o_clips);

    // The current gain divisor g (the mean of the targets).
    float GetGainDivisor() const { return m_g; }

    // The parameters as the loop reads them.
    struct SParameters {
        float threshold, ceiling, bandSplit, highCompensation;
        float lowAttack, lowRelease, bandAttack, bandRelease, highAttack, highRelease, sensitivity;
    };
    SParameters GetParameters() const
    {
        constexpr auto relaxed = std::memory_order_relaxed;
        return {m_threshold.load(relaxed), m_ceiling.load(relaxed), m_f.load(relaxed),  m_kH.load(relaxed),
                m_aL.load(relaxed),        m_rL.load(relaxed),      m_aB.load(relaxed), m_rB.load(relaxed),
                m_aH.load(relaxed),        m_rH.load(relaxed),      m_sensitivity.load(relaxed)};
    }

private:
    void DesignCrossover();

    int32_t m_sampleRate = 44100;
    int32_t m_blocks = 4;
    int32_t m_n = 64;
    int32_t m_chunk = 1024;

    // Parameters.
    std::atomic<float> m_threshold{1.0f};
    std::atomic<float> m_ceiling{1.0f};
    std::atomic<float> m_crossoverFrequency{3500.0f};
    std::atomic<float> m_f{0.0f};
    std::atomic<float> m_kH{1.0f};
    std::atomic<float> m_aL{0.0f}, m_rL{1.0f};
    std::atomic<float> m_aB{0.0f}, m_rB{1.0f};
    std::atomic<float> m_aH{0.0f}, m_rH{1.0f};
    std::atomic<float> m_sensitivity{0.0f};
    std::atomic<bool> m_editor{false};

    // Look-ahead lines and rings, N entries used.
    alignas(64) float m_xL[c_maxLookAhead];
    alignas(64) float m_xR[c_maxLookAhead];
    alignas(64) float m_level[c_maxLookAhead];
    alignas(64) double m_target[c_maxLookAhead];  // each exactly a float
    float m_blockMax[c_maxLookAheadBlocks];
    // The sub-block being refilled: per entry the maximum of the floor (the
    // other sub-blocks' maximum and the threshold) and of its levels from
    // that entry on, as they were a window ago; the last entry the floor.
    alignas(64) float m_laterMax[c_lookAheadBlockSize + 4];
    float m_othersMax = 0.0f;           // max of the other sub-blocks
    double m_sum = 64.0;                // sum of the N targets
    // The loop's scratch for a part, three sets: the detector fills one
    // part's while the rest of the loop finishes the part before from the
    // second and reads the part after into the third. Clamped inputs, halved
    // inputs as pairs (for the detector), the larger magnitudes, the
    // detector's follower sums as pairs. The detector's halved inputs and
    // sums share a row (the inputs first, the sums c_partDetectorSums
    // floats on), so one pointer walks both.
    static constexpr int32_t c_partSets = 3;
    alignas(64) float m_partL[c_partSets][c_partLength];
    alignas(64) float m_partR[c_partSets][c_partLength];
    alignas(64) float m_partDetector[c_partSets][c_partDetectorSums * 2];
    alignas(64) float m_partMagnitude[c_partSets][c_partLength];
    // The gains of the part being finished.
    alignas(64) float m_partGains[c_partLength + 1];
    int32_t m_i = 0;

    // Filter and follower states.
    float m_lowL = 0.0f, m_lowR = 0.0f, m_bandL = 0.0f, m_bandR = 0.0f;
    float m_eLL = 0.0f, m_eLR = 0.0f, m_eBL = 0.0f, m_eBR = 0.0f, m_eHL = 0.0f, m_eHR = 0.0f;
    float m_g = 1.0f;

    // Meters.
    std::atomic<float> m_pInL{0.0f}, m_pInR{0.0f}, m_pOutL{0.0f}, m_pOutR{0.0f};
    std::atomic<int32_t> m_w{0};
    std::atomic<int32_t> m_r{0};
    std::atomic<float> m_ring[c_ringSize];
    // Set by Initialize to the write index then: the slots before it, not
    // yet read, hold chunks from before and are dropped by the next read.
    // -1 when there is nothing to drop.
    std::atomic<int32_t> m_staleEnd{-1};
};
