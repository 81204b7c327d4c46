#pragma once
// The tape saturation's host-CPU signal path, per channel and sample:
//
//   xc = clamp(x, -1, 1)
//   L += F B;  h = k L + B - xc;  B += c h       (state-variable filter)
//   y  = (s(g L) + s(g B) + hg clamp(h, -1, 1)) o,  out = clamp(y, -1, 1)
//
// with s the cubic soft clip, g the drive and o the output gain. hg is
// negative and h the high-pass with the opposite sign, so the high part is
// added in phase. No over-sampling, no latency.
//
// Each channel has its own filter states, up to c_maxChannels; further
// channels are written as silence. Parameters may be set from any thread;
// the loop reads them once per block. The meter peak is handed over without
// a lock, tested after every sample.
#include <atomic>
#include <cstdint>

#include "Effects/TapeSaturation/TapeToneDesign.h"

class CTapeToneEngine {
public:
    static constexpr int32_t c_maxChannels = 8;

    CTapeToneEngine();

    void SetSampleRate(int32_t i_sampleRate) { m_sampleRate = i_sampleRate; }
    int32_t GetSampleRate() const { return m_sampleRate; }

    // Recomputes the filter for the colour frequency at the engine's rate;
    // the filter states are kept.
    void SetupFilter(double i_frequency);
    // The filter in use.
    STapeToneFilter GetFilter() const;

    void SetDriveGain(double i_gain);
    void SetOutputGain(double i_gain);
    double GetDriveGain() const { return m_drive.load(std::memory_order_relaxed); }
    double GetOutputGain() const { return m_output.load(std::memory_order_relaxed); }

    // Clears the filter states of every channel.
    void ResetState();

    // Channel c reads i_in[c] and writes o_out[c].
    void ProcessSamples(const float* const* i_in, float* const* o_out, int32_t i_frames, int32_t i_channels);

    // trunc(peak x 2147483647) of the output since the last read.
    int32_t GetMeter();
    int32_t GetLatency() const { return 0; }

private:
    int32_t m_sampleRate = 0;

    // Parameters.
    std::atomic<double> m_f{0.0};
    std::atomic<double> m_c{0.0};
    std::atomic<double> m_k{0.7142857142857143};
    std::atomic<double> m_highGain{1.0};
    std::atomic<double> m_frequency{2100.0};
    std::atomic<double> m_drive{1.0};
    std::atomic<double> m_output{1.0};

    // Filter states per channel.
    double m_band[c_maxChannels] = {};
    double m_low[c_maxChannels] = {};

    // Meter.
    float m_runningPeak = 0.0f;
    std::atomic<float> m_heldPeak{0.0f};
    std::atomic<bool> m_handOver{false};
};
