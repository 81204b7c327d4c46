/*
 * Checks the signal objects that the text, text field and button widgets hand out through their
 * accessors. The first test emits with no slot connected and expects the default answers. The
 * second connects lambdas and checks that the arguments reach them and that the last slot's return
 * value comes back from emit. Slots write into locals captured by reference, so those locals must
 * outlive the emits.
 */
#include "Common/QGfx/QGfxButtonSignals.h"
#include "Common/QGfx/QGfxTextFieldSignals.h"
#include "Common/QGfx/QGfxTextSignals.h"

#include <gtest/gtest.h>

namespace
{
// Widgets derive from the signal classes; a bare derived class stands in.
struct Editor : QGfxTextSignals
{
};
struct Field : QGfxTextFieldSignals
{
};
struct Button : QGfxButtonSignals
{
};
} // namespace

TEST(QGfxWidgetSignals, UnconnectedSignalsAnswerTheirDefaults)
{
    Editor editor;
    EXPECT_EQ(editor.SignalFilterChar().emit('x'), QGfxTextSignals::c_keepChar);

    Field field;
    std::string request = "untouched";
    EXPECT_FALSE(field.SignalTextRequest().emit(request, 10));
    EXPECT_EQ(request, "untouched");
    field.SignalTextEntered().emit("text", true); // nothing to call, nothing happens

    Button button;
    const int64_t id = 5;
    button.SignalClick().emit(id);
    button.SignalClickWithSender().emit(id, nullptr);
}

TEST(QGfxWidgetSignals, ConnectedSlotsAnswerTheLastResult)
{
    Editor editor;
    editor.SignalFilterChar().connect([](int32_t c) { return c == 'q' ? QGfxTextSignals::c_rejectChar : 0u; });
    EXPECT_EQ(editor.SignalFilterChar().emit('q'), QGfxTextSignals::c_rejectChar);
    // This second slot answers 'q' + 1, which is 'r', where the slot connected before it answers
    // c_rejectChar.
    editor.SignalFilterChar().connect([](int32_t c) { return static_cast<uint32_t>(c + 1); });
    EXPECT_EQ(editor.SignalFilterChar().emit('q'), uint32_t('r')) << "the last slot's answer";

    Field field;
    std::string entered;
    bool accepted = false;
    field.SignalTextEntered().connect([&](const std::string& t, bool ok) {
        entered = t;
        accepted = ok;
    });
    field.SignalTextEntered().emit("12.5", true);
    EXPECT_EQ(entered, "12.5");
    EXPECT_TRUE(accepted);

    field.SignalTextRequest().connect([](std::string& s, int32_t max) {
        s = std::string("abcdef").substr(0, static_cast<std::size_t>(max));
        return true;
    });
    std::string filled;
    EXPECT_TRUE(field.SignalTextRequest().emit(filled, 3));
    EXPECT_EQ(filled, "abc");

    Button button;
    int64_t seen = 0;
    // Button is not a QGfxButton, so this pointer serves as an identity to compare and must not be
    // dereferenced.
    QGfxButton* sender = reinterpret_cast<QGfxButton*>(&button);
    QGfxButton* seenSender = nullptr;
    button.SignalClick().connect([&](const int64_t& id) { seen = id; });
    button.SignalClickWithSender().connect([&](const int64_t& id, QGfxButton* b) {
        seen += id;
        seenSender = b;
    });
    const int64_t id = int64_t(1) << 40;
    button.SignalClick().emit(id);
    button.SignalClickWithSender().emit(id, sender);
    // The click slot stores id and the sender slot adds it, giving 2 * 2^40 = 2^41; an id cut to
    // 32 bits would arrive as 0.
    EXPECT_EQ(seen, 2 * id);
    EXPECT_EQ(seenSender, sender);
}
