/*
 * Checks the canvas event record: its byte layout, the time stamps it takes on construction, its
 * key and click predicates, and how a handler answers through it. The clock is a static setting
 * shared by all records, so the tests that need known times install a fake one through a scoped
 * guard. The guard has to exist before the record is constructed, because that is when the clock
 * is read. Its destructor passes null, which brings the real clock back for later tests.
 */
#include "Common/QGfx/QGfxCanvasEvent.h"

#include "Common/QGfx/IQGfxCanvasEventHandler.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
// SetClock is given a plain function, which cannot carry state, so the time to report lives at
// namespace scope.
uint64_t g_fakeNow = 0;
uint64_t FakeClock() { return g_fakeNow; }

// Puts the real clock back whatever the test does.
struct FakeEventClock
{
    explicit FakeEventClock(uint64_t i_now)
    {
        g_fakeNow = i_now;
        QGfxCanvasEvent::SetClock(&FakeClock);
    }
    ~FakeEventClock() { QGfxCanvasEvent::SetClock(nullptr); }
};
} // namespace

// Offsets are in bytes, so inserting, resizing or reordering a field shifts those behind it and
// shows up here.
TEST(QGfxCanvasEvent, RecordFieldsInOrder)
{
    EXPECT_EQ(offsetof(QGfxCanvasEvent, type), 0u);
    EXPECT_EQ(offsetof(QGfxCanvasEvent, x), 4u);
    EXPECT_EQ(offsetof(QGfxCanvasEvent, canvasY), 16u);
    EXPECT_EQ(offsetof(QGfxCanvasEvent, charCode), 20u);
    EXPECT_EQ(offsetof(QGfxCanvasEvent, time8), 32u);
    EXPECT_EQ(offsetof(QGfxCanvasEvent, timeMs), 40u);
    EXPECT_EQ(offsetof(QGfxCanvasEvent, handled), 48u);
}

TEST(QGfxCanvasEvent, NewRecordIsHandledAtZeroWithTheClockRead)
{
    struct Case
    {
        uint64_t now;
        uint32_t time8;
    };
    // The short stamp is the milliseconds divided by 8, rounded down and cut to 32 bits: 1500
    // gives 187, and 2^35 + 80 gives 2^32 + 10, of which 10 remains.
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {1500, 187}, {(uint64_t(1) << 35) + 80, 10}};
    for (const Case& c : cases)
    {
        FakeEventClock clock(c.now);
        QGfxCanvasEvent e;
        EXPECT_EQ(e.timeMs, c.now);
        EXPECT_EQ(e.time8, c.time8) << c.now;
        EXPECT_EQ(e.handled, 1);
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.y, 0.0f);
        EXPECT_EQ(e.canvasX, 0.0f);
        EXPECT_EQ(e.canvasY, 0.0f);
        EXPECT_EQ(e.modifiers, 0u);
        EXPECT_EQ(e.modifiers2, 0u);
    }
    FakeEventClock clock(16);
    QGfxCanvasEvent at(12, -3);
    EXPECT_EQ(at.x, 12.0f);
    EXPECT_EQ(at.y, -3.0f);
    EXPECT_EQ(at.canvasX, 0.0f);
    EXPECT_EQ(at.time8, 2u);
}

TEST(QGfxCanvasEvent, RealClockCountsFromLoadAndNeverRunsBackwards)
{
    QGfxCanvasEvent::SetClock(nullptr);
    QGfxCanvasEvent first;
    QGfxCanvasEvent second;
    // Both records may fall in the same millisecond, so equal stamps are allowed.
    EXPECT_LE(first.timeMs, second.timeMs);
    EXPECT_LT(first.timeMs, uint64_t(24) * 3600 * 1000) << "counted from the load, not from an epoch";
}

TEST(QGfxCanvasEvent, KeyAndClickPredicates)
{
    QGfxCanvasEvent e;
    for (int32_t code = -300; code <= 300; ++code)
    {
        e.charCode = code;
        EXPECT_EQ(e.IsReturnOrEnter(), code == 13 || code == 3) << code;
    }
    e.charCode = 'a';
    EXPECT_TRUE(e.IsKey('a'));
    EXPECT_FALSE(e.IsKey('b'));
    // Characters above 127 compare as signed characters.
    e.charCode = -23;
    EXPECT_TRUE(e.IsKey(static_cast<char>(0xE9)));
    // As a signed 8-bit value 0xE9 is 233 - 256 = -23, so the positive code 233 does not match.
    e.charCode = 0xE9;
    EXPECT_FALSE(e.IsKey(static_cast<char>(0xE9)));

    e.modifiers = 0xFFFFFFFFu;
    e.modifiers2 = 0;
    EXPECT_FALSE(e.IsDoubleClick()) << "key modifiers do not count";
    e.modifiers2 = 1;
    EXPECT_TRUE(e.IsDoubleClick());
    e.modifiers = 0;
    // Every bit except the lowest is set, which shows that bit 0 of modifiers2 alone decides.
    e.modifiers2 = 0xFFFFFFFEu;
    EXPECT_FALSE(e.IsDoubleClick());
}

TEST(IQGfxCanvasEventHandler, KeyAnswerTravelsInTheRecord)
{
    struct Refuser : IQGfxCanvasEventHandler
    {
        // OnEvent returns nothing and a new record starts with handled at 1, so a handler that
        // declines the event has to clear the field itself.
        void OnEvent(QGfxCanvasEvent& io_event) override { io_event.handled = 0; }
        bool OnMouseDown(const QGfxCanvasEvent&) override { return false; }
        void OnMouseMove(const QGfxCanvasEvent&) override {}
        void OnMouseUp(const QGfxCanvasEvent&) override {}
    };
    Refuser refuser;
    IQGfxCanvasEventHandler& handler = refuser;
    QGfxCanvasEvent e;
    handler.OnEvent(e);
    EXPECT_EQ(e.handled, 0);
}
