#pragma once
// The host's editor window as the bundle sees it: the window's drawing port
// (a pixel buffer the host shows), the host's event records, and the
// services of the host's event source that a mouse-tracking loop polls. The
// host offers the services by name; every service receives the host context
// first. Without them the bundle counts ticks on its own monotonic clock,
// sees the button up and the mouse at the origin, and invalidates nothing.
#include <cstdint>

extern "C" {

// The window's port. Pixels are 32-bit words, bytes 0, red, green, blue in
// memory (big-endian xRGB), row bytes at least width x 4. The bundle writes
// the rectangles it draws and sets the two pen colours (colour codes: 33
// black, 30 white) before each copy.
typedef struct ZvWindowPort {
    uint8_t* pixels;
    int32_t rowBytes;
    int32_t width;
    int32_t height;
    int32_t foreColor;
    int32_t backColor;
} ZvWindowPort;

// One host event: kind, message (a key's character in the low byte),
// tick count when it happened, the mouse point in the editor's coordinates
// (vertical first), and the modifier keys held.
typedef struct ZvEventRecord {
    uint16_t what;
    uint32_t message;
    uint32_t when;
    int16_t v;
    int16_t h;
    uint16_t modifiers;
} ZvEventRecord;

enum {
    ZV_EVENT_NULL = 0,
    ZV_EVENT_MOUSE_DOWN = 1,
    ZV_EVENT_MOUSE_UP = 2,
    ZV_EVENT_KEY_DOWN = 3,
};

// Modifier bits of ZvEventRecord::modifiers.
enum {
    ZV_MOD_BUTTON_UP = 0x0080,
    ZV_MOD_COMMAND = 0x0100,
    ZV_MOD_SHIFT = 0x0200,
    ZV_MOD_CAPS_LOCK = 0x0400,
    ZV_MOD_OPTION = 0x0800,
    ZV_MOD_CONTROL = 0x1000,
    ZV_MOD_RIGHT_SHIFT = 0x2000,
    ZV_MOD_RIGHT_OPTION = 0x4000,
    ZV_MOD_RIGHT_CONTROL = 0x8000,
};

// The host's tick count, sixtieths of a second.
typedef uint32_t (*ZvEditorTickCountFn)(void* i_host);
// The longest interval between two clicks of a double click, in ticks.
typedef uint32_t (*ZvEditorDoubleClickTimeFn)(void* i_host);
// 1 while the button that started the current click is still down. A host
// that scripts the mouse moves it on by one step on every call.
typedef int32_t (*ZvEditorStillDownFn)(void* i_host);
// The mouse position in the editor's coordinates.
typedef void (*ZvEditorGetMouseFn)(void* i_host, int16_t* o_h, int16_t* o_v);
// The area of the instance's editor (its ZvProcess handle) to draw again.
typedef void (*ZvEditorInvalidateFn)(void* i_host, const void* i_process, int16_t i_top, int16_t i_left,
                                     int16_t i_bottom, int16_t i_right);

}

#define ZV_SERVICE_EDITOR_TICK_COUNT "Editor.TickCount"
#define ZV_SERVICE_EDITOR_DOUBLE_CLICK_TIME "Editor.DoubleClickTime"
#define ZV_SERVICE_EDITOR_STILL_DOWN "Editor.StillDown"
#define ZV_SERVICE_EDITOR_GET_MOUSE "Editor.GetMouse"
#define ZV_SERVICE_EDITOR_INVALIDATE "Editor.Invalidate"
