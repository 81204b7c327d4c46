#pragma once
// The output meter of an older effect's host-CPU engine, handed to the host
// without a lock. The audio loop keeps the running peak (largest magnitude)
// and, at the end of a block after a meter read asked for it, publishes it
// as the held peak and starts a new one. A meter read takes the held peak and
// asks for the next; until a block has ended, every read returns the same
// held peak.
//
// One writer (the audio loop: Observe, EndBlock) and one reader (the meter
// read: Read); Reset only while neither runs.
#include <atomic>
#include <cmath>
#include <cstdint>

class CLegacyPeakMeter {
public:
    // Audio side.
    void Observe(float i_sample)
    {
        // A NaN compares false and is never taken as a peak.
        const float magnitude = std::fabs(i_sample);
        if (magnitude > m_running)
            m_running = magnitude;
    }
    void ObserveBlock(const float* i_samples, int32_t i_frames)
    {
        for (int32_t n = 0; n < i_frames; ++n)
            Observe(i_samples[n]);
    }
    void EndBlock()
    {
        if (!m_handOver.load(std::memory_order_acquire))
            return;
        m_held.store(m_running, std::memory_order_relaxed);
        m_running = 0.0f;
        m_handOver.store(false, std::memory_order_release);
    }

    // Meter side: the held peak as the host's 32-bit meter value (see
    // MeterValueOf) in *o_value, and the peak itself as the answer.
    float Read(int32_t* o_value)
    {
        const float peak = m_held.load(std::memory_order_relaxed);
        if (o_value)
            *o_value = MeterValueOf(peak);
        m_handOver.store(true, std::memory_order_release);
        return peak;
    }

    void Reset()
    {
        m_running = 0.0f;
        m_held.store(0.0f, std::memory_order_relaxed);
        m_handOver.store(false, std::memory_order_relaxed);
    }

    // trunc(peak x 2147483647), saturated at 2147483647; 0 for a peak that
    // is not a positive number.
    static int32_t MeterValueOf(double i_peak)
    {
        if (!(i_peak > 0.0))
            return 0;
        const double value = i_peak * 2147483647.0;
        return value >= 2147483647.0 ? 2147483647 : int32_t(value);
    }

private:
    float m_running = 0.0f;
    std::atomic<float> m_held{0.0f};
    std::atomic<bool> m_handOver{false};
};
