#pragma once
// Sparse capture buffer: stretches of samples addressed by absolute sample
// position. Segments never overlap and stay sorted by start; adding a range
// makes segments only for its parts that no segment holds yet. Lookups keep
// the last segment found, since the capture is read in ascending order.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class CSpottyBufferBase {
public:
    virtual ~CSpottyBufferBase() = default;
    virtual void Clear() = 0;
    virtual void AddSegment(uint64_t i_start, uint64_t i_end) = 0;
};

template <typename T>
class CSpottyBuffer : public CSpottyBufferBase {
public:
    // [start, end) with end - start values; the empty segment (end 0, no
    // data) stands for "no segment holds the position".
    struct SSegment {
        uint64_t start = 0;
        uint64_t end = 0;
        T* data = nullptr;

        bool Holds(uint64_t i_position) const { return data && start <= i_position && i_position < end; }
    };

    CSpottyBuffer() = default;
    CSpottyBuffer(const CSpottyBuffer&) = delete;
    CSpottyBuffer& operator=(const CSpottyBuffer&) = delete;
    ~CSpottyBuffer() override { Clear(); }

    void Clear() override
    {
        m_segments.clear();
        m_storage.clear();
        m_cache = SSegment{};
    }

    void AddSegment(uint64_t i_start, uint64_t i_end) override
    {
        if (i_end <= i_start)
            return;
        const auto overlap = std::find_if(m_segments.begin(), m_segments.end(), [&](const SSegment& s) {
            return s.start < i_end && s.end > i_start;
        });
        if (overlap == m_segments.end()) {
            m_storage.push_back(std::make_unique<T[]>(size_t(i_end - i_start)));
            m_segments.push_back(SSegment{i_start, i_end, m_storage.back().get()});
            std::sort(m_segments.begin(), m_segments.end(), SpottySegmentLess);
            return;
        }
        const SSegment s = *overlap;
        if (i_end > s.end) {
            AddSegment(i_start, s.end);
            AddSegment(s.end, i_end);
        } else if (i_start < s.start) {
            AddSegment(i_start, s.start);
            AddSegment(s.start, i_end);
        }
    }

    SSegment FindSegment(uint64_t i_position)
    {
        if (m_cache.Holds(i_position))
            return m_cache;
        auto it = LowerBoundSegment(i_position);
        if (it == m_segments.end() || it->start != i_position) {
            if (it == m_segments.begin())
                return SSegment{i_position, 0, nullptr};
            --it;
        }
        if (!it->Holds(i_position))
            return SSegment{i_position, 0, nullptr};
        m_cache = *it;
        return m_cache;
    }

    const std::vector<SSegment>& GetSegments() const { return m_segments; }

    static bool SpottySegmentLess(const SSegment& i_a, const SSegment& i_b) { return i_a.start < i_b.start; }

private:
    // The first segment whose start is not below the position.
    typename std::vector<SSegment>::iterator LowerBoundSegment(uint64_t i_position)
    {
        return std::lower_bound(m_segments.begin(), m_segments.end(), SSegment{i_position, 0, nullptr},
                                SpottySegmentLess);
    }

    std::vector<SSegment> m_segments;
    std::vector<std::unique_ptr<T[]>> m_storage;
    SSegment m_cache;
};
