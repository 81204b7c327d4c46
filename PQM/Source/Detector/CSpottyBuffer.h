#pragma once
// Sparse audio store addressed by absolute sample position: a sorted list of
// non-overlapping segments [start, end), each owning its samples, with a
// one-segment cache for the ascending sample-by-sample reads of a capture.
#include "Platform/ZeroedBlocks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// A stretch of samples. The empty segment (end 0, no data) stands for a
// position that no segment holds.
template <typename T>
struct SSpottySegment {
    uint64_t m_start = 0;
    uint64_t m_end = 0;
    T* m_data = nullptr;

    bool Holds(uint64_t i_position) const { return m_data != nullptr && m_start <= i_position && i_position < m_end; }
};

template <typename T>
bool SpottySegmentLess(const SSpottySegment<T>& i_a, const SSpottySegment<T>& i_b)
{
    return i_a.m_start < i_b.m_start;
}

class CSpottyBufferBase {
public:
    virtual ~CSpottyBufferBase() = default;
    virtual void Clear() = 0;
    virtual void AddSegment(uint64_t i_start, uint64_t i_end) = 0;
};

template <typename T>
class CSpottyBuffer : public CSpottyBufferBase {
    // The samples live in zeroed system memory, never constructed.
    static_assert(std::is_trivial_v<T>);

public:
    using SSegment = SSpottySegment<T>;

    CSpottyBuffer() = default;
    CSpottyBuffer(const CSpottyBuffer&) = delete;
    CSpottyBuffer& operator=(const CSpottyBuffer&) = delete;
    ~CSpottyBuffer() override { Clear(); }

    void Clear() override
    {
        for (SSpottySegment<T>& segment : m_segments)
            DisposeZeroedBlock(segment.m_data);
        m_segments.clear();
        m_cache = SSpottySegment<T>{};
    }

    // Covers [start, end): only the stretches no segment holds yet become new
    // segments (zeroed).
    void AddSegment(uint64_t i_start, uint64_t i_end) override
    {
        if (i_end <= i_start)
            return;
        const auto overlap = std::find_if(m_segments.begin(), m_segments.end(), [&](const SSpottySegment<T>& s) {
            return s.m_start < i_end && s.m_end > i_start;
        });
        if (overlap == m_segments.end()) {
            SSpottySegment<T> segment;
            segment.m_start = i_start;
            segment.m_end = i_end;
            segment.m_data = static_cast<T*>(NewZeroedBlock(i_end - i_start, sizeof(T)));
            m_segments.push_back(segment);
            std::sort(m_segments.begin(), m_segments.end(), SpottySegmentLess<T>);
            // The vector may have moved its records; the cache holds a copy.
            return;
        }
        const SSpottySegment<T> s = *overlap;
        if (i_end > s.m_end) {
            AddSegment(i_start, s.m_end);
            AddSegment(s.m_end, i_end);
        } else if (i_start < s.m_start) {
            AddSegment(i_start, s.m_start);
            AddSegment(s.m_start, i_end);
        }
    }

    // The first segment whose start is not below the position.
    typename std::vector<SSpottySegment<T>>::const_iterator LowerBoundSegment(uint64_t i_position) const
    {
        SSpottySegment<T> probe;
        probe.m_start = i_position;
        return std::lower_bound(m_segments.begin(), m_segments.end(), probe, SpottySegmentLess<T>);
    }

    // The segment holding the position, or the empty segment {position, 0,
    // null} when none does.
    SSpottySegment<T> FindSegment(uint64_t i_position)
    {
        if (m_cache.Holds(i_position))
            return m_cache;
        auto it = LowerBoundSegment(i_position);
        if (it == m_segments.end() || it->m_start != i_position) {
            if (it == m_segments.begin())
                return Empty(i_position);
            --it;
        }
        if (it->m_end <= i_position)
            return Empty(i_position);
        m_cache = *it;
        return m_cache;
    }

    // The sample at the position; 0 where no segment holds it.
    T GetSample(int64_t i_position)
    {
        if (i_position < 0)
            return T(0);
        const SSpottySegment<T> s = FindSegment(uint64_t(i_position));
        return s.m_data != nullptr ? s.m_data[uint64_t(i_position) - s.m_start] : T(0);
    }

    // The same for a reader that may not move the cache.
    T GetSample(int64_t i_position) const
    {
        if (i_position < 0)
            return T(0);
        auto it = std::upper_bound(m_segments.begin(), m_segments.end(), uint64_t(i_position),
                                   [](uint64_t i_at, const SSpottySegment<T>& i_s) { return i_at < i_s.m_start; });
        if (it == m_segments.begin())
            return T(0);
        --it;
        return it->Holds(uint64_t(i_position)) ? it->m_data[uint64_t(i_position) - it->m_start] : T(0);
    }

    // Writes the sample where a segment holds the position; elsewhere the
    // value is dropped.
    void SetSample(int64_t i_position, T i_value)
    {
        if (i_position < 0)
            return;
        const SSpottySegment<T> s = FindSegment(uint64_t(i_position));
        if (s.m_data != nullptr)
            s.m_data[uint64_t(i_position) - s.m_start] = i_value;
    }

    const std::vector<SSpottySegment<T>>& GetSegments() const { return m_segments; }

private:
    static SSpottySegment<T> Empty(uint64_t i_position)
    {
        SSpottySegment<T> s;
        s.m_start = i_position;
        return s;
    }

    std::vector<SSpottySegment<T>> m_segments;
    SSpottySegment<T> m_cache;
};
