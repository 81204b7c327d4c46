#pragma once
// The desktop belongs to the host: clipboard, file drags, file dialogs,
// alerts, the pointer's cursor and the editor window's pointer warping. The
// bundle finds each of these services by name through ZvHostInterface::lookup;
// every service receives the host context first. A host that does not offer a
// service answers null and the bundle does nothing (or reports failure).
//
// This header also describes the pixel image handed across the boundary and
// the exported cursor functions the bundle offers a host (found with dlsym).
#include <cstdint>

extern "C" {

// Service names.
#define ZV_SERVICE_CLIPBOARD_PUT_TEXT "Desktop.ClipboardPutText"
#define ZV_SERVICE_CLIPBOARD_GET_TEXT "Desktop.ClipboardGetText"
#define ZV_SERVICE_DRAG_CREATE "Desktop.DragCreate"
#define ZV_SERVICE_DRAG_RELEASE "Desktop.DragRelease"
#define ZV_SERVICE_DRAG_PUT_ITEM "Desktop.DragPutItem"
#define ZV_SERVICE_DRAG_TRACK "Desktop.DragTrack"
#define ZV_SERVICE_RUN_FILE_DIALOG "Desktop.RunFileDialog"
#define ZV_SERVICE_SAVE_DESTINATION "Desktop.SaveDestination"
#define ZV_SERVICE_RUN_ALERT "Desktop.RunAlert"
#define ZV_SERVICE_SET_THEME_CURSOR "Desktop.SetThemeCursor"
#define ZV_SERVICE_HIDE_CURSOR "Desktop.HideCursor"
#define ZV_SERVICE_SHOW_CURSOR "Desktop.ShowCursor"
#define ZV_SERVICE_WARP_CURSOR "Desktop.WarpCursor"
#define ZV_SERVICE_CREATE_IMAGE_CURSOR "Desktop.CreateImageCursor"
#define ZV_SERVICE_RELEASE_IMAGE_CURSOR "Desktop.ReleaseImageCursor"
#define ZV_SERVICE_SET_IMAGE_CURSOR "Desktop.SetImageCursor"
#define ZV_SERVICE_REVEAL_FILE "Desktop.RevealFile"
#define ZV_SERVICE_OPEN_URL "Desktop.OpenURL"

// Flavours of clipboard and drag items.
#define ZV_FLAVOR_PLAIN_TEXT "public.utf8-plain-text"
#define ZV_FLAVOR_FILE_URL "public.file-url"

// Status answers shared by the services.
enum {
    ZV_DESKTOP_OK = 0,
    ZV_DESKTOP_CANCELLED = 1,     // dialogs: the user cancelled, no items
    ZV_DESKTOP_FAILED = -1,       // the service could not do it (no clipboard, ...)
    ZV_DESKTOP_BAD_FILTER = -2,   // file dialogs: the type filter was refused
    ZV_DESKTOP_DRAG_NOT_DROPPED = -128  // drags: released without a drop
};

// Clipboard. Put replaces the clipboard's contents with one text item (bytes,
// no terminator). Get copies at most capacity bytes of the first item's first
// plain-text flavour and answers the item's full length, or a negative status
// when there is no such item.
typedef int32_t (*ZvClipboardPutTextFn)(void* i_host, const char* i_bytes, uint32_t i_length);
typedef int32_t (*ZvClipboardGetTextFn)(void* i_host, char* o_buffer, uint32_t i_capacity);

// File drags out of the editor. A pasteboard is the host's handle; items are
// numbered from 1.
struct ZvDragStart {
    int32_t x, y;           // mouse position in the editor window
    uint32_t modifiers;     // 512 shift, 2048 option, 4096 control
    int32_t left, top, right, bottom;  // the dragged region
};
typedef void* (*ZvDragCreateFn)(void* i_host);
typedef void (*ZvDragReleaseFn)(void* i_host, void* i_pasteboard);
typedef int32_t (*ZvDragPutItemFn)(void* i_host, void* i_pasteboard, uint32_t i_item,
                                   const char* i_flavor, const void* i_bytes, uint32_t i_length);
typedef int32_t (*ZvDragTrackFn)(void* i_host, void* i_pasteboard, const ZvDragStart* i_start);

// Modal file dialogs.
enum {
    ZV_DIALOG_CHOOSE_FILE = 0,
    ZV_DIALOG_OPEN = 1,
    ZV_DIALOG_SAVE = 2
};
enum { ZV_DIALOG_OPTION_DEFAULT_NAME = 131072 };
struct ZvFileDialogFilter {
    const char* extension;        // file-name extension without the dot
    const char* typeIdentifier;   // the type it conforms to
};
struct ZvFileDialogRequest {
    uint32_t kind;                // ZV_DIALOG_*
    uint32_t allowMultiple;       // open dialogs: the user may pick several
    uint32_t options;             // ZV_DIALOG_OPTION_* bits
    uint32_t fileType, fileCreator;  // save dialogs; '****' for any
    const char* title;            // never null
    const char* message;          // null: none
    const char* defaultName;      // save dialogs; null: none
    const ZvFileDialogFilter* filters;  // null: every file is shown
    uint32_t filterCount;
};
// Called once per chosen item: open dialogs give the file's path and a null
// name; the save dialog gives the chosen folder and the typed file name.
typedef void (*ZvFileDialogItemFn)(void* i_replyContext, const char* i_path, const char* i_name);
// Answers ZV_DESKTOP_OK after delivering the items, ZV_DESKTOP_CANCELLED, or an
// error status.
typedef int32_t (*ZvRunFileDialogFn)(void* i_host, const ZvFileDialogRequest* i_request,
                                     ZvFileDialogItemFn i_onItem, void* i_replyContext);
// Where the bytes of a save to a path the save dialog answered go. A host
// that puts a save in place itself (beside its other outputs, all at once)
// names the user's file in the dialog and takes the bytes in a file of its
// own, so that the user's file is never opened for writing. Copies at most
// capacity bytes of that file's path and answers its full length, or
// ZV_DESKTOP_FAILED when a save to i_path is written at i_path itself.
typedef int32_t (*ZvSaveDestinationFn)(void* i_host, const char* i_path, char* o_buffer, uint32_t i_capacity);

// Standard alert: button 1 is the default button, 2 the cancel button.
enum { ZV_ALERT_CAUTION = 2 };
typedef int32_t (*ZvRunAlertFn)(void* i_host, int32_t i_alertType, const char* i_text,
                                const char* i_explanation, const char* i_defaultButton,
                                const char* i_cancelButton, int32_t* o_buttonHit);

// Pixel images: premultiplied 32-bit ARGB, one word per pixel, rows of
// stride bytes.
struct ZvImage {
    uint32_t width, height, stride;
    const uint32_t* pixels;
};

// Cursors. Theme cursor numbers are the desktop's standard shapes (0 arrow).
// Warping takes a point of the editor window; the host maps it to the screen.
typedef void (*ZvSetThemeCursorFn)(void* i_host, int32_t i_themeCursor);
typedef void (*ZvCursorVisibilityFn)(void* i_host);
typedef int32_t (*ZvWarpCursorFn)(void* i_host, int16_t i_h, int16_t i_v);
typedef void* (*ZvCreateImageCursorFn)(void* i_host, const ZvImage* i_image, float i_hotX,
                                       float i_hotY);
typedef void (*ZvImageCursorFn)(void* i_host, void* i_cursor);  // release, set

// Finder reveals and web pages, when the host owns the desktop; without these
// the bundle uses the desktop opener itself (only when the user allows it).
typedef int32_t (*ZvRevealFileFn)(void* i_host, const char* i_path);
typedef int32_t (*ZvOpenURLFn)(void* i_host, const char* i_url);

// The cursor functions the bundle exports. An image the bundle makes is one
// malloc'd block (the header followed by its pixels): the owner frees it with
// free(). A cursor is the bundle's own object.
typedef struct ZvCursor ZvCursor;
typedef ZvImage* (*ZvCreateNSImageFromCGImageFn)(const ZvImage* i_image);
typedef ZvCursor* (*ZvCreateCocoaCursorFn)(const ZvImage* i_image, float i_hotX, float i_hotY);
typedef void (*ZvCocoaCursorFn)(ZvCursor* i_cursor);  // ReleaseCocoaCursor, SetCocoaCursor
typedef void (*ZvCocoaCursorVisibilityFn)();          // HideCocoaCursor, ShowCocoaCursor

}
