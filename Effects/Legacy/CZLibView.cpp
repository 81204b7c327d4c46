/*
 * Loads an image strip when the layout is read, keeps the current frame in an offscreen and copies
 * from there to the window. UpdateFromControl turns the control's value into a frame and skips the
 * work when neither frame nor highlight changed; it does nothing before SetPort has supplied a
 * port. Draw only copies pixels already prepared. A drag writes new values to the control and
 * leaves choosing the frame to the update.
 */
#include "Effects/Legacy/CZLibView.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "HostLibrary/CItemParse.h"
#include "HostLibrary/PlugInLibrary.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Platform/BundleResourceMap.h"
#include "Platform/EditorEvents.h"
#include "Platform/WindowPort.h"

namespace {

// A file name that stays inside the bundle's resource folder.
bool IsPlainName(const std::string& i_name)
{
    // A slash could lead to another folder, and an embedded zero would cut the path short when the
    // file is opened.
    return !i_name.empty() && i_name.size() <= CZLibView::c_maxFileNameLength && i_name != "." && i_name != ".." &&
           i_name.find('/') == std::string::npos && i_name.find('\0') == std::string::npos;
}

int32_t Truncate(double i_value)
{
    // The limits come before the cast, since converting a double outside the integer range is
    // undefined.
    return int32_t(std::clamp(std::trunc(i_value), -2147483648.0, 2147483647.0));
}

} // namespace

CZLibView::CZLibView() = default;

CZLibView::~CZLibView() = default;

bool CZLibView::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CControlEditor::InitFromItemParse(i_parse, o_why))
        return false;
    ReadItems(i_parse);
    if (!m_fileName.empty())
        LoadFromFile();
    if (m_resourceID != 0)
        LoadFromResource();
    // A strip that fails to load does not fail the view; m_loaded stays false and Draw shows only
    // the children.
    return true;
}

void CZLibView::ReadItems(const CItemParse& i_parse)
{
    const auto& items = i_parse.Group(2).items;
    size_t at = 0;
    if (!items.empty() && items.front().kind == SLayoutItem::e_integer) {
        // Keeps the low 16 bits as a signed number: 65535 becomes -1.
        m_resourceID = int16_t(uint16_t(uint32_t(items.front().integer) & 0xFFFFu));
        at = 1;
    }
    for (; at < items.size(); ++at) {
        const SLayoutItem& item = items[at];
        // The leading integer was already passed over, so this one can only mean a key frame.
        if (item.kind == SLayoutItem::e_integer) {
            m_keyFrame = true;
        } else if (item.kind != SLayoutItem::e_text) {
            continue;
        } else if (item.text == "zfile") {
            // A `zfile` at the end, or before an integer, names no file.
            if (at + 1 < items.size() && items[at + 1].kind == SLayoutItem::e_text) {
                m_fileName = items[at + 1].text;
                // The name is itself compared with the keywords below: it is
                // not skipped.
            }
        } else if (item.text == "reverse") {
            m_reverseFrames = true;
        } else if (item.text == "reverse_ctrl") {
            m_reverseDrag = true;
        } else if (item.text == "horizontal") {
            m_horizontal = true;
        } else if (item.text == "use_key") {
            m_keyFrame = true;
        }
    }
}

void CZLibView::LoadFromFile()
{
    const zovud::BundleRef& bundle = zovud::GetPlugInBundle();
    if (bundle.root.empty() || !IsPlainName(m_fileName))
        return;
    // Opening at the end makes the first tellg return the file's size.
    std::ifstream file(bundle.ResourceFolder() + "/" + m_fileName, std::ios::binary | std::ios::ate);
    if (!file)
        return;
    const std::streamoff size = file.tellg();
    // Checked before the buffer is allocated; a failed tellg gives -1 and also ends here.
    if (size < 1 || size > c_maxStripBytes)
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size))
        return;
    // Strips from files are cached by name, apart from numbered resources.
    if (m_strip.LoadImage("zfile:" + m_fileName, bytes.data(), bytes.size(), m_keyFrame, false))
        m_loaded = true;
}

void CZLibView::LoadFromResource()
{
    const auto map = zovud::BundleResourceMap::Open(zovud::GetPlugInBundle());
    if (!map)
        return;
    const auto bytes = map->Get(c_stripResourceType, m_resourceID);
    if (!bytes || bytes->empty())
        return;
    if (m_strip.LoadImageById(m_resourceID, bytes->data(), bytes->size(), m_keyFrame, false))
        m_loaded = true;
}

void CZLibView::SetPort(ZvWindowPort* i_port)
{
    CControlEditor::SetPort(i_port);
    if (!i_port)
        return;
    zovud::QDRect rect = GetViewRect();
    m_strip.EnsureSize(rect);
    // The offscreen may be new, so the next update must copy even if the index is the same.
    m_lastFrame = -1;
    // Without a master the view settles its own value on a frame and shows it now; with one, the
    // first copy waits for a later update.
    if (!HasMaster())
        SetFrameIndex(GetFrameIndex());
}

void CZLibView::SetDragScales(float i_coarse, float i_fine)
{
    m_coarse = i_coarse;
    m_fine = i_fine;
}

void CZLibView::SetFrameIndex(int32_t i_index)
{
    const int32_t frames = GetFrameCount();
    // An empty strip gives the range 0 to 0 instead of a negative end.
    SetValue(DiscreteToControlLong(i_index, 0, std::max(frames - 1, 0)));
    UpdateFromControl();
}

void CZLibView::SetHorizontal()
{
    m_horizontal = true;
}

void CZLibView::Invalidate()
{
    InvalidateAll();
}

int32_t CZLibView::GetFrameCount()
{
    return m_strip.GetFrameCount();
}

int32_t CZLibView::GetFrameIndex()
{
    const int32_t frames = GetFrameCount();
    if (frames < 2)
        return 0;
    return std::clamp(ControlLongToDiscrete(GetValue(), 0, frames - 1), 0, frames - 1);
}

void CZLibView::UpdateFromControl()
{
    if (!GetPort())
        return;
    const int32_t index = GetFrameIndex();
    const bool highlight = IsHighlighted();
    if (index == m_lastFrame && highlight == m_lastHighlight)
        return;
    const int32_t frames = GetFrameCount();
    // In a reversed strip of 10 frames, index 2 shows frame 7.
    const int32_t frame = m_reverseFrames && frames > 0 ? frames - 1 - index : index;
    m_strip.SetFrame(std::max(frame, 0));
    Invalidate();
    ++m_frameCopies;
    // Keeps the index before reversal, because that is what the next update compares.
    m_lastFrame = index;
    m_lastHighlight = highlight;
}

void CZLibView::Draw(const zovud::QDRect& i_area)
{
    ZvWindowPort* port = GetPort();
    if (m_loaded && port && m_strip.GetOffscreen()) {
        zovud::ForeColor(port, zovud::c_blackColor);
        zovud::BackColor(port, zovud::c_whiteColor);
        // Only the part asked for: views above this one are not drawn again.
        const zovud::QDRect& rect = GetViewRect();
        zovud::QDRect dest;
        if (zovud::SectRect(rect, i_area, &dest)) {
            zovud::QDRect source = dest;
            // The offscreen starts at 0,0: for a view at left 100, a window column of 120 is read
            // from column 20.
            zovud::OffsetRect(&source, -rect.left, -rect.top);
            zovud::CopyBits(zovud::GetGWorldPixMap(m_strip.GetOffscreen()), port, source, dest, zovud::c_srcCopy);
        }
    }
    DrawChildren(i_area);
}

int32_t CZLibView::Click(const ZvEventRecord& i_event)
{
    const int32_t startValue = GetValue();
    const int32_t frames = GetFrameCount();
    const int32_t startFrame = GetFrameIndex();
    const bool master = HasMaster();
    if (master) {
        // Highlights the control in its editors for the length of the drag.
        SetMasterHighlight(true);
        UpdateAllEditors();
    }
    const bool fine = (i_event.modifiers & (ZV_MOD_COMMAND | ZV_MOD_CONTROL)) != 0;
    int32_t range = frames;
    int32_t start = startFrame;
    if (fine) {
        // At the default scale of 4, 10 frames give 40 positions, so a frame takes about four
        // pixels of travel.
        range = Truncate(frames * double(m_fine) + 0.5);
        // Starts in the middle of the frame's positions: frame 3 covers 12 to 15 and starts at 14,
        // so the drag has room both ways.
        start = Truncate(startFrame * double(m_fine) + double(m_fine) * 0.5);
    } else if (!m_horizontal) {
        range = Truncate(frames * double(m_coarse) + 0.5);
        start = Truncate(startFrame * double(m_coarse) + double(m_coarse) * 0.5);
    }
    int32_t lastSet = startValue;
    while (zovud::StillDown()) {
        zovud::QDPoint mouse;
        zovud::GetMouse(&mouse);
        int32_t delta = 0;
        if (m_horizontal)
            delta = m_reverseDrag ? i_event.h - mouse.h : mouse.h - i_event.h;
        else
            delta = m_reverseDrag ? mouse.v - i_event.v : i_event.v - mouse.v;
        // Returning the mouse to where it was pressed restores the exact starting value, not one
        // rounded to a position.
        int32_t value = startValue;
        if (delta != 0 && range > 0) {
            // The 64-bit sum cannot overflow; from 14, a move of 30 gives 44 and stops at 39.
            const auto position = int32_t(std::clamp<int64_t>(int64_t(start) + delta, 0, range - 1));
            value = DiscreteToControlLong(position, 0, range - 1);
        }
        // A mouse at rest sets nothing again.
        if (value != lastSet) {
            SetValue(value);
            lastSet = value;
        }
        // Runs on every pass, changed or not, while this loop holds the thread.
        if (master)
            MasterIdle();
    }
    if (master) {
        SetMasterHighlight(false);
        UpdateAllEditors();
    }
    return 0;
}
