#include "Common/QPlugIn/CMeterCache.h"

#include "Common/QPlugIn/QPlugInMath.h"

#include <algorithm>
#include <cmath>

namespace {
// Corner frequencies of the held values' fall: ordinary meters and
// gain-reduction meters.
constexpr double c_decayHz = 1.5;
constexpr double c_reductionDecayHz = 0.5;
} // namespace

CMeterCache::CMeterCache()
{
    for (int32_t i = 0; i < c_maxMeters; ++i) {
        m_blockPeaks[i] = -1.0f;
        m_heldValues[i] = 0.0f;
        m_readPositions[i] = 0;
        m_reductionFlags[i].store(false, std::memory_order_relaxed);
        m_readerReduction[i] = false;
    }
}

CMeterCache::~CMeterCache() = default;

bool CMeterCache::IsReductionMeter(int32_t i_meter) const
{
    return i_meter >= 0 && i_meter < c_maxMeters && m_reductionFlags[i_meter].load(std::memory_order_relaxed);
}

void CMeterCache::DeclareReductionMeter(int32_t i_meter)
{
    if (!IsActive(i_meter))
        return;
    m_reductionFlags[i_meter].store(true, std::memory_order_release);
    m_readerReduction[i_meter] = true;
    m_heldValues[i_meter] = -1.0f;
    m_blockPeaks[i_meter] = -1.0f;
}

void CMeterCache::Setup(int32_t i_count, int32_t i_sampleRate, bool i_longHistory)
{
    const int32_t count = std::clamp(i_count, int32_t(0), c_maxMeters);
    // The history length is fixed once rings exist: a longer ring cannot be
    // asked for after the short ones were allocated.
    if (i_longHistory) {
        bool anyRing = false;
        for (const auto& ring : m_rings)
            anyRing = anyRing || ring != nullptr;
        if (!anyRing)
            m_historyLength = c_longHistory;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!m_rings[i])
            m_rings[i] = std::make_unique<std::atomic<float>[]>(size_t(m_historyLength));
    }

    // About 120 slots a second, rounded down to a power of two. A rate below
    // 120 Hz still gives a block of one frame, never zero.
    const int32_t x = std::max(int32_t(1), i_sampleRate / 120);
    const int32_t q = DoubleToInt32(Log2(double(x)));
    m_blockLength = DoubleToInt32(std::pow(2.0, double(q)) + 0.5);
    if (i_longHistory)
        m_blockLength *= 2;

    m_meterCount = count;
    m_sampleRate = i_sampleRate;
    ComputeDecays();

    m_writePosition.store(0, std::memory_order_release);
    m_frameAccumulator = 0;
    ClearMeters();
}

void CMeterCache::ComputeDecays()
{
    const double slotRate = double(m_sampleRate) / double(m_blockLength);
    m_decay.store(float(1.0 - DspOnePoleCoefficient(c_decayHz, slotRate)), std::memory_order_relaxed);
    m_reductionDecay.store(float(1.0 - DspOnePoleCoefficient(c_reductionDecayHz, slotRate)),
                           std::memory_order_relaxed);
}

void CMeterCache::ClearMeters()
{
    for (int32_t i = 0; i < c_maxMeters; ++i) {
        // A gain-reduction meter rests at "no reduction" (-1.0 held), not at
        // 0.0, which would read as the deepest reduction.
        const bool reduction = m_readerReduction[i];
        m_blockPeaks[i] = reduction ? -1.0f : 0.0f;
        m_heldValues[i] = reduction ? -1.0f : 0.0f;
        m_readPositions[i] = 0;
        if (m_rings[i]) {
            for (int32_t k = 0; k < m_historyLength; ++k)
                m_rings[i][k].store(-1.0f, std::memory_order_relaxed);
        }
    }
}

void CMeterCache::Reset()
{
    m_writePosition.store(0, std::memory_order_release);
    m_frameAccumulator = 0;
    ClearMeters();
}

void CMeterCache::SetPeak(int32_t i_meter, float i_value)
{
    if (!IsActive(i_meter))
        return;
    m_blockPeaks[i_meter] = std::max(std::fabs(i_value), m_blockPeaks[i_meter]);
}

void CMeterCache::SetNegativePeak(int32_t i_meter, float i_value)
{
    if (!IsActive(i_meter))
        return;
    if (!m_reductionFlags[i_meter].load(std::memory_order_relaxed)) {
        // From now on the meter keeps negated values; the reader starts its
        // held value at -1.0 when it first sees the flag.
        m_blockPeaks[i_meter] = -1.0f;
        m_reductionFlags[i_meter].store(true, std::memory_order_release);
    }
    m_blockPeaks[i_meter] = std::max(-i_value, m_blockPeaks[i_meter]);
}

void CMeterCache::PushBlock(int32_t i_frames)
{
    if (i_frames > m_blockLength) {
        m_blockLength = i_frames;
        ComputeDecays();
    }
    const int32_t write = m_writePosition.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < m_meterCount; ++i) {
        const float peak = m_blockPeaks[i];
        m_blockPeaks[i] = -1.0f;
        if (m_rings[i]) {
            std::atomic<float>& slot = m_rings[i][write];
            slot.store(std::max(slot.load(std::memory_order_relaxed), peak), std::memory_order_relaxed);
        }
    }

    // A frame count below 1 completes nothing.
    m_frameAccumulator += std::max(int32_t(0), i_frames);
    if (m_frameAccumulator < m_blockLength)
        return;
    // However many block lengths have passed, the ring moves on by one slot.
    m_frameAccumulator %= m_blockLength;
    const int32_t next = write + 1 == m_historyLength ? 0 : write + 1;
    for (int32_t i = 0; i < m_meterCount; ++i) {
        if (m_rings[i])
            m_rings[i][next].store(-1.0f, std::memory_order_relaxed);
    }
    m_writePosition.store(next, std::memory_order_release);
}

float CMeterCache::GetMeter(int32_t i_meter)
{
    if (!IsActive(i_meter) || !m_rings[i_meter])
        return 0.0f;
    const std::atomic<float>* ring = m_rings[i_meter].get();
    const int32_t write = m_writePosition.load(std::memory_order_acquire);
    if (!m_readerReduction[i_meter] && m_reductionFlags[i_meter].load(std::memory_order_acquire)) {
        m_readerReduction[i_meter] = true;
        m_heldValues[i_meter] = -1.0f;
    }
    const bool reduction = m_readerReduction[i_meter];
    const float decay = reduction ? m_reductionDecay.load(std::memory_order_relaxed)
                                  : m_decay.load(std::memory_order_relaxed);
    float peak = -1.0f;
    float held = m_heldValues[i_meter];
    int32_t r = m_readPositions[i_meter];
    while (r != write) {
        peak = std::max(peak, ring[r].load(std::memory_order_relaxed));
        if (reduction)
            held = (held + 1.0f) * decay - 1.0f;
        else
            held = held * decay;
        r = r + 1 == m_historyLength ? 0 : r + 1;
    }
    m_readPositions[i_meter] = r;
    held = std::max(peak, held);
    m_heldValues[i_meter] = held;
    return std::min(std::fabs(held), 1.0f);
}
