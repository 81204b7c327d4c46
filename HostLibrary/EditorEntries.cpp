// Host entries on an instance's editor. Each runs inside the group's call
// section when the host asked for one; an instance without an editor part
// answers -7157, an editor entry before the editor is open -7401.
#include "HostABI/EditorEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CHostCriticalSection.h"
#include "HostLibrary/CPlugInView.h"
#include "HostLibrary/CProcessEditor.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

namespace {

using namespace zovud;

// Looks the group up anew on each call instead of keeping a pointer, so an entry called while
// there is no group ends with kNoGroup.
CProcessGroup& GroupNow()
{
    CProcessGroup* group = GroupOfHandle(reinterpret_cast<ZvGroup*>(GetPlugInGroup()));
    if (!group)
        throw CDAEError(HostErr::kNoGroup);
    return *group;
}

// The common frame of the editor entries: find the group, enter its call section, check the
// process, then run the body on its editor part. The steps throw on failure, and GuardEntry
// encloses them all, so a body starts with a valid editor and may throw as well.
template <typename Body>
int32_t EditorCall(ZvProcess* i_process, Body&& i_body)
{
    return GuardEntry([&]() -> int32_t {
        CProcessGroup& group = GroupNow();
        // Entered before the process is checked, so the ownership check and the body run in the
        // same section. The scope ends after the body has returned or thrown.
        CHostCriticalSectionScope scope(group.GetCallSection());
        auto* process = reinterpret_cast<CEffectProcess*>(i_process);
        // The handle is just a pointer from the host, so it is looked up in the group before
        // anything is read through it. The dynamic_cast below reads the object itself and would be
        // undefined on a stale pointer.
        if (!process || !group.OwnsProcess(process))
            throw CDAEError(HostErr::kBadParam);
        auto* editor = dynamic_cast<CProcessEditor*>(process);
        if (!editor)
            throw CDAEError(HostErr::kUnsupported);
        return i_body(*editor);
    });
}

// The open editor view of an entry that needs one.
CPlugInView& ViewOf(CProcessEditor& i_editor)
{
    CPlugInView* view = i_editor.GetEditorView();
    if (!view)
        throw CDAEError(HostErr::kBadParam);
    return *view;
}

// Turns a null event into an exception, so the mouse, key and idle entries can pass the event on
// as a reference.
const ZvEventRecord& EventOf(const ZvEventRecord* i_event)
{
    if (!i_event)
        throw CDAEError(HostErr::kBadParam);
    return *i_event;
}

int32_t OpenEditor(ZvProcess* i_process, int16_t* o_rect)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        // Checked before the view is opened, so a call with no place for the rectangle does not
        // leave an editor open behind it.
        if (!o_rect)
            return HostErr::kBadParam;
        CPlugInView* view = editor.OpenEditorView(i_process);
        if (!view)
            return HostErr::kUnsupported;
        const QDRect rect = view->GetRect();
        // The host's array needs room for four values in the order top, left, bottom, right. A
        // view 300 wide and 200 high at the origin gives 0, 0, 200, 300.
        o_rect[0] = rect.top;
        o_rect[1] = rect.left;
        o_rect[2] = rect.bottom;
        o_rect[3] = rect.right;
        return 0;
    });
}

int32_t GetEditorRect(ZvProcess* i_process, int16_t* o_rect)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        if (!o_rect)
            return HostErr::kBadParam;
        // Unlike OpenEditor this does not create a view: with none open, ViewOf throws and the
        // array stays as it was.
        const QDRect rect = ViewOf(editor).GetRect();
        o_rect[0] = rect.top;
        o_rect[1] = rect.left;
        o_rect[2] = rect.bottom;
        o_rect[3] = rect.right;
        return 0;
    });
}

int32_t SetEditorPort(ZvProcess* i_process, ZvWindowPort* i_port)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        // Called for its check alone: it throws when no view is open, so the port is not set in
        // that case.
        ViewOf(editor);
        editor.SetViewPort(i_port);
        return 0;
    });
}

int32_t DrawEditor(ZvProcess* i_process, int16_t i_top, int16_t i_left, int16_t i_bottom, int16_t i_right)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        // The four coordinates arrive in the same order as the rectangle entries give them, so a
        // host can pass that rectangle back to redraw the whole view.
        QDRect area;
        area.top = i_top;
        area.left = i_left;
        area.bottom = i_bottom;
        area.right = i_right;
        ViewOf(editor).Draw(area);
        return 0;
    });
}

// The view handles one host event; a close meanwhile waits for its end.
struct SViewEventScope {
    explicit SViewEventScope(CProcessEditor& io_editor) : editor(io_editor) { editor.BeginViewEvent(); }
    // Being a destructor, this also runs when the handler throws, so a begun event does not stay
    // open.
    ~SViewEventScope() { editor.EndViewEvent(); }
    // Copying is ruled out because a second object would end the same event twice.
    SViewEventScope(const SViewEventScope&) = delete;
    SViewEventScope& operator=(const SViewEventScope&) = delete;
    CProcessEditor& editor;
};

int32_t EditorMouseDown(ZvProcess* i_process, const ZvEventRecord* i_event)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        CPlugInView& view = ViewOf(editor);
        // Begun after the view is known to exist and before the event is checked. A null event
        // therefore throws inside the scope, and the destructor still balances the begin.
        const SViewEventScope scope(editor);
        return view.MouseDown(EventOf(i_event));
    });
}

int32_t EditorKeyDown(ZvProcess* i_process, const ZvEventRecord* i_event, int32_t* o_handled)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        if (!o_handled)
            return HostErr::kBadParam;
        // Starts as false, so a view that does not set it reports the key as unhandled. The flag
        // is written out whatever the status is, but an exception from the view or the checks
        // leaves the host's value alone.
        bool handled = false;
        const int32_t status = ViewOf(editor).KeyDown(EventOf(i_event), &handled);
        *o_handled = handled ? 1 : 0;
        return status;
    });
}

int32_t EditorIdle(ZvProcess* i_process, const ZvEventRecord* i_event)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        ViewOf(editor).Idle(EventOf(i_event));
        return 0;
    });
}

int32_t EditorLoseFocus(ZvProcess* i_process)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        ViewOf(editor).LoseFocus();
        return 0;
    });
}

int32_t EditorControlAtPoint(ZvProcess* i_process, int32_t i_point, int32_t* o_number)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        if (!o_number)
            return HostErr::kBadParam;
        // Asks the editor rather than the view, so this entry does not itself require an open
        // view. The point is handed over in its packed 32-bit form.
        return editor.GetControlAtPoint(i_point, o_number);
    });
}

int32_t CloseEditor(ZvProcess* i_process)
{
    return EditorCall(i_process, [&](CProcessEditor& editor) {
        // No ViewOf check comes first, so closing without an open view is not refused by this
        // entry.
        editor.CloseEditorView();
        return 0;
    });
}

} // namespace

namespace zovud {

BundleEntryTable EditorEntryTable()
{
    // The array is static because the table returned below points to it, and its length is
    // computed from it, so adding a line is enough to register another entry.
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_OPEN_EDITOR, reinterpret_cast<void*>(&OpenEditor)},
        {ZV_ENTRY_SET_EDITOR_PORT, reinterpret_cast<void*>(&SetEditorPort)},
        {ZV_ENTRY_GET_EDITOR_RECT, reinterpret_cast<void*>(&GetEditorRect)},
        {ZV_ENTRY_DRAW_EDITOR, reinterpret_cast<void*>(&DrawEditor)},
        {ZV_ENTRY_EDITOR_MOUSE_DOWN, reinterpret_cast<void*>(&EditorMouseDown)},
        {ZV_ENTRY_EDITOR_KEY_DOWN, reinterpret_cast<void*>(&EditorKeyDown)},
        {ZV_ENTRY_EDITOR_IDLE, reinterpret_cast<void*>(&EditorIdle)},
        {ZV_ENTRY_EDITOR_LOSE_FOCUS, reinterpret_cast<void*>(&EditorLoseFocus)},
        {ZV_ENTRY_EDITOR_CONTROL_AT_POINT, reinterpret_cast<void*>(&EditorControlAtPoint)},
        {ZV_ENTRY_CLOSE_EDITOR, reinterpret_cast<void*>(&CloseEditor)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
