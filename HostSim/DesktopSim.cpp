/*
 * Stands in for a desktop behind a table of C service functions. Each service call carries a host
 * context, which a process-wide map turns back into the simulator object bound to it; with none
 * bound the call fails or does nothing. A service that finds its object records the request,
 * changes plain state, or takes the next scripted answer, and draws nothing. Dialog and alert
 * answers are queues used oldest first, so a script has to be queued before the call that needs
 * it. The mutex covers the map alone; an object's own fields have no lock.
 */
#include "HostSim/DesktopSim.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace zovud::hostsim {

namespace {

// Guards Bindings. Both are function-local statics, so they are complete before the first
// DesktopSim finishes constructing and are destroyed after a DesktopSim that is itself static,
// whose destructor still needs them.
std::mutex& BindingLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Maps a host context to the object that answers for it. The pointers do not own: DesktopSim's
// destructor takes its entry out. Hold BindingLock around every use.
std::map<void*, DesktopSim*>& Bindings()
{
    static std::map<void*, DesktopSim*> s_bindings;
    return s_bindings;
}

// Lets optional C strings be recorded: null becomes an empty string, so a record does not tell the
// two apart.
std::string Text(const char* i_text) { return i_text ? i_text : ""; }

// Clipboard.
int32_t ClipboardPutText(void* i_host, const char* i_bytes, uint32_t i_length)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    // Null bytes are accepted only with length 0, which puts an empty text on the clipboard. A
    // refused call leaves the old contents in place.
    if (!sim || !sim->clipboardAvailable || (!i_bytes && i_length))
        return ZV_DESKTOP_FAILED;
    sim->clipboard.clear();
    // The length decides how much is copied, so zero bytes inside the text are kept and no
    // terminator is needed.
    sim->clipboard.push_back({ZV_FLAVOR_PLAIN_TEXT, std::string(i_bytes ? i_bytes : "", i_length)});
    return ZV_DESKTOP_OK;
}

// Returns the full length of the text, not the number of bytes copied, so a caller can ask with a
// null buffer, allocate and call again. With "hello" and capacity 3 it copies "hel" and returns 5.
// No terminator is written.
int32_t ClipboardGetText(void* i_host, char* o_buffer, uint32_t i_capacity)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !sim->clipboardAvailable)
        return ZV_DESKTOP_FAILED;
    const auto text = sim->ClipboardText();
    if (!text)
        return ZV_DESKTOP_FAILED;
    if (o_buffer)
        std::memcpy(o_buffer, text->data(), std::min<size_t>(text->size(), i_capacity));
    return int32_t(std::min<size_t>(text->size(), INT32_MAX));
}

// Drags.
void* DragCreate(void* i_host)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    // The object keeps ownership of the pasteboard; the caller holds a handle that stays good
    // until DragRelease or the end of the object.
    return sim ? sim->NewPasteboard() : nullptr;
}

void DragRelease(void* i_host, void* i_pasteboard)
{
    if (DesktopSim* sim = DesktopSim::FromContext(i_host))
        sim->ReleasePasteboard(i_pasteboard);
}

int32_t DragPutItem(void* i_host, void* i_pasteboard, uint32_t i_item, const char* i_flavor,
                    const void* i_bytes, uint32_t i_length)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    // The handle is compared as a map key before anything is read through it, so one that is not
    // in the map ends as a failure.
    DesktopSim::Pasteboard* board = sim ? sim->FindPasteboard(i_pasteboard) : nullptr;
    if (!board || !i_flavor || (!i_bytes && i_length))
        return ZV_DESKTOP_FAILED;
    // Entries are appended without merging. Two flavours of one item become two entries with the
    // same item number, and a flavour put twice is there twice.
    board->items.push_back(
        {i_item, i_flavor, std::string(static_cast<const char*>(i_bytes), i_length)});
    return ZV_DESKTOP_OK;
}

int32_t DragTrack(void* i_host, void* i_pasteboard, const ZvDragStart* i_start)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    DesktopSim::Pasteboard* board = sim ? sim->FindPasteboard(i_pasteboard) : nullptr;
    if (!board || !i_start)
        return ZV_DESKTOP_FAILED;
    // The items are copied before the callback runs, so the record stays whole even if duringDrag
    // releases the pasteboard. Nothing below may use board again for the same reason.
    sim->drags.push_back({board->items, *i_start});
    if (sim->duringDrag)
        sim->duringDrag();
    // Read after the callback, which can therefore still choose the result of this very drag.
    return sim->dragResult;
}

// Dialogs and alerts.
int32_t RunFileDialog(void* i_host, const ZvFileDialogRequest* i_request, ZvFileDialogItemFn i_onItem,
                      void* i_replyContext)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !i_request || !i_onItem)
        return ZV_DESKTOP_FAILED;
    DesktopSim::DialogRecord record;
    record.kind = i_request->kind;
    record.allowMultiple = i_request->allowMultiple != 0;
    record.options = i_request->options;
    record.fileType = i_request->fileType;
    record.fileCreator = i_request->fileCreator;
    record.title = Text(i_request->title);
    record.message = Text(i_request->message);
    record.defaultName = Text(i_request->defaultName);
    // No filter list and a list of zero entries are different requests: the first leaves the
    // optional unset, the second stores an empty vector.
    if (i_request->filters) {
        record.filters.emplace();
        for (uint32_t i = 0; i < i_request->filterCount; ++i)
            record.filters->emplace_back(Text(i_request->filters[i].extension),
                                         Text(i_request->filters[i].typeIdentifier));
    }
    // Recorded before an answer is chosen, so refused, cancelled and failed dialogs show up as
    // well.
    sim->dialogs.push_back(record);
    // This return comes before NextDialogAnswer, so a refusal uses up no scripted answer; it is
    // still there when the caller tries again without filters.
    if (sim->refuseFilters && i_request->filters)
        return ZV_DESKTOP_BAD_FILTER;

    const auto answer = sim->NextDialogAnswer();
    if (!answer || answer->status == ZV_DESKTOP_CANCELLED)
        return ZV_DESKTOP_CANCELLED;
    if (answer->status != ZV_DESKTOP_OK)
        return answer->status;
    // A save reports folder and name apart, split at the last slash: "/a/b.txt" gives "/a" and
    // "b.txt", "/b.txt" gives "/" and "b.txt", and a bare "b.txt" gives "." and "b.txt". Only the
    // first path of the answer counts.
    if (i_request->kind == ZV_DIALOG_SAVE) {
        if (answer->paths.empty())
            return ZV_DESKTOP_CANCELLED;
        const std::string& path = answer->paths.front();
        const size_t slash = path.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Both strings are locals, so the callback has to copy what it wants to keep.
        i_onItem(i_replyContext, folder.c_str(), name.c_str());
        return ZV_DESKTOP_OK;
    }
    // A request for a single file takes the first path; further ones are dropped with the answer.
    // An answer without paths returns OK with no callback, unlike a save, which counts as
    // cancelled.
    const size_t count = i_request->allowMultiple ? answer->paths.size()
                                                  : std::min<size_t>(answer->paths.size(), 1);
    for (size_t i = 0; i < count; ++i)
        i_onItem(i_replyContext, answer->paths[i].c_str(), nullptr);
    return ZV_DESKTOP_OK;
}

int32_t SaveDestination(void* i_host, const char* i_path, char* o_buffer, uint32_t i_capacity)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !i_path)
        return ZV_DESKTOP_FAILED;
    // The match is on the exact string, with no path normalising: "/a/b" and "/a//b" are different
    // keys.
    const auto found = sim->saveDestinations.find(i_path);
    // The length is returned as int32_t, so a longer destination fails instead of being reported
    // with a wrong size.
    if (found == sim->saveDestinations.end() || found->second.size() > INT32_MAX)
        return ZV_DESKTOP_FAILED;
    if (o_buffer)
        std::memcpy(o_buffer, found->second.data(), std::min<size_t>(found->second.size(), i_capacity));
    // The full length, as in ClipboardGetText: the caller compares it with its capacity to see
    // whether the copy was cut short, and adds its own terminator.
    return int32_t(found->second.size());
}

int32_t RunAlert(void* i_host, int32_t i_type, const char* i_text, const char* i_explanation,
                 const char* i_defaultButton, const char* i_cancelButton, int32_t* o_buttonHit)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !o_buttonHit)
        return ZV_DESKTOP_FAILED;
    sim->alerts.push_back({i_type, Text(i_text), Text(i_explanation), Text(i_defaultButton),
                           Text(i_cancelButton)});
    const auto answer = sim->NextAlertAnswer();
    if (!answer) {
        *o_buttonHit = 2;
        return ZV_DESKTOP_OK;
    }
    // With an error status the button is left as the caller had it, since no button was pressed.
    if (answer->first == ZV_DESKTOP_OK)
        *o_buttonHit = answer->second;
    return answer->first;
}

// Cursor.
void SetThemeCursor(void* i_host, int32_t i_themeCursor)
{
    if (DesktopSim* sim = DesktopSim::FromContext(i_host)) {
        sim->cursor.themeCursor = i_themeCursor;
        sim->cursor.themeCursorsShown.push_back(i_themeCursor);
        // A theme cursor replaces the image cursor, so the image is no longer current. It stays
        // alive until ReleaseImageCursor.
        sim->cursor.imageCursor = nullptr;
    }
}

void HideCursor(void* i_host)
{
    if (DesktopSim* sim = DesktopSim::FromContext(i_host))
        ++sim->cursor.hideCount;
}

void ShowCursor(void* i_host)
{
    // Hides nest: two hides need two shows. The count stops at 0, so a surplus show does not
    // cancel out a later hide.
    if (DesktopSim* sim = DesktopSim::FromContext(i_host); sim && sim->cursor.hideCount > 0)
        --sim->cursor.hideCount;
}

int32_t WarpCursor(void* i_host, int16_t i_h, int16_t i_v)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim)
        return ZV_DESKTOP_FAILED;
    ++sim->cursor.warps;
    sim->cursor.warpH = i_h;
    sim->cursor.warpV = i_v;
    return ZV_DESKTOP_OK;
}

// Image cursors are plain tokens: the simulated desktop draws nothing.
struct SimCursor {
    uint32_t width, height;
    float hotX, hotY;
};

void* CreateImageCursor(void* i_host, const ZvImage* i_image, float i_hotX, float i_hotY)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !i_image)
        return nullptr;
    // Counted up here and down in ReleaseImageCursor, so the count is back at 0 once each cursor
    // created has been released.
    ++sim->cursor.imageCursorsAlive;
    return new SimCursor{i_image->width, i_image->height, i_hotX, i_hotY};
}

void ReleaseImageCursor(void* i_host, void* i_cursor)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !i_cursor)
        return;
    --sim->cursor.imageCursorsAlive;
    // Forget the current cursor before it is deleted, or the state would keep a dangling pointer.
    if (sim->cursor.imageCursor == i_cursor)
        sim->cursor.imageCursor = nullptr;
    delete static_cast<SimCursor*>(i_cursor);
}

void SetImageCursor(void* i_host, void* i_cursor)
{
    if (DesktopSim* sim = DesktopSim::FromContext(i_host))
        sim->cursor.imageCursor = i_cursor;
}

// Launches.
int32_t RevealFile(void* i_host, const char* i_path)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !i_path)
        return ZV_DESKTOP_FAILED;
    sim->reveals.push_back(i_path);
    return ZV_DESKTOP_OK;
}

int32_t OpenURL(void* i_host, const char* i_url)
{
    DesktopSim* sim = DesktopSim::FromContext(i_host);
    if (!sim || !i_url)
        return ZV_DESKTOP_FAILED;
    sim->openedURLs.push_back(i_url);
    return ZV_DESKTOP_OK;
}

struct Service {
    const char* name;
    void* function;
};

// Turns a service function into the untyped pointer the table holds. Naming Fn explicitly at each
// entry makes the compiler reject a function that does not fit its service type; once it is a
// void* nothing checks that, and the caller has to cast back to the same type.
template <typename Fn>
void* Raw(Fn i_function)
{
    return reinterpret_cast<void*>(i_function);
}

// A new service needs its entry here, or Lookup answers null for it.
const Service c_services[] = {
    {ZV_SERVICE_CLIPBOARD_PUT_TEXT, Raw<ZvClipboardPutTextFn>(&ClipboardPutText)},
    {ZV_SERVICE_CLIPBOARD_GET_TEXT, Raw<ZvClipboardGetTextFn>(&ClipboardGetText)},
    {ZV_SERVICE_DRAG_CREATE, Raw<ZvDragCreateFn>(&DragCreate)},
    {ZV_SERVICE_DRAG_RELEASE, Raw<ZvDragReleaseFn>(&DragRelease)},
    {ZV_SERVICE_DRAG_PUT_ITEM, Raw<ZvDragPutItemFn>(&DragPutItem)},
    {ZV_SERVICE_DRAG_TRACK, Raw<ZvDragTrackFn>(&DragTrack)},
    {ZV_SERVICE_RUN_FILE_DIALOG, Raw<ZvRunFileDialogFn>(&RunFileDialog)},
    {ZV_SERVICE_SAVE_DESTINATION, Raw<ZvSaveDestinationFn>(&SaveDestination)},
    {ZV_SERVICE_RUN_ALERT, Raw<ZvRunAlertFn>(&RunAlert)},
    {ZV_SERVICE_SET_THEME_CURSOR, Raw<ZvSetThemeCursorFn>(&SetThemeCursor)},
    {ZV_SERVICE_HIDE_CURSOR, Raw<ZvCursorVisibilityFn>(&HideCursor)},
    {ZV_SERVICE_SHOW_CURSOR, Raw<ZvCursorVisibilityFn>(&ShowCursor)},
    {ZV_SERVICE_WARP_CURSOR, Raw<ZvWarpCursorFn>(&WarpCursor)},
    {ZV_SERVICE_CREATE_IMAGE_CURSOR, Raw<ZvCreateImageCursorFn>(&CreateImageCursor)},
    {ZV_SERVICE_RELEASE_IMAGE_CURSOR, Raw<ZvImageCursorFn>(&ReleaseImageCursor)},
    {ZV_SERVICE_SET_IMAGE_CURSOR, Raw<ZvImageCursorFn>(&SetImageCursor)},
    {ZV_SERVICE_REVEAL_FILE, Raw<ZvRevealFileFn>(&RevealFile)},
    {ZV_SERVICE_OPEN_URL, Raw<ZvOpenURLFn>(&OpenURL)},
};

} // namespace

// Binds the object to its own address, so it can be called before a host binds a context.
DesktopSim::DesktopSim() { BindContext(this); }

DesktopSim::~DesktopSim()
{
    {
        std::lock_guard<std::mutex> guard(BindingLock());
        auto found = Bindings().find(m_context);
        // Another object may have bound the same context since; its entry must survive this
        // destructor.
        if (found != Bindings().end() && found->second == this)
            Bindings().erase(found);
    }
    for (auto& entry : m_pasteboards)
        entry.second.reset();
}

// An object has one context at a time: the old entry goes before the new one is made, and calls
// with the old context no longer arrive here. If two objects bind the same context, the later one
// gets the calls.
void DesktopSim::BindContext(void* i_hostContext)
{
    std::lock_guard<std::mutex> guard(BindingLock());
    auto found = Bindings().find(m_context);
    if (found != Bindings().end() && found->second == this)
        Bindings().erase(found);
    m_context = i_hostContext;
    Bindings()[i_hostContext] = this;
}

DesktopSim* DesktopSim::FromContext(void* i_hostContext)
{
    std::lock_guard<std::mutex> guard(BindingLock());
    auto found = Bindings().find(i_hostContext);
    return found == Bindings().end() ? nullptr : found->second;
}

// The function returned is the same for every object. Which object it acts on is settled at call
// time by the context passed to it.
void* DesktopSim::Lookup(const char* i_name) const
{
    if (!i_name)
        return nullptr;
    for (const Service& service : c_services)
        if (std::strcmp(service.name, i_name) == 0)
            return service.function;
    return nullptr;
}

void DesktopSim::SetClipboardText(const std::string& i_text)
{
    clipboard.clear();
    clipboard.push_back({ZV_FLAVOR_PLAIN_TEXT, i_text});
}

// Looks at the first item only: plain text behind an item of another flavour is not found. An
// empty text is a value, distinct from nullopt.
std::optional<std::string> DesktopSim::ClipboardText() const
{
    if (clipboard.empty() || clipboard.front().flavor != ZV_FLAVOR_PLAIN_TEXT)
        return std::nullopt;
    return clipboard.front().bytes;
}

DesktopSim::Pasteboard* DesktopSim::NewPasteboard()
{
    auto board = std::make_unique<Pasteboard>();
    Pasteboard* handle = board.get();
    // The board's address is its handle. The unique_ptr keeps the board in place while the map
    // grows, and the address is taken before the move empties the local pointer.
    m_pasteboards.emplace(handle, std::move(board));
    return handle;
}

// Erasing the entry also destroys the board. False means the handle was not in the map, as after a
// second release.
bool DesktopSim::ReleasePasteboard(void* i_handle) { return m_pasteboards.erase(i_handle) == 1; }

DesktopSim::Pasteboard* DesktopSim::FindPasteboard(void* i_handle)
{
    auto found = m_pasteboards.find(i_handle);
    return found == m_pasteboards.end() ? nullptr : found->second.get();
}

void DesktopSim::ScriptDialog(std::vector<std::string> i_paths)
{
    m_dialogAnswers.push_back({ZV_DESKTOP_OK, std::move(i_paths)});
}

void DesktopSim::ScriptDialogCancel() { m_dialogAnswers.push_back({ZV_DESKTOP_CANCELLED, {}}); }

void DesktopSim::ScriptDialogError(int32_t i_status) { m_dialogAnswers.push_back({i_status, {}}); }

void DesktopSim::ScriptAlert(int32_t i_button) { m_alertAnswers.emplace_back(ZV_DESKTOP_OK, i_button); }

void DesktopSim::ScriptAlertError(int32_t i_status) { m_alertAnswers.emplace_back(i_status, 0); }

// Removes the oldest answer and returns a copy, so each one serves a single dialog. Nullopt means
// the script has run out, which RunFileDialog treats as a cancel.
std::optional<DesktopSim::DialogAnswer> DesktopSim::NextDialogAnswer()
{
    if (m_dialogAnswers.empty())
        return std::nullopt;
    DialogAnswer answer = m_dialogAnswers.front();
    m_dialogAnswers.erase(m_dialogAnswers.begin());
    return answer;
}

std::optional<std::pair<int32_t, int32_t>> DesktopSim::NextAlertAnswer()
{
    if (m_alertAnswers.empty())
        return std::nullopt;
    const auto answer = m_alertAnswers.front();
    m_alertAnswers.erase(m_alertAnswers.begin());
    return answer;
}

bool DesktopSim::Script(const std::string& i_option, std::string* o_error)
{
    // Returns false so that each error path can return it directly. The caller may pass no message
    // string; on success the string is not touched.
    auto fail = [&](const std::string& i_message) {
        if (o_error)
            *o_error = i_message;
        return false;
    };
    // Split at the first '=', so a path may contain more of them: "dialog=/a=b" gives the key
    // "dialog" and the value "/a=b".
    const size_t equals = i_option.find('=');
    if (equals == std::string::npos)
        return fail("desktop script '" + i_option + "' has no '='");
    const std::string key = i_option.substr(0, equals);
    const std::string value = i_option.substr(equals + 1);
    if (key == "dialog") {
        // The word wins over a path: a file of that name has to be given as "./cancel".
        if (value == "cancel")
            ScriptDialogCancel();
        else if (!value.empty())
            ScriptDialog({value});
        else
            return fail("desktop script 'dialog=' needs a path or 'cancel'");
        return true;
    }
    if (key == "dialog+") {
        // Extends the last queued answer, so it has to follow a path answer that is still waiting:
        // "dialog=/a" then "dialog+=/b" makes one answer with two paths. After a cancel it is
        // refused.
        if (m_dialogAnswers.empty() || m_dialogAnswers.back().status != ZV_DESKTOP_OK || value.empty())
            return fail("desktop script 'dialog+=' needs a path and an earlier 'dialog=PATH'");
        m_dialogAnswers.back().paths.push_back(value);
        return true;
    }
    if (key == "alert") {
        if (value == "ok" || value == "yes" || value == "1")
            ScriptAlert(1);
        else if (value == "cancel" || value == "no" || value == "2")
            ScriptAlert(2);
        else
            return fail("desktop script 'alert=" + value + "': use ok, yes, cancel or no");
        return true;
    }
    return fail("unknown desktop script '" + key + "' (dialog, dialog+, alert)");
}

} // namespace zovud::hostsim
