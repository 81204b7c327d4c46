/*
 * Checks that a view request carries its two view pointers untouched, starts with an empty
 * rectangle, and holds its own copy of the message, so that changing the caller's message later
 * does not reach it.
 */
#include "Common/QGfx/QGfxViewRequest.h"

#include <gtest/gtest.h>

TEST(QGfxViewRequest, BuiltEmptyOrWithACopiedMessage)
{
    QGfxViewRequest none;
    EXPECT_EQ(none.source, nullptr);
    EXPECT_EQ(none.view, nullptr);
    EXPECT_TRUE(none.message.IsEmpty());
    EXPECT_EQ(none.rect, QGfxRectF(0, 0, 0, 0));

    // Stand-in view addresses: the request only carries the pointers.
    alignas(8) char source[8], view[8];
    EpMessage<4096> message;
    message.AddInt32("paneIndex", 3);
    QGfxViewRequest request(reinterpret_cast<QGfxView*>(source), message, reinterpret_cast<QGfxView*>(view));
    message.AddInt32("later", 1);
    EXPECT_EQ(request.source, reinterpret_cast<QGfxView*>(source));
    EXPECT_EQ(request.view, reinterpret_cast<QGfxView*>(view));
    EXPECT_EQ(request.rect, QGfxRectF(0, 0, 0, 0));
    EXPECT_EQ(request.message.GetInt32("paneIndex"), 3);
    EXPECT_FALSE(request.message.Find("later")) << "the request holds a copy";

    // A full message travels whole.
    EpMessage<4096> full;
    // With 4083 characters the message data is exactly 4096 bytes, its full capacity, the other 13
    // going to what surrounds the text. One byte lost in copying would show in the sizes below.
    ASSERT_TRUE(full.AddString("t", std::string(4083, 'f')));
    QGfxViewRequest carrying(nullptr, full, nullptr);
    uint32_t size = 0;
    carrying.message.GetData(size);
    EXPECT_EQ(size, 4096u);
    QGfxViewRequest copied = carrying;
    copied.message.GetData(size);
    EXPECT_EQ(size, 4096u);
    EXPECT_EQ(copied.message.GetString("t").size(), 4083u);
}
