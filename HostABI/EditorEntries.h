#pragma once
// Bundle entries through which the host opens an instance's editor in its
// window, hands it the window's port, asks it to draw, and passes it mouse,
// key and idle events. Every entry answers 0 or a negative host code; an
// instance without an editor answers -7157.
#include <cstdint>

#include "HostABI/EditorWindowServices.h"
#include "HostABI/ProcessEntries.h"

extern "C" {

// Makes the editor (once) and answers its rectangle: top, left, bottom,
// right in o_rect.
typedef int32_t (*ZvOpenEditorFn)(ZvProcess* i_process, int16_t* o_rect);
// The open editor's rectangle now (after it asked the host to resize its
// window, for instance); -7401 before the editor is open.
typedef int32_t (*ZvGetEditorRectFn)(ZvProcess* i_process, int16_t* o_rect);
// The window's port (null when the window goes away). The port must live
// until it is replaced or the editor is closed.
typedef int32_t (*ZvSetEditorPortFn)(ZvProcess* i_process, ZvWindowPort* i_port);
typedef int32_t (*ZvDrawEditorFn)(ZvProcess* i_process, int16_t i_top, int16_t i_left, int16_t i_bottom,
                                  int16_t i_right);
// A click: the entry returns after the button is released (it polls the
// host's event source meanwhile).
typedef int32_t (*ZvEditorMouseDownFn)(ZvProcess* i_process, const ZvEventRecord* i_event);
// *o_handled: 1 when the editor used the key.
typedef int32_t (*ZvEditorKeyDownFn)(ZvProcess* i_process, const ZvEventRecord* i_event, int32_t* o_handled);
typedef int32_t (*ZvEditorIdleFn)(ZvProcess* i_process, const ZvEventRecord* i_event);
typedef int32_t (*ZvEditorLoseFocusFn)(ZvProcess* i_process);
// The host number of the control under a point (horizontal in the high 16
// bits, vertical in the low 16 bits, both signed).
typedef int32_t (*ZvEditorControlAtPointFn)(ZvProcess* i_process, int32_t i_point, int32_t* o_number);
// Detaches the port and deletes the editor.
typedef int32_t (*ZvCloseEditorFn)(ZvProcess* i_process);

}

#define ZV_ENTRY_OPEN_EDITOR "Editor.Open"
#define ZV_ENTRY_SET_EDITOR_PORT "Editor.SetPort"
#define ZV_ENTRY_GET_EDITOR_RECT "Editor.GetRect"
#define ZV_ENTRY_DRAW_EDITOR "Editor.Draw"
#define ZV_ENTRY_EDITOR_MOUSE_DOWN "Editor.MouseDown"
#define ZV_ENTRY_EDITOR_KEY_DOWN "Editor.KeyDown"
#define ZV_ENTRY_EDITOR_IDLE "Editor.Idle"
#define ZV_ENTRY_EDITOR_LOSE_FOCUS "Editor.LoseFocus"
#define ZV_ENTRY_EDITOR_CONTROL_AT_POINT "Editor.ControlAtPoint"
#define ZV_ENTRY_CLOSE_EDITOR "Editor.Close"
