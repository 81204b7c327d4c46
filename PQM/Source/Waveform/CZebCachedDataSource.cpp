/*
 * Answers min/max queries by splitting a range into whole blocks, read through GetEntry from
 * lazily filled pages, and ragged ends passed on to m_source, which may be another level. Changes
 * travel the other way: the finest level hears first, forgets its touched entries and notifies the
 * next coarser one. When clients of the outermost level hear of a change, the levels below have
 * already dropped their old values.
 */
#include "PQM/Source/Waveform/CZebCachedDataSource.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
// Only the min marks an entry as unfilled; the max is not read in that state.
constexpr CZebCachedDataSource::SEntry c_unfilled{FLT_MAX, FLT_MIN};

// Both comparisons are false for NaN, so a NaN bound never replaces a number.
void Merge(ZebMinMax& io_answer, const ZebMinMax& i_part)
{
    if (i_part.m_min < io_answer.m_min)
        io_answer.m_min = i_part.m_min;
    if (i_part.m_max > io_answer.m_max)
        io_answer.m_max = i_part.m_max;
}
} // namespace

// With i_shift 12 and i_levels 3 this level has blocks of 4096 positions and builds levels of 512
// and 64 beneath it; only the last attaches to i_source. i_shift must be at most 30 and at least 3
// * (i_levels - 1), or some level would get an invalid shift.
CZebCachedDataSource::CZebCachedDataSource(IZebDataSource* i_source, int32_t i_shift, int32_t i_levels)
    : m_positionsPerEntry(int32_t(1) << i_shift),
      m_shift(static_cast<uint32_t>(i_shift)),
      m_positionMask(~uint64_t(0) << i_shift),
      m_source(i_source)
{
    if (i_levels - 1 > 0) {
        m_source = new CZebCachedDataSource(i_source, i_shift - c_levelStep, i_levels - 1);
        m_ownsSource = true;
    }
    if (m_source)
        m_source->AddClient(this);
}

CZebCachedDataSource::~CZebCachedDataSource()
{
    // Leave the source's table first: the finest level's source is not
    // ours and may notify long after this chain is gone.
    if (m_source)
        m_source->RemoveClient(this);
    // Deleting the next level runs this destructor again down the chain; the caller's source is
    // not deleted.
    if (m_ownsSource)
        delete m_source;
}

int32_t CZebCachedDataSource::GetSampleRate() { return m_source ? m_source->GetSampleRate() : 0; }

ZebDataBounds CZebCachedDataSource::GetRange() { return m_source ? m_source->GetRange() : ZebDataBounds{}; }

double CZebCachedDataSource::GetValue(int64_t i_position, int32_t i_channel)
{
    return m_source ? m_source->GetValue(i_position, i_channel) : c_zebNoValue;
}

CZebCachedDataSource::SEntry* CZebCachedDataSource::GetPage(uint32_t i_pageIndex)
{
    std::unique_ptr<SEntry[]>& page = m_pages[i_pageIndex];
    if (!page) {
        page = std::make_unique<SEntry[]>(c_entriesPerPage);
        // make_unique zeroes the entries, and {0, 0} would pass for a filled block of silence.
        std::fill(page.get(), page.get() + c_entriesPerPage, c_unfilled);
    }
    return page.get();
}

// Remembers the last page to spare neighbouring entries the map lookup. The raw pointer stays
// valid because pages are separate heap arrays that are kept until the cache is destroyed.
CZebCachedDataSource::SEntry* CZebCachedDataSource::LookUpPage(uint32_t i_pageIndex)
{
    if (i_pageIndex != m_lastPageIndex || !m_lastPage) {
        m_lastPage = GetPage(i_pageIndex);
        m_lastPageIndex = i_pageIndex;
    }
    return m_lastPage;
}

ZebMinMax CZebCachedDataSource::GetEntry(int64_t i_entry)
{
    // Entry 8195 is slot 3 of page 1, as a page holds 8192 entries.
    SEntry& entry = LookUpPage(static_cast<uint32_t>(i_entry >> c_pageShift))[uint64_t(i_entry) & c_indexMask];
    if (entry.m_min == FLT_MAX) {
        const int64_t first = i_entry << m_shift;
        const ZebMinMax answer = m_source->GetMinMax(ZebDataBounds{first, first + m_positionsPerEntry});
        // Infinity differs from FLT_MAX, so an empty block counts as filled and is not asked for
        // again.
        if (answer.IsEmpty()) {
            entry = SEntry{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
        } else {
            entry = SEntry{static_cast<float>(answer.m_min), static_cast<float>(answer.m_max)};
        }
        return answer;
    }
    ZebMinMax answer;
    // A stored empty block widens to the empty answer's sense: nothing found.
    if (entry.m_min > entry.m_max)
        return answer;
    answer.m_min = entry.m_min;
    answer.m_max = entry.m_max;
    return answer;
}

ZebMinMax CZebCachedDataSource::GetMinMax(const ZebDataBounds& i_range)
{
    ZebMinMax answer;
    // Negative positions are cut off first, so the unsigned masks and page numbers below never see
    // one.
    int64_t start = std::max<int64_t>(i_range.m_start, 0);
    int64_t end = i_range.m_end;
    if (end < 0 || !m_source || start >= end)
        return answer;
    const ZebDataBounds extent = m_source->GetRange();
    if (end < extent.m_start || start > extent.m_end)
        return answer;
    // Clipping to the source's range means only blocks lying wholly inside it are cached.
    start = std::max(start, extent.m_start);
    end = std::min(end, extent.m_end);
    if (start >= end)
        return answer;

    // The start rounds up and the end rounds down to block borders. With blocks of 64, a query for
    // 100 to 300 reads entries 2 and 3 (128 to 256) and leaves 100 to 128 and 256 to 300 to the
    // source.
    int64_t alignedStart = static_cast<int64_t>((uint64_t(start) + uint64_t(m_positionsPerEntry) - 1) & m_positionMask);
    int64_t alignedEnd = static_cast<int64_t>(uint64_t(end) & m_positionMask);
    const int64_t first = alignedStart >> m_shift;
    const int64_t last = alignedEnd >> m_shift;
    for (int64_t e = first; e < last; ++e)
        Merge(answer, GetEntry(e));

    // A query inside one block has no whole entry: 100 to 120 gives borders 128 and 64. Both are
    // pulled to 120, so the head covers the whole query and the tail is empty.
    if (alignedStart > end)
        alignedStart = end;
    Merge(answer, m_source->GetMinMax(ZebDataBounds{start, alignedStart}));
    if (alignedEnd < alignedStart)
        alignedEnd = alignedStart;
    Merge(answer, m_source->GetMinMax(ZebDataBounds{alignedEnd, end}));
    return answer;
}

void CZebCachedDataSource::DataChanged(const ZebDataBounds& i_range)
{
    if (i_range.m_start >= i_range.m_end)
        return;
    // Only entries of pages already made can hold values; a page made later
    // starts unfilled. Walking the made pages keeps a wide range (a source
    // may notify far more than changed) from costing time or memory.
    const int64_t firstEntry = std::max<int64_t>(i_range.m_start >> m_shift, 0);
    const int64_t lastEntry = i_range.m_end >> m_shift;
    if (lastEntry >= firstEntry) {
        const uint64_t firstPage = uint64_t(firstEntry) >> c_pageShift;
        const uint64_t lastPage = uint64_t(lastEntry) >> c_pageShift;
        // Page keys have 32 bits; the clamp keeps a larger page number from wrapping round to a
        // low one.
        for (auto page = m_pages.lower_bound(static_cast<uint32_t>(std::min<uint64_t>(firstPage, UINT32_MAX)));
             page != m_pages.end() && page->first <= lastPage; ++page) {
            const int64_t pageFirst = int64_t(page->first) << c_pageShift;
            const int64_t from = std::max(firstEntry, pageFirst);
            const int64_t to = std::min(lastEntry, pageFirst + int64_t(c_entriesPerPage) - 1);
            for (int64_t e = from; e <= to; ++e)
                page->second[uint64_t(e) & c_indexMask] = c_unfilled;
        }
    }
    // Sent after the entries are reset, so a client that queries from within the call gets fresh
    // values.
    NotifyClients(i_range);
}
