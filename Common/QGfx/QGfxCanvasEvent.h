#pragma once
// One mouse or key event as it travels through the view framework: built by
// the host adapter, converted and routed by the canvas, read by views.
#include <cstdint>

// The fields keep their order; the 64-bit time sits on its natural 8-byte
// boundary (so references to it are safe), which makes the record 56 bytes.
// Records are copied by value in-process and never stored or exchanged as
// bytes, so only the order matters.
struct QGfxCanvasEvent
{
    // Mouse event kinds read by the routing and the event queue.
    enum : int32_t
    {
        e_mouseDown = 30,
        e_mouseUp = 31,
        e_mouseMove = 32,
        e_clickAtCentre = 494,
    };

    // Key modifier bits as the host adapter sets them.
    enum : uint32_t
    {
        e_shift = 1,
        e_option = 2,
        e_command = 4,
        e_control = 8,
        e_rightShift = 16,
        e_rightControl = 128,
    };

    // Bit of modifiers2 that marks a double click.
    static constexpr uint32_t c_doubleClickBit = 1;
    static constexpr int32_t c_returnChar = 13;
    static constexpr int32_t c_enterChar = 3;

    int32_t type;
    // Device pixels as delivered, canvas units after conversion, the
    // receiving view's own units when handed to a view.
    float x;
    float y;
    // Canvas units; kept when the position is made local to a view.
    float canvasX;
    float canvasY;
    int32_t charCode;
    uint32_t modifiers;
    uint32_t modifiers2;
    // timeMs >> 3, low 32 bits: the coarse unit views compare.
    uint32_t time8;
    // Milliseconds since the event clock's start.
    uint64_t timeMs;
    uint8_t handled;

    // Zero positions and modifiers, handled 1, the clock read now. type and
    // charCode are the builder's to set; they start at 0 here rather than
    // holding whatever the memory held.
    QGfxCanvasEvent();
    QGfxCanvasEvent(int i_x, int i_y);

    bool IsKey(char i_c) const { return charCode == static_cast<int32_t>(static_cast<signed char>(i_c)); }
    bool IsReturnOrEnter() const { return charCode == c_returnChar || charCode == c_enterChar; }
    bool IsDoubleClick() const { return (modifiers2 & c_doubleClickBit) != 0; }

    // The clock the constructors read: milliseconds since the bundle's code
    // was loaded. Tests replace it to make event times deterministic; null
    // restores the real clock.
    using Clock = uint64_t (*)();
    static void SetClock(Clock i_clock);
    static uint64_t NowMilliseconds();
};

static_assert(sizeof(QGfxCanvasEvent) == 56, "the event record with its time on an 8-byte boundary");
