#pragma once
// The desktop services of the host (clipboard, drags, dialogs, alerts,
// cursors), wrapped so callers see plain C++ and a missing service reads as
// "the desktop refused".
#include "HostABI/DesktopServices.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zovud::desktop {

// Clipboard: false when the host has no clipboard or refuses.
bool PutClipboardText(std::string_view i_text);
// At most i_maxBytes of the clipboard's first text item; nothing when there
// is none.
std::optional<std::string> GetClipboardText(uint32_t i_maxBytes);

// A drag pasteboard owned by the host; empty when the host offers no drags.
class DragPasteboard {
public:
    DragPasteboard();
    ~DragPasteboard();
    DragPasteboard(const DragPasteboard&) = delete;
    DragPasteboard& operator=(const DragPasteboard&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    bool PutItem(uint32_t i_item, const char* i_flavor, std::string_view i_bytes);
    // The host's drag result; -2802 when drags are not offered.
    int32_t Track(const ZvDragStart& i_start);

private:
    void* m_handle = nullptr;
};

struct FileDialogItem {
    std::string path;  // open: the file; save: the folder
    std::string name;  // save: the typed file name; open: empty
};
struct FileDialogFilter {
    std::string extension, typeIdentifier;
};
struct FileDialogRequest {
    uint32_t kind = ZV_DIALOG_OPEN;
    bool allowMultiple = false;
    uint32_t options = 0;
    uint32_t fileType = 0, fileCreator = 0;
    std::string title, message, defaultName;
    std::optional<std::vector<FileDialogFilter>> filters;  // none: every file
};
// ZV_DESKTOP_OK with the items, ZV_DESKTOP_CANCELLED, or a negative status
// (-2802 when the host has no dialogs).
int32_t RunFileDialog(const FileDialogRequest& i_request, std::vector<FileDialogItem>& o_items);
// The file a save to i_path (a path a save dialog answered) writes: the
// host's own file for it when the host takes the save's bytes itself,
// otherwise i_path.
std::string SaveDestination(const std::string& i_path);

// The alert's status; o_button is 1 (default) or 2 (cancel) on success.
int32_t RunAlert(int32_t i_type, const std::string& i_text, const std::string& i_explanation,
                 const std::string& i_defaultButton, const std::string& i_cancelButton,
                 int32_t& o_button);

// Cursors; each does nothing when the host does not offer it.
void SetThemeCursor(int32_t i_themeCursor);
void HideCursor();
void ShowCursor();
int32_t WarpCursor(int16_t i_h, int16_t i_v);  // -2802 when not offered
void* CreateImageCursor(const ZvImage& i_image, float i_hotX, float i_hotY);
void ReleaseImageCursor(void* i_cursor);
void SetImageCursor(void* i_cursor);

} // namespace zovud::desktop
