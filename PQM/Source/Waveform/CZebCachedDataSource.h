#pragma once
// A pyramid of min/max caches over a data source, so that a waveform view
// can ask for the extremes of every pixel column over minutes of audio on
// each redraw. Each level keeps one {min, max} entry per block of 2^shift
// positions, in pages of 8192 entries made on first use; the level a caller
// holds answers the aligned middle of a query from its own entries and hands
// only the unaligned head and tail to the next finer level (8 times finer),
// down to the source itself.
//
// Every level registers with its source when it is made and leaves it when
// it is destroyed, so a source that outlives a cache never calls a freed
// level. The source must outlive the cache.
#include "PQM/Source/Waveform/IZebDataSource.h"

#include <cstdint>
#include <map>
#include <memory>

class CZebCachedDataSource : public IZebDataSource, public IZebDataSourceClient {
public:
    static constexpr uint32_t c_pageShift = 13;
    static constexpr uint32_t c_entriesPerPage = 1u << c_pageShift;
    static constexpr uint64_t c_indexMask = c_entriesPerPage - 1;
    // Each finer level's entries cover 2^3 fewer positions.
    static constexpr int32_t c_levelStep = 3;

    // Entry of one block, in single precision. An entry is unfilled while its
    // min is FLT_MAX; a block with no values is stored as {+inf, -inf}.
    struct SEntry {
        float m_min;
        float m_max;
    };

    // i_levels levels in all, this one with entries of 2^i_shift positions.
    CZebCachedDataSource(IZebDataSource* i_source, int32_t i_shift, int32_t i_levels);
    ~CZebCachedDataSource() override;
    CZebCachedDataSource(const CZebCachedDataSource&) = delete;
    CZebCachedDataSource& operator=(const CZebCachedDataSource&) = delete;

    int32_t GetSampleRate() override;
    ZebDataBounds GetRange() override;
    double GetValue(int64_t i_position, int32_t i_channel) override;
    ZebMinMax GetMinMax(const ZebDataBounds& i_range) override;
    // From the source: forgets the entries the range touches (both ends
    // inclusive) and tells this level's own clients.
    void DataChanged(const ZebDataBounds& i_range) override;

    int32_t GetShift() const { return static_cast<int32_t>(m_shift); }
    // The next finer level, or the underlying source at the finest.
    IZebDataSource* GetSource() const { return m_source; }
    size_t GetPageCount() const { return m_pages.size(); }

protected:
    // The page, made (every entry unfilled) when missing.
    SEntry* GetPage(uint32_t i_pageIndex);
    // The entry's extremes, computed from the source when unfilled.
    ZebMinMax GetEntry(int64_t i_entry);

private:
    SEntry* LookUpPage(uint32_t i_pageIndex);

    std::map<uint32_t, std::unique_ptr<SEntry[]>> m_pages;
    int32_t m_positionsPerEntry;
    uint32_t m_shift;
    uint64_t m_positionMask;
    uint32_t m_lastPageIndex = UINT32_MAX;
    SEntry* m_lastPage = nullptr;
    IZebDataSource* m_source;
    bool m_ownsSource = false;
};
