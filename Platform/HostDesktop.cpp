/*
 * Wraps the host's desktop services, looking up the service at every call, so a missing one is
 * dealt with call by call: by false, nullopt, null, an error code, the unchanged path, or doing
 * nothing. Text crosses to the host as pointers into strings that live until the call returns.
 * DragPasteboard holds one host handle from constructor to destructor, and its other methods
 * refuse to work without it. Image cursors are handed out raw, and the caller gives them back
 * through ReleaseImageCursor.
 */
#include "Platform/HostDesktop.h"

#include "Platform/HostServices.h"

#include <algorithm>

namespace zovud::desktop {

namespace {
constexpr int32_t c_noEntry = -2802;  // the host offers no such service
} // namespace

bool PutClipboardText(std::string_view i_text)
{
    auto put = FindHostService<ZvClipboardPutTextFn>(ZV_SERVICE_CLIPBOARD_PUT_TEXT);
    // The host takes a 32-bit length, so longer text is refused rather than cut by the cast below.
    if (!put || i_text.size() > UINT32_MAX)
        return false;
    return put(HostContext(), i_text.data(), uint32_t(i_text.size())) == ZV_DESKTOP_OK;
}

std::optional<std::string> GetClipboardText(uint32_t i_maxBytes)
{
    auto get = FindHostService<ZvClipboardGetTextFn>(ZV_SERVICE_CLIPBOARD_GET_TEXT);
    if (!get)
        return std::nullopt;
    std::string buffer(i_maxBytes, '\0');
    const int32_t length = get(HostContext(), buffer.data(), i_maxBytes);
    if (length < 0)
        return std::nullopt;
    // The reported length may exceed the limit: with i_maxBytes at 100 and 250 reported, the
    // result has 100 bytes. A negative length has already been turned away, so the cast is exact.
    buffer.resize(std::min<uint32_t>(uint32_t(length), i_maxBytes));
    return buffer;
}

DragPasteboard::DragPasteboard()
{
    if (auto create = FindHostService<ZvDragCreateFn>(ZV_SERVICE_DRAG_CREATE))
        m_handle = create(HostContext());
}

DragPasteboard::~DragPasteboard()
{
    if (!m_handle)
        return;
    if (auto release = FindHostService<ZvDragReleaseFn>(ZV_SERVICE_DRAG_RELEASE))
        release(HostContext(), m_handle);
}

bool DragPasteboard::PutItem(uint32_t i_item, const char* i_flavor, std::string_view i_bytes)
{
    auto put = FindHostService<ZvDragPutItemFn>(ZV_SERVICE_DRAG_PUT_ITEM);
    if (!m_handle || !put || i_bytes.size() > UINT32_MAX)
        return false;
    return put(HostContext(), m_handle, i_item, i_flavor, i_bytes.data(), uint32_t(i_bytes.size())) ==
           ZV_DESKTOP_OK;
}

int32_t DragPasteboard::Track(const ZvDragStart& i_start)
{
    auto track = FindHostService<ZvDragTrackFn>(ZV_SERVICE_DRAG_TRACK);
    if (!m_handle || !track)
        return c_noEntry;
    return track(HostContext(), m_handle, &i_start);
}

namespace {
// Goes to the host as a plain function pointer, with the item vector as its context because such a
// callback cannot capture. A null path or name becomes an empty string.
void CollectItem(void* i_context, const char* i_path, const char* i_name)
{
    auto* items = static_cast<std::vector<FileDialogItem>*>(i_context);
    items->push_back({i_path ? i_path : "", i_name ? i_name : ""});
}
} // namespace

int32_t RunFileDialog(const FileDialogRequest& i_request, std::vector<FileDialogItem>& o_items)
{
    auto run = FindHostService<ZvRunFileDialogFn>(ZV_SERVICE_RUN_FILE_DIALOG);
    if (!run)
        return c_noEntry;
    std::vector<ZvFileDialogFilter> filters;
    // The entries only point into the request's own strings, so the request's filter list must
    // stay unchanged until run returns.
    if (i_request.filters)
        for (const auto& filter : *i_request.filters)
            filters.push_back({filter.extension.c_str(), filter.typeIdentifier.c_str()});
    ZvFileDialogRequest request{};
    request.kind = i_request.kind;
    request.allowMultiple = i_request.allowMultiple ? 1 : 0;
    request.options = i_request.options;
    request.fileType = i_request.fileType;
    request.fileCreator = i_request.fileCreator;
    request.title = i_request.title.c_str();
    // An empty message or default name is passed as null, while the title is passed even when
    // empty.
    request.message = i_request.message.empty() ? nullptr : i_request.message.c_str();
    request.defaultName = i_request.defaultName.empty() ? nullptr : i_request.defaultName.c_str();
    // An empty list still filters (nothing matches); no list shows every file.
    static const ZvFileDialogFilter s_none{};
    // An absent list and an empty one both give a filterCount of 0, so only the pointer, null or
    // not, tells the host which it is.
    request.filters = i_request.filters ? (filters.empty() ? &s_none : filters.data()) : nullptr;
    request.filterCount = uint32_t(filters.size());

    // Items collect in a local, so o_items keeps its old content unless the host reports
    // ZV_DESKTOP_OK; on success it is replaced, not appended to.
    std::vector<FileDialogItem> items;
    const int32_t status = run(HostContext(), &request, &CollectItem, &items);
    if (status == ZV_DESKTOP_OK)
        o_items = std::move(items);
    return status;
}

std::string SaveDestination(const std::string& i_path)
{
    auto destination = FindHostService<ZvSaveDestinationFn>(ZV_SERVICE_SAVE_DESTINATION);
    if (!destination)
        return i_path;
    std::string buffer(256, '\0');
    int32_t length = destination(HostContext(), i_path.c_str(), buffer.data(), uint32_t(buffer.size()));
    // A length above the buffer's size is taken as the size needed: an answer of 300 to the first
    // 256 bytes grows the buffer to 300 and asks once more.
    if (length > int32_t(buffer.size())) {
        buffer.assign(size_t(length), '\0');
        length = destination(HostContext(), i_path.c_str(), buffer.data(), uint32_t(buffer.size()));
    }
    // The second answer may differ from the first, so it is checked again; zero, a negative value
    // or a length still too large falls back to the path given.
    if (length <= 0 || length > int32_t(buffer.size()))
        return i_path;
    buffer.resize(size_t(length));
    return buffer;
}

int32_t RunAlert(int32_t i_type, const std::string& i_text, const std::string& i_explanation,
                 const std::string& i_defaultButton, const std::string& i_cancelButton,
                 int32_t& o_button)
{
    auto run = FindHostService<ZvRunAlertFn>(ZV_SERVICE_RUN_ALERT);
    if (!run)
        return c_noEntry;
    // A local, so o_button changes only on ZV_DESKTOP_OK.
    int32_t button = 0;
    const int32_t status = run(HostContext(), i_type, i_text.c_str(), i_explanation.c_str(),
                               i_defaultButton.c_str(), i_cancelButton.c_str(), &button);
    if (status == ZV_DESKTOP_OK)
        o_button = button;
    return status;
}

void SetThemeCursor(int32_t i_themeCursor)
{
    if (auto set = FindHostService<ZvSetThemeCursorFn>(ZV_SERVICE_SET_THEME_CURSOR))
        set(HostContext(), i_themeCursor);
}

void HideCursor()
{
    if (auto hide = FindHostService<ZvCursorVisibilityFn>(ZV_SERVICE_HIDE_CURSOR))
        hide(HostContext());
}

void ShowCursor()
{
    if (auto show = FindHostService<ZvCursorVisibilityFn>(ZV_SERVICE_SHOW_CURSOR))
        show(HostContext());
}

int32_t WarpCursor(int16_t i_h, int16_t i_v)
{
    auto warp = FindHostService<ZvWarpCursorFn>(ZV_SERVICE_WARP_CURSOR);
    return warp ? warp(HostContext(), i_h, i_v) : c_noEntry;
}

void* CreateImageCursor(const ZvImage& i_image, float i_hotX, float i_hotY)
{
    auto create = FindHostService<ZvCreateImageCursorFn>(ZV_SERVICE_CREATE_IMAGE_CURSOR);
    return create ? create(HostContext(), &i_image, i_hotX, i_hotY) : nullptr;
}

void ReleaseImageCursor(void* i_cursor)
{
    // CreateImageCursor gives null without its service, and that result may be passed here as it
    // is.
    if (!i_cursor)
        return;
    if (auto release = FindHostService<ZvImageCursorFn>(ZV_SERVICE_RELEASE_IMAGE_CURSOR))
        release(HostContext(), i_cursor);
}

void SetImageCursor(void* i_cursor)
{
    // Unlike in ReleaseImageCursor, a null cursor still goes to the host.
    if (auto set = FindHostService<ZvImageCursorFn>(ZV_SERVICE_SET_IMAGE_CURSOR))
        set(HostContext(), i_cursor);
}

} // namespace zovud::desktop
