/*
 * Tests what a data source inherits from the interface itself: the default min/max scan and the
 * table of clients to notify. CListSource supplies just the values, so GetMinMax and the client
 * calls run the base code, and the clients write their tags into one shared log that shows who was
 * called and in what order.
 */
#include "PQM/Source/Waveform/IZebDataSource.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

class CListSource : public IZebDataSource {
public:
    std::vector<double> values;
    int32_t GetSampleRate() override { return 0; }
    ZebDataBounds GetRange() override { return {0, int64_t(values.size())}; }
    double GetValue(int64_t i_position, int32_t) override
    {
        return i_position >= 0 && size_t(i_position) < values.size() ? values[size_t(i_position)] : std::nan("");
    }
};

class CCountingClient : public IZebDataSourceClient {
public:
    explicit CCountingClient(int i_tag, std::vector<int>* i_log) : m_tag(i_tag), m_log(i_log) {}
    void DataChanged(const ZebDataBounds&) override { m_log->push_back(m_tag); }

private:
    int m_tag;
    std::vector<int>* m_log;
};

}  // namespace

TEST(IZebDataSource, DefaultMinMaxSkipsNaN)
{
    CListSource source;
    source.values = {2.0, std::nan(""), -1.0};
    const ZebMinMax all = source.GetMinMax({0, 3});
    EXPECT_EQ(all.m_min, -1.0);
    EXPECT_EQ(all.m_max, 2.0);
    // No width, end before start, and a range whose one value is NaN.
    for (const ZebDataBounds& empty : {ZebDataBounds{5, 5}, ZebDataBounds{7, 3}, ZebDataBounds{1, 2}}) {
        EXPECT_TRUE(source.GetMinMax(empty).IsEmpty());
        EXPECT_EQ(source.GetMinMax(empty).m_min, DBL_MAX);
    }
}

TEST(IZebDataSource, ClientsTakeTheLowestFreeSlotOfEight)
{
    CListSource source;
    std::vector<int> log;
    std::vector<CCountingClient> clients;
    // The vector is filled before any address is taken, as growth may move the clients.
    for (int i = 0; i < 10; ++i)
        clients.emplace_back(i, &log);
    for (int i = 0; i < 9; ++i)
        source.AddClient(&clients[size_t(i)]);  // the ninth is dropped
    source.NotifyClients({0, 1});
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    log.clear();
    source.RemoveClient(&clients[2]);
    // Slot 2 is the one just freed, so tag 9 is called third, not last.
    source.AddClient(&clients[9]);
    source.NotifyClients({0, 1});
    EXPECT_EQ(log, (std::vector<int>{0, 1, 9, 3, 4, 5, 6, 7}));

    log.clear();
    CListSource twice;
    twice.AddClient(&clients[0]);
    twice.AddClient(&clients[0]);
    twice.NotifyClients({0, 1});
    EXPECT_EQ(log.size(), 2u);
    // One client may hold two slots, and a single removal clears both.
    twice.RemoveClient(&clients[0]);
    log.clear();
    twice.NotifyClients({0, 1});
    EXPECT_TRUE(log.empty());
}
