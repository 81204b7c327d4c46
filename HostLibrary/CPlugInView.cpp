/*
 * Builds a tree of views from layout strings and passes the host's events through it. NewItemView
 * creates a view, places it relative to its parent and hands it to AddChild, which sets the parent
 * link that GetRoot follows. Drawing walks children in the order they were added and FindViewAt
 * walks them in reverse, so a click goes to the view drawn on top. The view that receives
 * MouseDown holds m_keyFocus, so KeyDown and LoseFocus must be called on that same view.
 */
#include "HostLibrary/CPlugInView.h"

#include <algorithm>
#include <cstdio>

#include "HostABI/PrintableText.h"
#include "HostLibrary/CItemParse.h"
#include "HostLibrary/CViewRegistry.h"
#include "Platform/HostServices.h"

namespace {

// Left and top belong to the rectangle, right and bottom don't: 10..20 holds 10 but not 20, so
// views side by side don't share a point.
bool Contains(const zovud::QDRect& i_rect, int16_t i_h, int16_t i_v)
{
    return i_h >= i_rect.left && i_h < i_rect.right && i_v >= i_rect.top && i_v < i_rect.bottom;
}

bool Meets(const zovud::QDRect& i_a, const zovud::QDRect& i_b)
{
    return i_a.left < i_b.right && i_b.left < i_a.right && i_a.top < i_b.bottom && i_b.top < i_a.bottom;
}

constexpr char c_enterKey = 3;
constexpr char c_tabKey = 9;
constexpr char c_returnKey = 13;
constexpr char c_escapeKey = 27;

void Diagnose(const std::string& i_layout, const std::string& i_why)
{
    // The layout and the items quoted from it may hold any byte: each
    // diagnostic stays one line.
    std::fprintf(stderr, "layout \"%s\": %s\n", zovud::ToPrintable(i_layout).c_str(),
                 zovud::ToPrintable(i_why).c_str());
}

} // namespace

CPlugInView::~CPlugInView() = default;

int32_t CPlugInView::KeyDown(const ZvEventRecord& i_event, bool* o_handled)
{
    bool handled = false;
    int32_t status = 0;
    if (CPlugInView* focus = m_keyFocus) {
        const auto key = char(i_event.message & 0xFF);
        handled = true;
        if (key == c_returnKey || key == c_enterKey || key == c_tabKey || key == c_escapeKey) {
            // Dropped before EndEditing, so code called from there already finds no key focus.
            m_keyFocus = nullptr;
            focus->EndEditing(key != c_escapeKey);
        } else {
            // The focused view may still report the key as unused.
            status = focus->KeyDown(i_event, &handled);
        }
    }
    if (o_handled)
        *o_handled = handled;
    return status;
}

int32_t CPlugInView::MouseDown(const ZvEventRecord& i_event)
{
    CPlugInView* target = FindViewAt(i_event.h, i_event.v);
    // A click that hits no view also ends the edit, as target is then null. The edit is stored
    // before the new target's Click runs.
    if (m_keyFocus && m_keyFocus != target) {
        CPlugInView* focus = m_keyFocus;
        m_keyFocus = nullptr;
        focus->EndEditing(true);
    }
    if (!target)
        return 0;
    const int32_t status = target->Click(i_event);
    if (target->AcceptsKeyFocus())
        m_keyFocus = target;
    return status;
}

void CPlugInView::LoseFocus()
{
    if (CPlugInView* focus = m_keyFocus) {
        m_keyFocus = nullptr;
        focus->EndEditing(true);
    }
}

void CPlugInView::Idle(const ZvEventRecord& i_event)
{
    for (const auto& child : m_children)
        child->Idle(i_event);
}

void CPlugInView::Draw(const zovud::QDRect& i_area)
{
    DrawChildren(i_area);
}

void CPlugInView::DrawChildren(const zovud::QDRect& i_area)
{
    for (const auto& child : m_children)
        if (Meets(child->GetViewRect(), i_area))
            child->Draw(i_area);
}

int32_t CPlugInView::Click(const ZvEventRecord&)
{
    return 0;
}

bool CPlugInView::InitFromItemParse(const CItemParse&, std::string&)
{
    return true;
}

void CPlugInView::Invalidate(const zovud::QDRect& i_area)
{
    // The root's handle is the one sent; a handle set on a lower view has no effect here.
    const void* handle = GetRoot()->m_hostHandle;
    if (auto service = zovud::FindHostService<ZvEditorInvalidateFn>(ZV_SERVICE_EDITOR_INVALIDATE))
        service(zovud::HostContext(), handle, i_area.top, i_area.left, i_area.bottom, i_area.right);
}

void CPlugInView::SetPort(ZvWindowPort* i_port)
{
    m_port = i_port;
    for (const auto& child : m_children)
        child->SetPort(i_port);
}

void CPlugInView::SetIdentifiers(uint32_t i_viewID, uint32_t i_controlID)
{
    m_viewID = i_viewID;
    m_controlID = i_controlID;
}

// Changes bit 0 alone and asks for no redraw.
void CPlugInView::SetHighlighted(bool i_on)
{
    m_flags = uint8_t(i_on ? (m_flags | c_highlightFlag) : (m_flags & ~c_highlightFlag));
}

CPlugInView* CPlugInView::AddChild(std::unique_ptr<CPlugInView> i_view)
{
    if (!i_view)
        return nullptr;
    // Views sit on the heap, so the returned pointer survives growth of the vector. The port isn't
    // passed on here; SetPort on this view or one above it does that.
    i_view->m_parent = this;
    m_children.push_back(std::move(i_view));
    return m_children.back().get();
}

CPlugInView* CPlugInView::GetRoot()
{
    CPlugInView* view = this;
    while (view->m_parent)
        view = view->m_parent;
    return view;
}

CPlugInView* CPlugInView::GetFirstChild() const
{
    return m_children.empty() ? nullptr : m_children.front().get();
}

CPlugInView* CPlugInView::GetNextSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return siblings[i + 1].get();
    return nullptr;
}

CPlugInView* CPlugInView::FindViewAt(int16_t i_h, int16_t i_v)
{
    // Later children lie above earlier ones.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
        // Rejecting a child rejects everything under it, so a grandchild outside its parent's
        // rectangle can't be clicked. A child that takes no clicks lets the search go on to the
        // siblings beneath it.
        if (!(*child)->IsEnabled() || !Contains((*child)->GetViewRect(), i_h, i_v))
            continue;
        if (CPlugInView* inner = (*child)->FindViewAt(i_h, i_v))
            return inner;
        if ((*child)->TakesClicks())
            return child->get();
    }
    return nullptr;
}

CPlugInView* CPlugInView::FindViewByControlID(uint32_t i_controlID)
{
    // Unbound views share the default 'NoID', so a search for that value returns the first of
    // them.
    if (m_controlID == i_controlID)
        return this;
    for (const auto& child : m_children)
        if (CPlugInView* found = child->FindViewByControlID(i_controlID))
            return found;
    return nullptr;
}

void CPlugInView::Hide()
{
    if (m_hidden)
        return;
    // Must come before the move, while the rectangle still names the area to redraw; Show asks
    // after moving back. A left of 100 becomes 8292. A child also hidden on its own is moved twice
    // and needs both Show calls.
    InvalidateAll();
    ForEachView([](CPlugInView& io_view) {
        zovud::QDRect rect = io_view.GetViewRect();
        rect.left = int16_t(rect.left + c_parkOffset);
        rect.right = int16_t(rect.right + c_parkOffset);
        io_view.SetViewRect(rect);
    });
    m_hidden = true;
}

void CPlugInView::Show()
{
    if (!m_hidden)
        return;
    ForEachView([](CPlugInView& io_view) {
        zovud::QDRect rect = io_view.GetViewRect();
        rect.left = int16_t(rect.left - c_parkOffset);
        rect.right = int16_t(rect.right - c_parkOffset);
        io_view.SetViewRect(rect);
    });
    m_hidden = false;
    InvalidateAll();
}

// The function must not add children to a view whose children are being walked, as that would
// invalidate the loop's iterators.
void CPlugInView::ForEachView(const std::function<void(CPlugInView&)>& i_function)
{
    i_function(*this);
    for (const auto& child : m_children)
        child->ForEachView(i_function);
}

CPlugInView* CPlugInView::NewItemView(CPlugInView* io_parent, const std::string& i_layout, int16_t i_left,
                                      int16_t i_top, int16_t i_width, int16_t i_height, bool i_enabled)
{
    CItemParse parse;
    const bool parsed = parse.Parse(i_layout);
    // Diagnostics are printed whether or not the parse succeeded.
    for (const std::string& line : parse.Diagnostics())
        Diagnose(i_layout, line);
    if (!parsed)
        return nullptr;
    if (!io_parent) {
        Diagnose(i_layout, "no parent view");
        return nullptr;
    }
    std::unique_ptr<CPlugInView> view(CViewRegistry::CreateView(parse.Kind()));
    if (!view) {
        Diagnose(i_layout, "view kind '" + parse.Kind() + "' is not registered; skipped");
        return nullptr;
    }
    const zovud::QDRect& parent = io_parent->GetViewRect();
    zovud::QDRect rect;
    // Offsets become window coordinates: a parent at 10 with i_left 5 and width 20 gives 15..35.
    // The rectangle is set before InitFromItemParse so that the view can read it there; its parent
    // is still null at that point, and a refusal deletes the view.
    rect.left = int16_t(parent.left + i_left);
    rect.top = int16_t(parent.top + i_top);
    rect.right = int16_t(rect.left + std::max<int16_t>(i_width, 0));
    rect.bottom = int16_t(rect.top + std::max<int16_t>(i_height, 0));
    view->SetViewRect(rect);
    view->SetEnabled(i_enabled);
    std::string why;
    if (!view->InitFromItemParse(parse, why)) {
        Diagnose(i_layout, why + "; skipped");
        return nullptr;
    }
    return io_parent->AddChild(std::move(view));
}
