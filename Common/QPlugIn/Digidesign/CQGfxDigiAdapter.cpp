/*
 * Runs a canvas-drawn editor inside the host's window and carries control edits back to the host.
 * Host events enter through the view methods, become canvas events and go to the canvas or the UI
 * shell; Draw goes the other way, from canvas pixels through an offscreen world to the window's
 * port. Bound views pass a framework index, which HostNumber checks and turns into a host number
 * before m_hostControls is used. GetRect attaches the adapter to the shell and sizes the offscreen
 * that Draw copies through. Until SetHostProcess or SetHostControls supplies controls, edits from
 * the views are dropped.
 */
#include "Common/QPlugIn/Digidesign/CQGfxDigiAdapter.h"

#include "Common/QGfx/QGfxAnimationManager.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/Digidesign/CQDigiProcessControls.h"
#include "Common/QPlugIn/Digidesign/IQDigiHostControls.h"
#include "Common/XPlatform/CXHostTickClock.h"
#include "Common/XPlatform/XClipboard.h"
#include "HostABI/FourCC.h"
#include "HostABI/TokenServices.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/PlugInLibrary.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Platform/EditorEvents.h"
#include "Platform/HostServices.h"
#include "Platform/WindowPort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Writes the word in the machine's own byte order. The copy works at whatever offset in the
// record, where a direct uint32_t store would need alignment that a byte array does not promise.
void PutU32(uint8_t* o_at, uint32_t i_value)
{
    std::memcpy(o_at, &i_value, sizeof i_value);
}

// A resource name stays inside the bundle's resource folder.
bool IsPlainResourceName(const std::string& i_name)
{
    // A leading slash would make the name absolute, and an embedded zero would cut the path short
    // wherever it is handled as a C string, so that the name checked and the file opened could
    // differ.
    if (i_name.empty() || i_name.front() == '/' || i_name.find('\0') != std::string::npos)
        return false;
    // Walks the name part by part between slashes and refuses a part that is exactly "..":
    // "a/../b" fails at its second part, while "a..b" passes. After a trailing slash start equals
    // the size, which compare still accepts as an empty part.
    size_t start = 0;
    while (start <= i_name.size()) {
        const size_t end = std::min(i_name.find('/', start), i_name.size());
        if (i_name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

// The shell and its canvas are borrowed, not owned. Both null checks come before the canvas is
// touched, so a constructor that throws there leaves no pointer to this adapter behind.
CQGfxDigiAdapter::CQGfxDigiAdapter(CQPlugInUIShell* i_uiShell, int32_t i_indexOffset)
    : m_uiShell(i_uiShell), m_indexOffset(i_indexOffset), m_offscreen(std::make_unique<COffscreenHelper>())
{
    if (!m_uiShell)
        throw CDAEError(HostErr::kNoUIShell);
    m_canvas = m_uiShell->GetCanvas();
    if (!m_canvas)
        throw CDAEError(HostErr::kNoCanvas);
    m_canvas->SetHost(this);
    m_canvas->SetResourceHandler(this);
    // The editor's animations run on the host's ticks, going on from the
    // time of the clock they ran on.
    QGfxAnimationManager& animations = m_canvas->GetAnimationManager();
    // Now() counts milliseconds and the tick clock microseconds, hence the factor of 1000 each
    // way: an editor at 2500 starts the new clock at 2500000 and reads 2500 again, so running
    // animations do not jump. The lambda shares ownership of the clock and keeps it alive after
    // this adapter is gone.
    auto clock = std::make_shared<CXHostTickClock>(int64_t(animations.Now()) * 1000);
    animations.SetClock([clock] { return uint64_t(clock->NowMicroseconds() / 1000); });
}

// The shell is detached only while this adapter is still the one it holds, so an adapter attached
// later keeps its place.
CQGfxDigiAdapter::~CQGfxDigiAdapter()
{
    // The canvas and the views' bindings outlive their editor window: they
    // must not call back into it.
    if (m_uiShell && m_uiShell->GetUIAdapter() == this)
        m_uiShell->AttachUIAdapter(nullptr);
    if (m_canvas) {
        m_canvas->SetHost(nullptr);
        m_canvas->SetResourceHandler(nullptr);
    }
    m_lastResource = nullptr;
    m_offscreen.reset();
}

// Replaces the wrapper made for an earlier process. m_hostControls points either at the wrapper
// owned here or at controls lent through SetHostControls; with a null process it becomes null, and
// HostNumber then answers 0 for each index.
void CQGfxDigiAdapter::SetHostProcess(CEffectProcess* i_process)
{
    m_hostProcess = i_process;
    m_ownedControls.reset();
    m_hostControls = nullptr;
    if (i_process) {
        m_ownedControls = std::make_unique<CQDigiProcessControls>(*i_process);
        m_hostControls = m_ownedControls.get();
    }
}

// The caller keeps ownership, and the controls must outlive their use here. Do not pass back the
// pointer GetHostControls gave for a process: that wrapper is freed on the next line.
void CQGfxDigiAdapter::SetHostControls(IQDigiHostControls* i_controls)
{
    m_ownedControls.reset();
    m_hostControls = i_controls;
}

void CQGfxDigiAdapter::RunCanvasIdle()
{
    if (m_canvas) {
        QGfxCanvasEvent event;
        m_canvas->Idle(event);
    }
}

// ---- the library view

void CQGfxDigiAdapter::LoseFocus()
{
    if (m_canvas)
        m_canvas->LoseFocus();
}

// Besides answering the size, this attaches the adapter to the UI shell and fits the offscreen to
// the editor, so a change of the shell's size takes effect here when the host next asks.
zovud::QDRect CQGfxDigiAdapter::GetRect()
{
    if (m_uiShell && m_canvas) {
        m_uiShell->AttachUIAdapter(this);
        int32_t width = 0;
        int32_t height = 0;
        m_uiShell->GetSize(&width, &height);
        zovud::QDRect rect;
        // Host rectangles have 16-bit sides, so the size is limited before the cast: a height of
        // 40000 becomes 32767 instead of wrapping to a negative number.
        rect.bottom = int16_t(std::clamp<int32_t>(height, 0, INT16_MAX));
        rect.right = int16_t(std::clamp<int32_t>(width, 0, INT16_MAX));
        SetViewRect(rect);
        m_offscreen->EnsureSize(rect);
    }
    return GetViewRect();
}

uint32_t CQGfxDigiAdapter::ModifiersOf(uint16_t i_hostModifiers)
{
    uint32_t modifiers = 0;
    if (i_hostModifiers & ZV_MOD_COMMAND)
        modifiers |= QGfxCanvasEvent::e_command;
    if (i_hostModifiers & ZV_MOD_SHIFT)
        modifiers |= QGfxCanvasEvent::e_shift;
    if (i_hostModifiers & ZV_MOD_OPTION)
        modifiers |= QGfxCanvasEvent::e_option;
    if (i_hostModifiers & ZV_MOD_CONTROL)
        modifiers |= QGfxCanvasEvent::e_control;
    if (i_hostModifiers & ZV_MOD_RIGHT_SHIFT)
        modifiers |= QGfxCanvasEvent::e_rightShift;
    // Both option keys give the same canvas bit, so MouseDown's option-click reset works with
    // either; right shift and right control keep bits of their own.
    if (i_hostModifiers & ZV_MOD_RIGHT_OPTION)
        modifiers |= QGfxCanvasEvent::e_option;
    if (i_hostModifiers & ZV_MOD_RIGHT_CONTROL)
        modifiers |= QGfxCanvasEvent::e_rightControl;
    return modifiers;
}

QGfxCanvasEvent CQGfxDigiAdapter::MouseEventOf(const ZvEventRecord& i_event)
{
    QGfxCanvasEvent event;
    event.x = float(i_event.h);
    event.y = float(i_event.v);
    event.modifiers = ModifiersOf(i_event.modifiers);
    return event;
}

// Handles a whole press in one call: it sends the mouse down, follows the drag until the button is
// released, then sends the mouse up. The modifiers are those held at the press, even if keys
// change during the drag.
int32_t CQGfxDigiAdapter::MouseDown(const ZvEventRecord& i_event)
{
    if (!m_canvas || !m_uiShell)
        return 0;
    QGfxCanvasEvent event = MouseEventOf(i_event);
    const uint32_t modifiers = event.modifiers;
    // An option-click on a control resets it and ends here. The canvas sees no press, and the
    // click time is not recorded, so the reset cannot count as the first half of a double click.
    // Option-clicks elsewhere go on as normal presses.
    if (modifiers & QGfxCanvasEvent::e_option) {
        const int32_t index = m_uiShell->FindControlIndexAt(event.x, event.y);
        if (index >= 0) {
            ResetToDefault(index);
            return 0;
        }
    }
    // The limit itself is excluded: with a double-click time of 30 ticks and a last click at 1000,
    // a click at 1029 makes a pair and one at 1030 does not. The time is recorded after a pair
    // too, so a quick third click is again marked as double.
    const uint32_t now = zovud::TickCount();
    // The first click of the editor's life is never the second of a pair.
    if (m_clickedBefore && now < m_lastClickTime + zovud::GetDblTime())
        event.modifiers2 |= QGfxCanvasEvent::c_doubleClickBit;
    m_lastClickTime = now;
    m_clickedBefore = true;
    m_canvas->OnMouseDown(event);

    // The host gets no control back until the button is up, so each round yields to it and runs
    // the process's idle work; without that both would stall for the length of the drag.
    while (zovud::StillDown()) {
        zovud::QDPoint point;
        zovud::GetMouse(&point);
        QGfxCanvasEvent move;
        move.x = float(point.h);
        move.y = float(point.v);
        move.modifiers = modifiers;
        m_canvas->OnMouseMove(move);
        if (m_hostControls) {
            m_hostControls->YieldToHost();
            m_hostControls->Idle();
        }
        // Ten milliseconds between rounds keep the loop from spinning, at no more than about 100
        // moves a second.
        usleep(10000);
    }
    // The position is read afresh because the pointer may have moved since the last round, or the
    // button may have been up before the first one.
    zovud::QDPoint point;
    zovud::GetMouse(&point);
    QGfxCanvasEvent up;
    up.x = float(point.h);
    up.y = float(point.v);
    up.modifiers = modifiers;
    m_canvas->OnMouseUp(up);
    return 0;
}

// The return value is 0 either way; whether the key was used is told through o_handled, which may
// be null.
int32_t CQGfxDigiAdapter::KeyDown(const ZvEventRecord& i_event, bool* o_handled)
{
    bool handled = false;
    const int32_t character = int32_t(i_event.message & 0xFF);
    std::string text;
    // The tests run in order, so the clipboard is read only for a plus sign. If there is no text
    // or the focus refuses it, the key falls through to the shell as an ordinary character.
    if (character == '+' && m_canvas && ClipboardGetText(text) && !text.empty() && m_canvas->PasteToFocus(text)) {
        handled = true;
    } else if (m_uiShell) {
        QGfxCanvasEvent event = MouseEventOf(i_event);
        event.charCode = character;
        m_uiShell->HandleKeyEvent(event);
        handled = event.handled != 0;
    }
    if (o_handled)
        *o_handled = handled;
    return 0;
}

// The shell idles before the canvas, so what the shell changes in the canvas is there for the same
// pass.
void CQGfxDigiAdapter::Idle(const ZvEventRecord& i_event)
{
    QGfxCanvasEvent event;
    event.x = float(i_event.h);
    event.y = float(i_event.v);
    if (m_uiShell)
        m_uiShell->Idle();
    if (m_canvas)
        m_canvas->Idle(event);
}

// Renders the asked area into the canvas, converts the pixels into the offscreen and copies those
// to the port. Rendering happens even when there is no offscreen to copy through.
void CQGfxDigiAdapter::Draw(const zovud::QDRect& i_area)
{
    if (!m_canvas)
        return;
    const auto* canvasPixels = reinterpret_cast<const uint32_t*>(m_canvas->GetPixels());
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    const bool haveOffscreen = m_offscreen->GetPixels(base, rowBytes);
    m_canvas->RenderRect(QGfxRectF(float(i_area.left), float(i_area.top), float(i_area.right), float(i_area.bottom)));
    if (!canvasPixels || !haveOffscreen)
        return;
    // Only what lies inside the canvas's surface, the offscreen and the
    // port is copied; the host may ask for any rectangle.
    const QGfxSizeF surface = m_canvas->GetSurfaceSize();
    const int32_t canvasWidth = int32_t(surface.width);
    // The smallest limit wins: for an area ending at 900, a canvas and offscreen 800 wide and a
    // port 640 wide, copying stops at 640. Without these limits the loops below would read or
    // write past a buffer.
    int32_t right = std::min({int32_t(i_area.right), canvasWidth, m_offscreen->GetWidth()});
    int32_t bottom = std::min({int32_t(i_area.bottom), int32_t(surface.height), m_offscreen->GetHeight()});
    ZvWindowPort* port = GetPort();
    if (port) {
        right = std::min(right, port->width);
        bottom = std::min(bottom, port->height);
    }
    const int32_t left = std::max<int32_t>(i_area.left, 0);
    const int32_t top = std::max<int32_t>(i_area.top, 0);
    if (right <= left || bottom <= top)
        return;
    // The two buffers step differently: canvas rows follow each other without padding, canvasWidth
    // words apart, while offscreen rows are rowBytes bytes apart.
    for (int32_t y = top; y < bottom; ++y) {
        const uint32_t* from = canvasPixels + size_t(y) * size_t(canvasWidth);
        auto* to = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(rowBytes));
        // PortPixelOf reorders the colours: canvas word 0x00112233 becomes 0x33221100, which a
        // little-endian machine stores as bytes 00 11 22 33.
        for (int32_t x = left; x < right; ++x)
            to[x] = PortPixelOf(from[x]);
    }
    // By QuickDraw's rules a copy is tinted by the port's foreground and background colours; black
    // on white leaves the pixels as they are.
    zovud::ForeColor(port, zovud::c_blackColor);
    zovud::BackColor(port, zovud::c_whiteColor);
    if (port && m_offscreen->GetOffscreen()) {
        zovud::QDRect rect;
        // These casts lose nothing: each edge lies between 0 and a 16-bit side of the asked area.
        rect.top = int16_t(top);
        rect.left = int16_t(left);
        rect.bottom = int16_t(bottom);
        rect.right = int16_t(right);
        zovud::CopyBits(zovud::GetGWorldPixMap(m_offscreen->GetOffscreen()), port, rect, rect, zovud::c_srcCopy);
    }
}

// ---- invalidation

zovud::QDRect CQGfxDigiAdapter::HostRectOf(const QGfxRectF& i_rect)
{
    // Limits the value while it is still a double, since casting one outside the 16-bit range is
    // undefined: 40000.0 becomes 32767.
    const auto clamp16 = [](double i_value) {
        return int16_t(std::clamp(std::trunc(i_value), double(INT16_MIN), double(INT16_MAX)));
    };
    zovud::QDRect rect;
    rect.top = clamp16(i_rect.top);
    rect.left = clamp16(i_rect.left);
    rect.bottom = clamp16(double(i_rect.bottom) + 0.5);
    rect.right = clamp16(double(i_rect.right) + 0.5);
    return rect;
}

void CQGfxDigiAdapter::InvalidateRect(const QGfxRectF& i_rect)
{
    Invalidate(HostRectOf(i_rect));
}

void CQGfxDigiAdapter::InvalidateAll()
{
    // The qualified name reaches the view's own version; a plain call would come back to this
    // override and never end.
    CPlugInView::InvalidateAll();
}

// ---- resources

QGfxResource CQGfxDigiAdapter::LoadResource(uint32_t, const std::string& i_name)
{
    // The bundle's resource map holds numbered resources only, so a named
    // resource is always one of the bundle's resource files.
    m_lastResource = nullptr;
    return ReadBundleFile(i_name);
}

// Opens the file at its end so that the position gives its size, then rewinds and reads it in one
// go. Each failure on the way returns the record unfilled.
QGfxResource CQGfxDigiAdapter::ReadBundleFile(const std::string& i_name)
{
    QGfxResource resource;
    const std::string path = GetResourcePath(0, i_name);
    if (path.empty())
        return resource;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return resource;
    // A failed tellg gives -1, which the lower limit catches along with the empty file; the upper
    // limit keeps the size within the record's int32_t.
    const std::streamoff size = file.tellg();
    if (size < 1 || size > c_maxBundleFileSize)
        return resource;
    auto* buffer = new uint8_t[size_t(size)];
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(buffer), size)) {
        delete[] buffer;
        return resource;
    }
    // The record is filled only after a complete read. From here the buffer belongs to whoever
    // holds the record, and fromFile is what makes ReleaseResource free it.
    resource.owner = this;
    resource.data = buffer;
    resource.size = int32_t(size);
    resource.name = i_name;
    resource.fromFile = true;
    return resource;
}

// Call this once for each loaded record: the record is const here and keeps its pointer after the
// buffer is freed, so a second call would free it again.
void CQGfxDigiAdapter::ReleaseResource(const QGfxResource& i_resource)
{
    if (i_resource.fromFile)
        delete[] static_cast<const uint8_t*>(i_resource.data);
    if (i_resource.data && i_resource.data == m_lastResource)
        m_lastResource = nullptr;
}

// Answers an empty string for a refused name, a missing resource folder or a file that cannot be
// opened, so a path returned here could be opened a moment ago.
std::string CQGfxDigiAdapter::GetResourcePath(uint32_t, const std::string& i_name)
{
    if (!IsPlainResourceName(i_name))
        return std::string();
    const std::string folder = zovud::GetPlugInBundle().ResourceFolder();
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/" + i_name;
    std::ifstream probe(path, std::ios::binary);
    return probe ? path : std::string();
}

// ---- the host's controls

int32_t CQGfxDigiAdapter::HostNumber(int32_t i_index)
{
    // A result other than 0 also proves that m_hostControls is set, which the callers below rely
    // on. Host numbers start at 1, leaving 0 free for "none": with an offset of 1, index 3 gives 4
    // and index -1 gives 0.
    if (!m_hostControls)
        return 0;
    const int32_t number = i_index + m_indexOffset;
    if (number < 1 || number > m_hostControls->GetNumControls())
        return 0;
    return number;
}

bool CQGfxDigiAdapter::AcceptControl(int32_t)
{
    return true;
}

int32_t CQGfxDigiAdapter::GetNumSteps(int32_t i_index)
{
    const int32_t number = HostNumber(i_index);
    return number ? m_hostControls->GetNumSteps(number) : 0;
}

void CQGfxDigiAdapter::TouchControl(int32_t i_index)
{
    if (const int32_t number = HostNumber(i_index))
        m_hostControls->TouchControl(number);
}

// io_text keeps what it held when the index has no control or the control gives no text, so the
// caller can preset a fallback.
void CQGfxDigiAdapter::GetValueString(int32_t i_index, std::string& io_text, int32_t i_maxLength)
{
    const int32_t number = HostNumber(i_index);
    if (!number)
        return;
    std::string text;
    if (m_hostControls->GetValueText(number, m_hostControls->GetValue(number), i_maxLength, text))
        io_text = text;
}

// Text the control cannot read changes nothing; a value it can read goes the way of any other user
// edit.
void CQGfxDigiAdapter::SetValueFromText(int32_t i_index, const std::string& i_text)
{
    const int32_t number = HostNumber(i_index);
    int32_t value = 0;
    if (number && m_hostControls->GetValueFromText(number, i_text, value))
        m_hostControls->UserEdit(number, value);
}

void CQGfxDigiAdapter::ResetToDefault(int32_t i_index)
{
    if (const int32_t number = HostNumber(i_index))
        m_hostControls->UserEdit(number, m_hostControls->GetDefault(number));
}

bool CQGfxDigiAdapter::IsValidChar(int32_t i_index, uint16_t i_char)
{
    const int32_t number = HostNumber(i_index);
    return number && m_hostControls->IsValidChar(number, i_char);
}

// Steps are counted from 0, so a control with 5 steps is mapped onto 0 to 4. SetDiscreteStep uses
// the same bounds for the way back, and the two must stay alike.
int32_t CQGfxDigiAdapter::GetDiscreteStep(int32_t i_index)
{
    const int32_t number = HostNumber(i_index);
    if (!number)
        return 0;
    const int32_t steps = m_hostControls->GetNumSteps(number);
    return ControlLongToDiscrete(m_hostControls->GetValue(number), 0, steps - 1);
}

void CQGfxDigiAdapter::SetDiscreteStep(int32_t i_index, int32_t i_step)
{
    const int32_t number = HostNumber(i_index);
    if (!number)
        return;
    const int32_t steps = m_hostControls->GetNumSteps(number);
    m_hostControls->UserEdit(number, DiscreteToControlLong(i_step, 0, steps - 1));
}

// Maps 0.0 to 1.0 onto the host's whole control range.
void CQGfxDigiAdapter::SetNormalized(int32_t i_index, float i_value)
{
    if (const int32_t number = HostNumber(i_index))
        m_hostControls->UserEdit(number, ContinuousToControlLong(double(i_value), 0.0, 1.0));
}

void CQGfxDigiAdapter::ReleaseControl(int32_t i_index)
{
    if (const int32_t number = HostNumber(i_index))
        m_hostControls->ReleaseControl(number);
}

void CQGfxDigiAdapter::SendMessageToPlugIn(const IEpMessage& i_message)
{
    if (m_hostControls)
        m_hostControls->DeliverMessageToPlugIn(i_message);
}

// The asked width and height are not sent. The token only announces a change, and GetRect reads
// the new size from the UI shell, so the shell must already know it.
void CQGfxDigiAdapter::RequestWindowResize(int32_t, int32_t)
{
    if (!m_hostControls)
        return;
    auto dispatch = zovud::FindHostService<ZvDispatchTokenFn>(ZV_SERVICE_DISPATCH_TOKEN);
    if (!dispatch)
        return;
    const uint32_t identifier = m_hostControls->GetTokenIdentifier();
    // Zeroing the record supplies bytes 24 to 35, which are not written below.
    uint8_t record[c_resizeTokenLength] = {};
    PutU32(record + 0, identifier);
    PutU32(record + 4, zovud::FourCC("SETV"));
    PutU32(record + 8, zovud::FourCC("WNRS"));
    PutU32(record + 12, zovud::FourCC("DGDN"));
    PutU32(record + 16, zovud::FourCC("Proc"));
    PutU32(record + 20, identifier);
    // Bytes 24-35: two zero words and one the host does not read (zero).
    const uint16_t length = uint16_t(c_resizeTokenLength);
    // The 16-bit length fills bytes 36 and 37, the last of the 38, and counts the whole record
    // including itself.
    std::memcpy(record + 36, &length, sizeof length);
    dispatch(zovud::HostContext(), m_hostControls->GetHostHandle(), record, int32_t(c_resizeTokenLength));
}
