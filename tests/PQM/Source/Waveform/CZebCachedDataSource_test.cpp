/*
 * Checks a chain of block min/max caches against a plain scan of the same samples. A vector source
 * holds a repeatable signal, and its read log shows which positions a query really fetched. Order
 * matters in the tests: a first query fills entries, and later ones show what is reused, what a
 * change makes stale and what is read anew. The last test is about lifetime, as a cache registers
 * with its source as a client and has to leave it when destroyed.
 */
#include "PQM/Source/Waveform/CZebCachedDataSource.h"

#include "PQM/Source/ZebTestSources.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>

namespace {

// Values exactly representable in single precision, so the cache's rounding
// cannot hide a wrong entry.
std::vector<double> LongSignal(size_t i_count)
{
    // The seed is fixed so that runs repeat. Each value is a whole number of at most 30000 in size
    // over 2^15, which fits the 24 significant bits of a float. The peak is 30000 / 32768, about
    // 0.916, so a test can plant 0.99 as a sure maximum.
    std::vector<double> values(i_count);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(-300, 300);
    int level = 0;
    for (double& value : values) {
        level = std::clamp(level + step(random), -30000, 30000);
        value = level / 32768.0;
    }
    return values;
}

ZebMinMax Scan(const std::vector<double>& i_values, int64_t i_start, int64_t i_end)
{
    // Starts from the empty answer and clamps both ends to the vector, so a range that is reversed
    // or wholly outside skips the loop and comes back empty.
    ZebMinMax answer;
    for (int64_t p = std::max<int64_t>(i_start, 0); p < std::min<int64_t>(i_end, int64_t(i_values.size())); ++p) {
        answer.m_min = std::min(answer.m_min, i_values[size_t(p)]);
        answer.m_max = std::max(answer.m_max, i_values[size_t(p)]);
    }
    return answer;
}

// Each level of a chain, with its shift, from the top down.
std::vector<CZebCachedDataSource*> Levels(CZebCachedDataSource& i_top)
{
    std::vector<CZebCachedDataSource*> levels{&i_top};
    while (auto* finer = dynamic_cast<CZebCachedDataSource*>(levels.back()->GetSource()))
        levels.push_back(finer);
    return levels;
}

}  // namespace

TEST(CZebCachedDataSource, AnswersAsADirectScanForRangesAcrossLevelsAndEnds)
{
    CVectorSource source;
    source.values = LongSignal(300000);
    const int64_t n = int64_t(source.values.size());
    CZebCachedDataSource cache(&source, 14, 4);
    ASSERT_EQ(Levels(cache).size(), 4u);
    EXPECT_EQ(Levels(cache)[3]->GetShift(), 5);

    std::vector<ZebDataBounds> ranges = {
        {0, 40010},          {5, 20},           {0, 16384},          {16383, 16385},  {16384, 32768},
        {31, 33},            {2047, 2049},      {255, 16641},        {1, n},          {0, n},
        {n - 1, n},          {n - 40000, n + 500}, {-100, 50},       {n - 3, n + 100000}, {32, 64},
        {100000, 100001},    {65536 - 7, 65536 + 7}, {12345, 262144 + 99},
    };
    std::mt19937_64 random(11);
    for (int i = 0; i < 60; ++i) {
        const int64_t a = int64_t(random() % uint64_t(n));
        const int64_t b = int64_t(random() % uint64_t(n));
        ranges.push_back({std::min(a, b), std::max(a, b) + 1});
    }
    // Twice: the second pass is answered from filled entries.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ZebDataBounds& range : ranges) {
            const ZebMinMax want = Scan(source.values, range.m_start, range.m_end);
            const ZebMinMax got = cache.GetMinMax(range);
            EXPECT_EQ(got.m_min, want.m_min) << range.m_start << ".." << range.m_end << " pass " << pass;
            EXPECT_EQ(got.m_max, want.m_max) << range.m_start << ".." << range.m_end << " pass " << pass;
        }
    }
}

TEST(CZebCachedDataSource, EmptyAnswersOutsideTheSourceAndWithoutOne)
{
    CVectorSource source;
    source.values = LongSignal(1000);
    CZebCachedDataSource cache(&source, 14, 4);
    CZebCachedDataSource none(nullptr, 14, 1);
    // In turn: before the data, no width, end before start, past the last sample, and a cache
    // without a source. The expected pair DBL_MAX and -DBL_MAX is neutral: merging it by min and
    // max leaves the other operand as it was.
    const struct {
        CZebCachedDataSource* cache;
        ZebDataBounds range;
    } cases[] = {
        {&cache, {-10, -1}}, {&cache, {40, 40}}, {&cache, {50, 20}}, {&cache, {1001, 5000}},
        {&none, {0, 100}},
    };
    for (const auto& c : cases) {
        const ZebMinMax got = c.cache->GetMinMax(c.range);
        EXPECT_EQ(got.m_min, DBL_MAX) << c.range.m_start << ".." << c.range.m_end;
        EXPECT_EQ(got.m_max, -DBL_MAX);
    }
    EXPECT_EQ(none.GetSampleRate(), 0);
    EXPECT_TRUE(none.GetRange() == (ZebDataBounds{0, 0}));
    EXPECT_TRUE(std::isnan(none.GetValue(3, 0)));
    EXPECT_EQ(cache.GetSampleRate(), 44100);
    EXPECT_EQ(cache.GetValue(3, 0), source.values[3]);
}

TEST(CZebCachedDataSource, ReadsOnlyTheFinestHeadAndTailFromTheSource)
{
    CVectorSource source;
    source.values = LongSignal(50000);
    CZebCachedDataSource cache(&source, 14, 4);
    source.recordReads = true;
    const ZebMinMax first = cache.GetMinMax({0, 40010});
    // Filling entries reads the covered blocks once; what reaches the source
    // outside filled blocks is the finest tail, 40000 .. 40009.
    std::set<int64_t> unique(source.reads.begin(), source.reads.end());
    // Four levels from shift 14 to 5 fit blocks of 16384, 2048, 256 and 32. So 0..40010 splits
    // into 2 * 16384 + 3 * 2048 + 4 * 256 + 2 * 32 = 40000 positions and 10 left over. Filling one
    // level must not make another read the samples again.
    EXPECT_EQ(unique.size(), source.reads.size()) << "a position was read twice";
    EXPECT_EQ(*unique.rbegin(), 40009);

    source.reads.clear();
    const ZebMinMax second = cache.GetMinMax({0, 40010});
    std::vector<int64_t> tail;
    for (int64_t p = 40000; p < 40010; ++p)
        tail.push_back(p);
    EXPECT_EQ(source.reads, tail);
    EXPECT_EQ(second.m_min, first.m_min);
    EXPECT_EQ(second.m_max, first.m_max);

    // Inside one finest entry the query passes down as a head to the source.
    source.reads.clear();
    // 5..20 lies inside block 0..32, whose entry would also cover samples outside the range, so
    // the 15 samples are read singly.
    cache.GetMinMax({5, 20});
    EXPECT_EQ(source.reads.size(), 15u);
    EXPECT_EQ(source.reads.front(), 5);
    EXPECT_EQ(source.reads.back(), 19);
}

TEST(CZebCachedDataSource, ReReadsAChangedRangeAndTellsItsClients)
{
    CVectorSource source;
    source.values = LongSignal(100000);
    CZebCachedDataSource cache(&source, 14, 4);
    CRangeLog views;
    cache.AddClient(&views);
    const ZebDataBounds range{0, 80000};
    // Fills the entries first; without this the later queries would compute afresh and prove
    // nothing about stale ones.
    cache.GetMinMax(range);

    source.Change(40000, 0.99);  // above anything the signal holds
    ASSERT_EQ(views.ranges.size(), 1u);
    EXPECT_TRUE(views.ranges[0] == (ZebDataBounds{40000, 40001}));
    EXPECT_EQ(cache.GetMinMax(range).m_max, 0.99);
    source.Change(40000, -0.99);
    EXPECT_EQ(cache.GetMinMax(range).m_min, -0.99);
    // The maximum has to fall back to the signal's own. Merely widening the old entry with the new
    // value would keep 0.99.
    EXPECT_EQ(cache.GetMinMax(range).m_max, Scan(source.values, 0, 80000).m_max);

    // An empty change neither invalidates nor notifies.
    views.ranges.clear();
    cache.DataChanged({5, 5});
    EXPECT_TRUE(views.ranges.empty());

    // A notification far wider than the data costs no pages.
    const size_t pages = cache.GetPageCount();
    // The width of this range overflows int64_t, and a walk over its blocks would hardly end, so
    // the work must stay with blocks that exist.
    source.NotifyClients({std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()});
    EXPECT_EQ(cache.GetPageCount(), pages);
    EXPECT_EQ(cache.GetMinMax(range).m_min, -0.99);
}

TEST(CZebCachedDataSource, BlocksWithoutValuesStayEmptyAndRoundToSinglePrecision)
{
    CVectorSource source;
    source.values.assign(70000, std::nan(""));
    source.values[50000] = 0.1;  // not exact in single precision
    CZebCachedDataSource cache(&source, 14, 1);
    source.recordReads = true;
    // Block 0 holds nothing but NaN. Whether an entry is filled must be kept apart from its value,
    // or an empty one would cost 16384 reads on each query.
    EXPECT_TRUE(cache.GetMinMax({0, 16384}).IsEmpty());
    EXPECT_EQ(source.reads.size(), 16384u);
    source.reads.clear();
    EXPECT_TRUE(cache.GetMinMax({0, 16384}).IsEmpty());
    EXPECT_TRUE(source.reads.empty()) << "an empty block is filled, not recomputed";

    // Position 50000 lies in block 3, 49152..65536. The first query returns the maximum as just
    // computed, the double 0.1; the second takes the stored entry, about 0.1000000015 after
    // rounding to float. An earlier query on this block would make the first check fail.
    EXPECT_EQ(cache.GetMinMax({49152, 65536}).m_max, 0.1);
    EXPECT_EQ(cache.GetMinMax({49152, 65536}).m_max, double(float(0.1)));
}

TEST(CZebCachedDataSource, EveryLevelLeavesItsSourceWhenDestroyed)
{
    CVectorSource source;
    source.values = LongSignal(40000);
    for (int levels : {1, 4}) {
        auto cache = std::make_unique<CZebCachedDataSource>(&source, 14, levels);
        cache->GetMinMax({0, 40000});
        cache.reset();
        // A freed level still in the table would be called here (the
        // sanitizer build reports it), and would keep its slot.
        source.NotifyClients({0, 40000});
        // Eight clients need the whole table, since a source has eight slots and drops a client
        // that finds none. A slot left taken would cost the last client its call.
        std::vector<CRangeLog> clients(8);
        for (CRangeLog& client : clients)
            source.AddClient(&client);
        source.NotifyClients({1, 2});
        for (CRangeLog& client : clients) {
            EXPECT_EQ(client.ranges.size(), 1u) << levels << " levels";
            source.RemoveClient(&client);
        }
    }
}
