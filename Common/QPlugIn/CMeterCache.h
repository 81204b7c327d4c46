#pragma once
// Block peaks of up to 64 meters, kept in a ring of history slots by the
// render side and read with decaying held values by the editor side.
//
// One writer (the render side: SetPeak, SetNegativePeak, PushBlock) and one
// reader (GetMeter) share the rings without a lock: the ring entries and the
// write position are atomics with relaxed stores on the entries and a
// release store of the write position, so the reader sees a completed slot
// whole before it consumes it. The decays and the reduction flags, which the
// writer may change while the reader runs, are atomics too. Setup and Reset
// run while no one renders or reads.
#include "Common/QPlugIn/IMeterCache.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CMeterCache : public IMeterCache {
public:
    static constexpr int32_t c_maxMeters = 64;
    static constexpr int32_t c_shortHistory = 64;
    static constexpr int32_t c_longHistory = 1024;

    CMeterCache();
    ~CMeterCache() override;
    CMeterCache(const CMeterCache&) = delete;
    CMeterCache& operator=(const CMeterCache&) = delete;

    float GetMeter(int32_t i_meter) override;
    // Allocates the rings of meters 0..i_count-1 (all allocation happens
    // here), sizes the block from the rate and clears every meter. A count
    // above 64 is taken as 64.
    virtual void Setup(int32_t i_count, int32_t i_sampleRate, bool i_longHistory);

    void Reset();
    void SetPeak(int32_t i_meter, float i_value);
    void SetNegativePeak(int32_t i_meter, float i_value);
    void PushBlock(int32_t i_frames);

    int32_t GetMeterCount() const { return m_meterCount; }
    int32_t GetHistoryLength() const { return m_historyLength; }
    int32_t GetBlockLength() const { return m_blockLength; }
    int32_t GetWritePosition() const { return m_writePosition.load(std::memory_order_relaxed); }
    int32_t GetFrameAccumulator() const { return m_frameAccumulator; }
    float GetDecay() const { return m_decay.load(std::memory_order_relaxed); }
    float GetReductionDecay() const { return m_reductionDecay.load(std::memory_order_relaxed); }
    bool IsReductionMeter(int32_t i_meter) const;
    // Marks a meter as a gain-reduction meter before any reading: until the
    // first block arrives it reads 1.0 (no reduction), as it does again after
    // Setup or Reset, instead of 0.0, which on such a meter means the deepest
    // reduction. Call it after Setup, outside the render path.
    void DeclareReductionMeter(int32_t i_meter);

protected:
    // The block peak in progress of a meter, for writers that fold many
    // samples before storing (0.0 for a meter that does not exist), and its
    // store (ignored for a meter that does not exist).
    float PeakSlot(int32_t i_meter) const { return IsActive(i_meter) ? m_blockPeaks[i_meter] : 0.0f; }
    void StorePeakSlot(int32_t i_meter, float i_peak)
    {
        if (IsActive(i_meter))
            m_blockPeaks[i_meter] = i_peak;
    }

private:
    bool IsActive(int32_t i_meter) const { return i_meter >= 0 && i_meter < m_meterCount; }
    void ComputeDecays();
    void ClearMeters();

    int32_t m_historyLength = c_shortHistory;
    std::unique_ptr<std::atomic<float>[]> m_rings[c_maxMeters];
    float m_blockPeaks[c_maxMeters];
    float m_heldValues[c_maxMeters];
    int32_t m_readPositions[c_maxMeters];
    // Set by the writer on a meter's first negative peak; the reader keeps
    // its own copy so that it alone touches the held values.
    std::atomic<bool> m_reductionFlags[c_maxMeters];
    bool m_readerReduction[c_maxMeters];
    std::atomic<int32_t> m_writePosition{0};
    int32_t m_frameAccumulator = 0;
    int32_t m_blockLength = 512;
    int32_t m_meterCount = 0;
    std::atomic<float> m_decay{0.0f};
    std::atomic<float> m_reductionDecay{0.0f};
    int32_t m_sampleRate = 0;
};
