#pragma once
// The simulated desktop of the host: clipboard and drag pasteboards held in
// memory, file dialogs and alerts answered from a script (a save the host
// takes itself written where the host says), the cursor's state, Finder
// reveals and opened web pages recorded.
//
// Lookup answers the desktop services by name (HostABI/DesktopServices.h).
// The services are called with the host's context, so a host binds its
// context to this object (BindContext) and chains Lookup into its own service
// table. An unbound object answers to its own address as context.
#include "HostABI/DesktopServices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zovud::hostsim {

class DesktopSim {
public:
    DesktopSim();
    ~DesktopSim();
    DesktopSim(const DesktopSim&) = delete;
    DesktopSim& operator=(const DesktopSim&) = delete;

    // Services called with i_hostContext reach this object from now on.
    void BindContext(void* i_hostContext);
    // The service of that name, or null.
    void* Lookup(const char* i_name) const;

    // Clipboard: items in order, each one flavour and its bytes.
    struct ClipboardItem {
        std::string flavor;
        std::string bytes;
    };
    std::vector<ClipboardItem> clipboard;
    bool clipboardAvailable = true;  // false: the clipboard does not open
    void SetClipboardText(const std::string& i_text);
    std::optional<std::string> ClipboardText() const;

    // Drags: every tracked drag with its items, in order.
    struct DragItem {
        uint32_t item;
        std::string flavor;
        std::string bytes;
    };
    struct Drag {
        std::vector<DragItem> items;
        ZvDragStart start;
    };
    std::vector<Drag> drags;
    int32_t dragResult = ZV_DESKTOP_OK;  // what the next drags answer
    // Runs inside each tracked drag, while the user would still hold the
    // mouse: what the host does meanwhile (close the editor, say).
    std::function<void()> duringDrag;
    size_t OpenPasteboards() const { return m_pasteboards.size(); }

    // File dialogs: scripted answers, used in order; with none left the user
    // cancels.
    struct DialogAnswer {
        int32_t status = ZV_DESKTOP_OK;   // ZV_DESKTOP_CANCELLED or an error
        std::vector<std::string> paths;   // a save answer's one path is split
                                          // into folder and file name
    };
    void ScriptDialog(std::vector<std::string> i_paths);
    void ScriptDialogCancel();
    void ScriptDialogError(int32_t i_status);
    bool refuseFilters = false;  // type filters are answered with BAD_FILTER
    struct DialogRecord {
        uint32_t kind = 0;
        bool allowMultiple = false;
        uint32_t options = 0;
        uint32_t fileType = 0, fileCreator = 0;
        std::string title, message, defaultName;
        std::optional<std::vector<std::pair<std::string, std::string>>> filters;
    };
    std::vector<DialogRecord> dialogs;
    // Saves the host takes itself: a save to a path a dialog answered (the
    // key, as the dialog gave it) goes to the host's own file (the value),
    // while the dialog and the tool name the user's file.
    std::map<std::string, std::string> saveDestinations;

    // Alerts: scripted buttons (1 default, 2 cancel) or an error status; with
    // none left the cancel button is pressed.
    void ScriptAlert(int32_t i_button);
    void ScriptAlertError(int32_t i_status);
    struct AlertRecord {
        int32_t type = 0;
        std::string text, explanation, defaultButton, cancelButton;
    };
    std::vector<AlertRecord> alerts;

    // Cursor state.
    struct CursorState {
        int32_t themeCursor = 0;
        std::vector<int32_t> themeCursorsShown;
        int32_t hideCount = 0;  // the desktop's nesting hide count
        bool Visible() const { return hideCount == 0; }
        int32_t warps = 0;
        int16_t warpH = 0, warpV = 0;
        void* imageCursor = nullptr;  // the image cursor last set
        int32_t imageCursorsAlive = 0;
    };
    CursorState cursor;

    // Recorded desktop launches.
    std::vector<std::string> reveals;
    std::vector<std::string> openedURLs;

    // Scripts from command-line options:
    //   dialog=PATH         an answer choosing PATH (save dialogs: folder/name)
    //   dialog+=PATH        one more path for the last answer
    //   dialog=cancel       the user cancels
    //   alert=ok|yes|1      the default button; alert=cancel|no|2 the other
    // False with a message for anything else.
    bool Script(const std::string& i_option, std::string* o_error);

    // Used by the service functions.
    static DesktopSim* FromContext(void* i_hostContext);
    struct Pasteboard {
        std::vector<DragItem> items;
    };
    Pasteboard* NewPasteboard();
    bool ReleasePasteboard(void* i_handle);
    Pasteboard* FindPasteboard(void* i_handle);
    std::optional<DialogAnswer> NextDialogAnswer();
    std::optional<std::pair<int32_t, int32_t>> NextAlertAnswer();  // status, button

private:
    void* m_context = nullptr;
    std::map<void*, std::unique_ptr<Pasteboard>> m_pasteboards;
    std::vector<DialogAnswer> m_dialogAnswers;
    std::vector<std::pair<int32_t, int32_t>> m_alertAnswers;
};

} // namespace zovud::hostsim
