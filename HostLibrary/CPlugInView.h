#pragma once
// The library's view: the editor the host's window talks to and, for the
// classic editors, a tree of views below it. A view keeps its rectangle (in
// the editor window's coordinates), the window's port, its identifiers from
// the layout (view and control), an enabled flag and a flag byte (bit 0: the
// highlight). Children are owned by their parent and deleted with it.
//
// The root answers the host's calls: a click goes to the deepest enabled
// view under the point (its Click), idle and port reach every view, drawing
// reaches every view that meets the area. A clicked view that accepts the key
// focus takes it: keys then go to it, Return, Enter and Tab end its editing
// storing the edit, Escape without; a click elsewhere or the window losing
// its focus ends it storing. Invalidations carry the root's
// host handle, so every view of a tree can ask the host to redraw itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/EditorWindowServices.h"
#include "Platform/GWorld.h"

class CItemParse;

class CPlugInView {
public:
    static constexpr uint8_t c_highlightFlag = 1;

    CPlugInView() = default;
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;
    virtual ~CPlugInView();

    // ---- The host's calls (on the root) ----
    // The window's focus went elsewhere: the key focus ends, storing.
    virtual void LoseFocus();
    // The rectangle the editor wants; the host sizes its window to it.
    virtual zovud::QDRect GetRect() { return m_rect; }
    // A key; *o_handled tells the host whether the editor used it.
    virtual int32_t KeyDown(const ZvEventRecord& i_event, bool* o_handled);
    // A click; returns once the button is released. The tree's own hands the
    // click to the deepest enabled view under the point.
    virtual int32_t MouseDown(const ZvEventRecord& i_event);
    // Idles every view of the tree.
    virtual void Idle(const ZvEventRecord& i_event);
    // Draws the area into the window's port: the view itself, then its
    // children that meet the area.
    virtual void Draw(const zovud::QDRect& i_area);

    // ---- A view of the tree ----
    // A click on this view (point in the event, window coordinates).
    virtual int32_t Click(const ZvEventRecord& i_event);
    // Whether a click on this view's area is this view's (the root and the
    // plain containers pass clicks through).
    virtual bool TakesClicks() const { return false; }
    // Whether a click gives this view the key focus.
    virtual bool AcceptsKeyFocus() { return false; }
    // The key focus ends: with i_store the edit is kept.
    virtual void EndEditing(bool /*i_store*/) {}
    // The view holding the key focus (on the root), or null.
    CPlugInView* GetKeyFocus() const { return m_keyFocus; }
    // Takes the view's items from its parsed layout string; false (with the
    // reason in o_why) when the view cannot be made from them.
    virtual bool InitFromItemParse(const CItemParse& i_parse, std::string& o_why);

    // Asks the host to redraw an area of the window (nothing when the host
    // offers no invalidation service).
    void Invalidate(const zovud::QDRect& i_area);
    // The whole rectangle.
    void InvalidateAll() { Invalidate(m_rect); }

    const zovud::QDRect& GetViewRect() const { return m_rect; }
    void SetViewRect(const zovud::QDRect& i_rect) { m_rect = i_rect; }
    ZvWindowPort* GetPort() const { return m_port; }
    // Sets the port of this view and of every view below it.
    virtual void SetPort(ZvWindowPort* i_port);
    // The handle the host knows the instance by, carried in invalidations.
    void SetHostHandle(const void* i_handle) { m_hostHandle = i_handle; }
    const void* GetHostHandle() const { return m_hostHandle; }

    uint32_t GetViewID() const { return m_viewID; }
    uint32_t GetControlID() const { return m_controlID; }
    void SetIdentifiers(uint32_t i_viewID, uint32_t i_controlID);
    // The host view's hide and show: a hidden view, with everything in it,
    // is parked c_parkOffset pixels to the right, out of every window (no
    // click finds it, nothing of it is drawn), and Show puts it back.
    static constexpr int16_t c_parkOffset = 8192;
    void Hide();
    void Show();
    bool IsHidden() const { return m_hidden; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool i_enabled) { m_enabled = i_enabled; }
    uint8_t GetFlagByte() const { return m_flags; }
    void SetFlagByte(uint8_t i_flags) { m_flags = i_flags; }
    bool IsHighlighted() const { return (m_flags & c_highlightFlag) != 0; }
    void SetHighlighted(bool i_on);

    // ---- The tree ----
    // Takes ownership; a null view is ignored. Answers the view.
    CPlugInView* AddChild(std::unique_ptr<CPlugInView> i_view);
    CPlugInView* GetParent() const { return m_parent; }
    CPlugInView* GetRoot();
    CPlugInView* GetFirstChild() const;
    CPlugInView* GetNextSibling() const;
    size_t GetChildCount() const { return m_children.size(); }
    // The deepest enabled view under the point that takes clicks, or null.
    CPlugInView* FindViewAt(int16_t i_h, int16_t i_v);
    // The first view of the tree (this one included, depth first) bound to
    // the control identifier, or null.
    CPlugInView* FindViewByControlID(uint32_t i_controlID);
    // Calls the function for this view and every view below it, depth first.
    void ForEachView(const std::function<void(CPlugInView&)>& i_function);

    // Makes a view from a layout string ("!Kind[(...)(...)...]"), places it at
    // left/top relative to the parent's rectangle with the given size, lets
    // it read its items and adds it to the parent. Null, with a diagnostic
    // on standard error, when the string is refused, the kind is not
    // registered, the view refuses its items or there is no parent.
    static CPlugInView* NewItemView(CPlugInView* io_parent, const std::string& i_layout, int16_t i_left,
                                    int16_t i_top, int16_t i_width, int16_t i_height, bool i_enabled);

protected:
    void DrawChildren(const zovud::QDRect& i_area);

private:
    zovud::QDRect m_rect;
    ZvWindowPort* m_port = nullptr;
    const void* m_hostHandle = nullptr;
    CPlugInView* m_parent = nullptr;
    std::vector<std::unique_ptr<CPlugInView>> m_children;
    uint32_t m_viewID = 0x4E6F4944u;     // 'NoID'
    uint32_t m_controlID = 0x4E6F4944u;  // 'NoID'
    bool m_enabled = true;
    bool m_hidden = false;
    uint8_t m_flags = 0;
    CPlugInView* m_keyFocus = nullptr;  // a view of this tree, not owned
};
