/*
 * Connects a tree of views to one drawing surface: the host's mouse, key and idle calls become
 * calls on views, and changed places become rectangles the host is asked to repaint. Mouse
 * positions arrive in device pixels and are converted to canvas coordinates before views are
 * looked up; dirty rectangles are converted the other way and wait for FlushDirty. Init has to
 * come first, since the mouse handlers and RenderRect do nothing without a surface. Focus,
 * capture, hover and drag state are plain pointers into the tree, so a view must leave through
 * RemoveView, which clears them. Idle drives animations and carries out postponed deletions.
 */
#include "Common/QGfx/QGfxCanvas.h"

#include "Common/QGfx/IQGfxCanvasHost.h"
#include "Common/QGfx/IQGfxCanvasResourceHandler.h"
#include "Common/QGfx/QGfxAnimator_CanvasLocation.h"
#include "Common/QGfx/QGfxAnimator_Position.h"
#include "Common/QGfx/QGfxCairoSurface.h"
#include "Common/QGfx/QGfxDropRecord.h"
#include "Common/QGfx/QGfxPainter.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfx/QGfxView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Left and top edges count as inside, right and bottom do not, so a point on the edge shared by
// two adjacent views lies in just one of them.
bool IsInside(const QGfxRectF& i_rect, const QGfxPointF& i_point)
{
    // A NaN fails every comparison and so is never inside.
    return i_rect.left <= i_point.x && i_rect.top <= i_point.y && i_point.x < i_rect.right &&
           i_point.y < i_rect.bottom;
}

QGfxRectF Offset(const QGfxRectF& i_rect, float i_dx, float i_dy)
{
    return QGfxRectF(i_rect.left + i_dx, i_rect.top + i_dy, i_rect.right + i_dx, i_rect.bottom + i_dy);
}

bool IsZero(const QGfxRectF& i_rect)
{
    return i_rect == QGfxRectF();
}

template <typename T>
void EraseAll(std::vector<T*>& io_list, const T* i_item)
{
    io_list.erase(std::remove(io_list.begin(), io_list.end(), i_item), io_list.end());
}

// A zoom step at or below -1000 has no scale.
bool HasScale(int32_t i_zoom)
{
    return i_zoom > -1000;
}

// Larger steps mean smaller drawing: step 0 gives scale 1, 1000 gives 0.5 and -500 gives 2. The
// divisor is zero at -1000, so callers check HasScale first.
double ScaleOf(int32_t i_zoom)
{
    return 1000.0 / (static_cast<double>(i_zoom) + 1000.0);
}

// Converts with saturation, since casting an out-of-range double to an integer is undefined. The
// negated comparison also catches NaN, which becomes the minimum.
int32_t ToInt32(double i_value)
{
    if (!(i_value > static_cast<double>(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    if (!(i_value < static_cast<double>(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(i_value);
}
} // namespace

// Answers null for a null view, for a view without a canvas and for one whose canvas is another
// implementation of the interface.
QGfxCanvas* QGfxCanvas::Of(QGfxView* i_view)
{
    return i_view != nullptr ? dynamic_cast<QGfxCanvas*>(i_view->GetCanvas()) : nullptr;
}

QGfxCanvas::QGfxCanvas() : m_root(std::make_unique<QGfxRootView>()), m_animationManager(this)
{
}

QGfxCanvas::~QGfxCanvas()
{
    // Cleared before the tree is destroyed, so a view destructor that calls back into the canvas
    // finds no focus, capture, hover or drop target that is already gone.
    m_focus = nullptr;
    m_capture = nullptr;
    m_hover.clear();
    m_dropTarget = nullptr;
    m_root.reset();
    m_surface.reset();
    // Views waiting for deletion have left the tree, so destroying the root does not reach them.
    // The list is swapped out first, which keeps the loop valid if a destructor queues another
    // view.
    std::vector<QGfxView*> deferred;
    deferred.swap(m_deferred);
    for (QGfxView* view : deferred)
        delete view;
}

// Set-up ---------------------------------------------------------------------

void QGfxCanvas::Init(int32_t i_width, int32_t i_height, bool i_centreOnResize)
{
    m_centreOnResize = i_centreOnResize;
    // The old surface is released before the new one is allocated, so the two buffers never exist
    // together.
    m_surface.reset();
    auto surface = std::make_unique<QGfxCairoSurface>();
    // This sizes the pixel buffer alone. The size used for centring, fitting and dirty rectangles
    // is the one given to SetSize.
    surface->SetSize(std::clamp<int32_t>(i_width, 0, c_maxSurfaceSide),
                     std::clamp<int32_t>(i_height, 0, c_maxSurfaceSide));
    m_surface = std::move(surface);
    m_root->AttachToCanvas(this);
}

void QGfxCanvas::SetHost(IQGfxCanvasHost* i_host)
{
    m_host = i_host;
}

void QGfxCanvas::SetResourceHandler(IQGfxCanvasResourceHandler* i_handler)
{
    m_resourceHandler = i_handler;
}

void QGfxCanvas::SetListener(IQGfxCanvasEventHandler* i_listener)
{
    m_listener = i_listener;
    // A listener that is itself a view is given this canvas here, without becoming part of the
    // tree.
    if (auto* view = dynamic_cast<QGfxViewInternal*>(i_listener))
        view->SetCanvas(this);
}

unsigned char* QGfxCanvas::GetPixels()
{
    return m_surface != nullptr ? m_surface->GetPixels() : nullptr;
}

void QGfxCanvas::SetSize(int32_t i_width, int32_t i_height)
{
    m_width = i_width;
    m_height = i_height;
    // The location is the canvas point shown in the middle of the view. Both states take the new
    // centre, so there is no distance left to animate between them.
    if (m_centreOnResize)
    {
        const QGfxPointF centre(static_cast<float>(i_width) * 0.5f, static_cast<float>(i_height) * 0.5f);
        m_currentState.location = centre;
        m_targetState.location = centre;
    }
    // The surface's translation depends on the canvas size, so the current transform is applied
    // again even when zoom and location are unchanged. This also marks the whole canvas dirty.
    SetZoomAndLocation(m_currentState.zoom, m_currentState.location, 0);
    // Fitting the canvas's own size gives scale 1, hence zoom step 0, centred on the new middle:
    // 800 x 600 leads to location (400, 300). An empty size leaves the transform as it is.
    ZoomToRect(QGfxRectF(0.0f, 0.0f, static_cast<float>(i_width), static_cast<float>(i_height)), 0.0f);
}

QGfxSizeF QGfxCanvas::GetSize()
{
    return QGfxSizeF(static_cast<float>(m_width), static_cast<float>(m_height));
}

QGfxSizeF QGfxCanvas::GetSurfaceSize()
{
    return m_surface != nullptr ? m_surface->GetSize() : QGfxSizeF();
}

QGfxRootView* QGfxCanvas::GetRoot()
{
    return m_root.get();
}

QGfxPainter* QGfxCanvas::GetPainter()
{
    return m_surface != nullptr ? m_surface->GetPainter() : nullptr;
}

// Zoom and location ------------------------------------------------------------

void QGfxCanvas::SetZoomAndLocation(int32_t i_zoom, const QGfxPointF& i_location, int i_which)
{
    // A zoom with no finite positive scale would put NaN or infinity into
    // the transform; the canvas keeps its transform instead.
    if (!HasScale(i_zoom))
        return;
    TransformState& state = State(i_which);
    state.zoom = i_zoom;
    state.scale = ScaleOf(i_zoom);
    state.location = i_location;
    // The target state is just recorded. The surface follows the current state, so only that one
    // changes the transform and needs a full redraw.
    if (i_which != 0)
        return;
    if (m_surface != nullptr)
        m_surface->Zoom(i_location, state.scale, GetSize());
    InvalidateAll();
}

int32_t QGfxCanvas::GetZoom(int i_which)
{
    return State(i_which).zoom;
}

QGfxPointF QGfxCanvas::GetLocation(int i_which)
{
    return State(i_which).location;
}

void QGfxCanvas::StartCanvasAnimator(const QGfxPointF& i_location, int32_t i_zoom, float i_seconds,
                                     int i_curveKind)
{
    // No view is passed, because this animator works on the canvas. Its Begin writes the
    // destination into the target state, so an animator started later measures its distance from
    // there.
    m_animationManager.Start(new QGfxAnimator_CanvasLocation(i_location, i_zoom, i_seconds, i_curveKind), nullptr);
}

void QGfxCanvas::ZoomToRect(const QGfxRectF& i_rect, float i_seconds)
{
    const double rectWidth = static_cast<double>(i_rect.right) - i_rect.left;
    const double rectHeight = static_cast<double>(i_rect.bottom) - i_rect.top;
    // An empty canvas or rectangle has no scale to fit; the transform stays.
    if (m_width <= 0 || m_height <= 0 || !(rectWidth > 0.0) || !(rectHeight > 0.0))
        return;
    // The smaller ratio makes the whole rectangle fit. On an 800 x 600 canvas a 1600 x 600
    // rectangle gives min(0.5, 1) = 0.5, step 1000 / 0.5 - 1000 = 1000, and ScaleOf turns 1000
    // back into 0.5.
    const double s = std::min(m_width / rectWidth, m_height / rectHeight);
    if (!(s > 0.0) || !std::isfinite(s))
        return;
    // A rectangle smaller than the canvas is centred but not enlarged: a ratio above 1 is treated
    // as 1, which is step 0.
    const double z = (s > 1.0 ? 1000.0 : 1000.0 / s) - 1000.0;
    const int32_t zoom = std::min(ToInt32(static_cast<double>(static_cast<float>(z))), c_maxZoom);
    const QGfxPointF centre(i_rect.left + static_cast<float>(rectWidth) * 0.5f,
                            i_rect.top + static_cast<float>(rectHeight) * 0.5f);
    StartCanvasAnimator(centre, zoom, i_seconds, QGfxAnimator::c_easeOutCurve);
}

void QGfxCanvas::ScrollStep(double i_delta)
{
    if (!std::isfinite(i_delta))
        return;
    // Each unit of delta stands for five units of scrolling. A delta of 0.5 on an empty
    // accumulator gives 2.5, so ceil(2.5) - 1 = 2 units scroll and 0.5 stays for the next call.
    m_scrollAccumulator += 5.0 * i_delta;
    double steps = 0.0;
    // The whole units beyond +-1 scroll; the accumulator keeps the rest in
    // (0, 1] or [-1, 0). Counted at once rather than one unit at a time.
    if (m_scrollAccumulator > 1.0)
        steps = std::ceil(m_scrollAccumulator) - 1.0;
    else if (m_scrollAccumulator < -1.0)
        steps = std::floor(m_scrollAccumulator) + 1.0;
    if (steps == 0.0)
        return;
    m_scrollAccumulator -= steps;
    const int32_t n = ToInt32(steps);
    // Steps are added to the target location, not the current one, so calls that arrive before the
    // next tick add up instead of replacing one another.
    const QGfxPointF target = m_targetState.location;
    StartCanvasAnimator(QGfxPointF(target.x, target.y + static_cast<float>(n)), m_targetState.zoom, 0.0f, 0);
}

// Coordinates ------------------------------------------------------------------

QGfxPointF QGfxCanvas::DeviceToCanvas(const QGfxPointF& i_point)
{
    return m_surface != nullptr ? m_surface->DeviceToUser(i_point) : i_point;
}

QGfxPointF QGfxCanvas::CanvasToDevice(const QGfxPointF& i_point)
{
    return m_surface != nullptr ? m_surface->UserToDevice(i_point) : i_point;
}

QGfxRectF QGfxCanvas::DeviceRectToCanvas(const QGfxRectF& i_rect)
{
    // Two corners are enough because the surface's transform only scales and shifts. Nothing is
    // rounded here, unlike in the opposite conversion.
    const QGfxPointF topLeft = DeviceToCanvas(QGfxPointF(i_rect.left, i_rect.top));
    const QGfxPointF bottomRight = DeviceToCanvas(QGfxPointF(i_rect.right, i_rect.bottom));
    return QGfxRectF(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

QGfxRectF QGfxCanvas::CanvasRectToDevice(const QGfxRectF& i_rect)
{
    QGfxRectF rect = i_rect;
    CanvasRectToDeviceInPlace(rect);
    return rect;
}

void QGfxCanvas::CanvasRectToDeviceInPlace(QGfxRectF& io_rect)
{
    const QGfxPointF topLeft = CanvasToDevice(QGfxPointF(io_rect.left, io_rect.top));
    const QGfxPointF bottomRight = CanvasToDevice(QGfxPointF(io_rect.right, io_rect.bottom));
    // Rounded outwards so that partly covered pixels are included: edges at 10.3 and 20.2 become
    // 10 and 21. Rounding inwards would leave stale borders after a redraw.
    io_rect = QGfxRectF(std::floor(topLeft.x), std::floor(topLeft.y), std::ceil(bottomRight.x),
                        std::ceil(bottomRight.y));
}

QGfxCanvasEvent QGfxCanvas::ToCanvasEvent(const QGfxCanvasEvent& i_event)
{
    QGfxCanvasEvent event = i_event;
    const QGfxPointF point = DeviceToCanvas(QGfxPointF(i_event.x, i_event.y));
    event.x = point.x;
    event.y = point.y;
    // x and y are later made relative to a view by LocalTo and BroadcastEvent; canvasX and canvasY
    // keep the position on the canvas for handlers that need it.
    event.canvasX = point.x;
    event.canvasY = point.y;
    return event;
}

// Frames are relative to the parent, so the offsets of all ancestors are added: a child at 5 in a
// parent at 20 under a root at 0 lies at 25. For a view outside the tree the walk ends at its
// topmost ancestor, and the result is relative to whatever that one's frame is. A null view gives
// a default rect.
QGfxRectF QGfxCanvas::ViewToCanvasRect(QGfxView* i_view, int i_which)
{
    if (i_view == nullptr)
        return QGfxRectF();
    QGfxRectF rect = i_view->GetFrame(i_which);
    for (QGfxView* up = i_view->GetParent(); up != nullptr; up = up->GetParent())
    {
        const QGfxRectF& frame = up->GetFrame(i_which);
        rect = Offset(rect, frame.left, frame.top);
    }
    return rect;
}

QGfxRectF QGfxCanvas::GetContentBounds()
{
    QGfxRectF bounds;
    AccumulateBounds(m_root.get(), bounds);
    return bounds;
}

void QGfxCanvas::AccumulateBounds(QGfxView* i_view, QGfxRectF& io_bounds)
{
    if (i_view == nullptr)
        return;
    // Uses target frames, so the bounds describe where running moves will end. Hidden views count
    // too.
    const QGfxRectF rect = ViewToCanvasRect(i_view, 1);
    // A default rect means that nothing has been gathered yet; the first rect replaces it, so the
    // bounds need not include the origin.
    if (IsZero(io_bounds))
        io_bounds = rect;
    else
        io_bounds.Union(rect);
    for (QGfxView* child : i_view->GetChildren())
        AccumulateBounds(child, io_bounds);
}

QGfxCanvasEvent QGfxCanvas::LocalTo(QGfxView* i_view, const QGfxCanvasEvent& i_event)
{
    QGfxCanvasEvent event = i_event;
    // Uses the current frame, so during a move the event matches the place where the view is seen.
    const QGfxRectF rect = ViewToCanvasRect(i_view, 0);
    event.x -= rect.left;
    event.y -= rect.top;
    return event;
}

// Focus ------------------------------------------------------------------------

QGfxView* QGfxCanvas::GetFocus()
{
    return m_focus;
}

QGfxView* QGfxCanvas::GetCapture()
{
    return m_capture;
}

bool QGfxCanvas::ResignFocus(QGfxView* i_view)
{
    // Just the view that holds the focus can give it up; a call for another view changes nothing
    // and answers false.
    if (i_view == nullptr || i_view != m_focus)
        return false;
    // m_focus still names the view while its handler and the signal's receivers run, and is
    // cleared after them.
    i_view->OnFocusLost();
    i_view->SignalFocus().emit(i_view->GetId(), false);
    m_focus = nullptr;
    return true;
}

void QGfxCanvas::ClearFocus()
{
    if (m_focus != nullptr)
        ResignFocus(m_focus);
}

void QGfxCanvas::DropFocus()
{
    ClearFocus();
}

void QGfxCanvas::LoseFocus()
{
    ClearFocus();
}

// Tree -------------------------------------------------------------------------

bool QGfxCanvas::IsInTree(QGfxView* i_view)
{
    return i_view != nullptr && m_root->Contains(i_view);
}

void QGfxCanvas::OnViewAdded(QGfxView* i_view)
{
    if (i_view == nullptr)
        return;
    // OnAttached runs only when AttachToCanvas answers true. The parent goes first, so a child is
    // handled when the view above it has already been attached.
    if (i_view->AttachToCanvas(this))
    {
        i_view->OnAttached();
        // A view added with a target alpha of 0 is put through Hide, so its shown state agrees
        // with its alpha.
        if (i_view->GetAlpha(1) == 0.0f)
            i_view->Hide();
    }
    // Copied: a child's OnAttached may add further children.
    const std::vector<QGfxView*> children = i_view->GetChildren();
    for (QGfxView* child : children)
        OnViewAdded(child);
    InvalidateView(i_view);
}

void QGfxCanvas::EndGesture(QGfxView* i_view)
{
    // Counterpart of the emit(true) in OnMouseDown. Callers first check that the view still holds
    // the capture, because ForgetBranch ends the gesture of a capture view it drops.
    i_view->SignalGesture().emit(false);
}

void QGfxCanvas::ForgetBranch(QGfxView* i_branch)
{
    // The whole branch leaves the tree, so pointers into any of its views go,
    // not only those to its top: the caller may delete the branch next.
    const auto inBranch = [i_branch](QGfxView* i_view) { return i_view != nullptr && i_branch->Contains(i_view); };
    m_hover.erase(std::remove_if(m_hover.begin(), m_hover.end(), inBranch), m_hover.end());
    m_pressCandidates.erase(std::remove_if(m_pressCandidates.begin(), m_pressCandidates.end(), inBranch),
                            m_pressCandidates.end());
    if (inBranch(m_dropTarget))
        m_dropTarget = nullptr;
    // A request's views taken away by anyone but the drag itself belong to
    // whoever took them: the request forgets its view, and without its
    // source it is no request at all.
    if (!m_movingDragged)
    {
        // m_movingDragged is set while PostRequest and DropRequest take the dragged view out
        // themselves; without it, their own RemoveView call would wipe the request they are
        // working on.
        if (inBranch(m_pendingRequest.view))
        {
            m_pendingRequest.view = nullptr;
            m_pendingRequest.rect = QGfxRectF();
        }
        if (inBranch(m_pendingRequest.source))
        {
            m_pendingRequest = QGfxViewRequest();
            m_dropTarget = nullptr;
        }
    }
    // The focus is dropped without OnFocusLost or the focus signal, unlike in ResignFocus.
    if (inBranch(m_focus))
        m_focus = nullptr;
    if (inBranch(m_capture))
    {
        // A held press ends here, so a host control it touched is released.
        QGfxView* capture = m_capture;
        // Cleared before the gesture ends, so receivers of the signal no longer see a capture, and
        // the mouse handlers, which compare m_capture afterwards, do not end the gesture a second
        // time.
        m_capture = nullptr;
        EndGesture(capture);
    }
}

QGfxView* QGfxCanvas::RemoveView(QGfxView* i_view)
{
    // Runs before the checks below, so animators are detached even from a view that is not in this
    // tree.
    m_animationManager.DetachView(i_view);
    if (i_view == nullptr || i_view == m_root.get() || !IsInTree(i_view))
        return nullptr;
    QGfxView* parent = i_view->GetParent();
    // The view leaves the child list first, but its parent pointer stays until after
    // InvalidateView, which follows the parents to find the place to redraw.
    EraseAll(parent->Children(), i_view);
    ForgetBranch(i_view);
    InvalidateView(i_view);
    i_view->SetParent(nullptr);
    i_view->SetCanvas(nullptr);
    // The caller now holds the view and decides whether to add it elsewhere or delete it. Null
    // means that nothing was removed.
    return i_view;
}

void QGfxCanvas::RemoveAndDelete(QGfxView* i_view)
{
    if (i_view == nullptr)
        return;
    // The view leaves the tree now but is deleted later from Idle, because one of its own handlers
    // may be what led to this call.
    RemoveView(i_view);
    // A view below a branch that already left the tree is cut loose from
    // it, so the branch's deletion does not delete it a second time.
    if (QGfxView* parent = i_view->GetParent())
    {
        EraseAll(parent->Children(), i_view);
        i_view->SetParent(nullptr);
        i_view->SetCanvas(nullptr);
    }
    // Asking twice queues the view once; a second entry would delete it twice.
    if (std::find(m_deferred.begin(), m_deferred.end(), i_view) == m_deferred.end())
        m_deferred.push_back(i_view);
}

void QGfxCanvas::BringToFront(QGfxView* i_view)
{
    if (i_view == nullptr || i_view == m_root.get() || !IsInTree(i_view))
        return;
    auto& siblings = i_view->GetParent()->Children();
    // Later children are painted over earlier ones and hit first, so moving the view to the end of
    // the list puts it in front. The rest keep their order.
    EraseAll(siblings, i_view);
    siblings.push_back(i_view);
}

void QGfxCanvas::RelayoutBranch(QGfxView* i_view)
{
    if (i_view == nullptr)
        return;
    // Climbs to the ancestor directly below the root, so the whole top-level branch is laid out
    // even when a deep view asks. For the root itself and for views outside the tree the climb
    // ends at null and nothing happens.
    QGfxView* top = i_view;
    while (top != nullptr && top->GetParent() != m_root.get())
        top = top->GetParent();
    if (top == nullptr)
        return;
    std::vector<QGfxView*> pending{top};
    while (!pending.empty())
    {
        QGfxView* view = pending.back();
        pending.pop_back();
        // Children are read after their parent's Relayout, so those it adds are laid out as well.
        // Pushing them in reverse makes the first child come off the stack first, each parent
        // before its children.
        view->Relayout();
        const auto& children = view->GetChildren();
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void QGfxCanvas::SetViewValue(QGfxView* i_view, float i_value)
{
    if (i_view == nullptr)
        return;
    i_view->SetValue(i_value);
    i_view->StoreValue(i_value);
}

void QGfxCanvas::SetViewStep(QGfxView* i_view, int32_t i_step)
{
    if (i_view == nullptr)
        return;
    i_view->SetStep(i_step);
    i_view->StoreStep(i_step);
}

// Hit testing ------------------------------------------------------------------

bool QGfxCanvas::Passes(QGfxView* i_view, bool i_includeDisabled)
{
    // A view that fails here takes its whole branch out of hit testing, since neither search goes
    // on to its children.
    if (i_view == nullptr || !i_view->IsShown(0))
        return false;
    return i_includeDisabled || i_view->IsEnabled();
}

bool QGfxCanvas::Accepts(QGfxView* i_view, const QGfxPointF& i_point)
{
    const QGfxRectF rect = ViewToCanvasRect(i_view, 0);
    if (!IsInside(rect, i_point))
        return false;
    QGfxPainter* painter = GetPainter();
    if (painter == nullptr)
        return false;
    // HitTest may use the painter, so the origin is moved to the view as it is for drawing. It is
    // not put back, and painting sets its own origin.
    painter->SetOrigin(QGfxPointF(rect.left, rect.top));
    return i_view->HitTest(*painter, QGfxPointF(i_point.x - rect.left, i_point.y - rect.top));
}

QGfxView* QGfxCanvas::FindViewAt(QGfxView* i_view, const QGfxPointF& i_point, bool i_includeDisabled)
{
    if (!Passes(i_view, i_includeDisabled))
        return nullptr;
    const auto& children = i_view->GetChildren();
    // Children are searched from the last to the first because the last is painted on top. They
    // are tried before their parent and even when the point lies outside the parent's rect.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        if (QGfxView* found = FindViewAt(*child, i_point, i_includeDisabled))
            return found;
    }
    return Accepts(i_view, i_point) ? i_view : nullptr;
}

QGfxView* QGfxCanvas::ViewAtPoint(const QGfxPointF& i_devicePoint, bool i_includeDisabled)
{
    // Takes a device point, whereas ViewsAt takes one already in canvas coordinates.
    return FindViewAt(m_root.get(), DeviceToCanvas(i_devicePoint), i_includeDisabled);
}

void QGfxCanvas::CollectViewsAt(QGfxView* i_view, const QGfxPointF& i_point, bool i_includeDisabled,
                                std::vector<QGfxView*>& io_views)
{
    if (!Passes(i_view, i_includeDisabled))
        return;
    const auto& children = i_view->GetChildren();
    // The list is built from front to back, with children before their parent. OnMouseDown,
    // DragOver and others rely on that order.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        CollectViewsAt(*child, i_point, i_includeDisabled, io_views);
    if (Accepts(i_view, i_point))
        io_views.push_back(i_view);
}

std::vector<QGfxView*> QGfxCanvas::ViewsAt(const QGfxPointF& i_point, bool i_includeDisabled)
{
    std::vector<QGfxView*> views;
    const QGfxSizeF size = GetSize();
    // A point outside the visible part of the canvas hits nothing, for instance when a captured
    // mouse has been dragged past the edge.
    const QGfxRectF visible = DeviceRectToCanvas(QGfxRectF(0.0f, 0.0f, size.width, size.height));
    if (!IsInside(visible, i_point))
        return views;
    CollectViewsAt(m_root.get(), i_point, i_includeDisabled, views);
    return views;
}

// Mouse ------------------------------------------------------------------------

bool QGfxCanvas::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    if (m_surface == nullptr)
        return false;
    const QGfxCanvasEvent event = ToCanvasEvent(i_event);
    // Kept in canvas coordinates, because DragRequest later measures the first drag distance from
    // here.
    m_pressPoint = QGfxPointF(event.x, event.y);
    // The raw position lets OnMouseMove ignore a move event that reports the same place again.
    m_lastRawPosition = QGfxPointF(i_event.x, i_event.y);

    const std::vector<QGfxView*> hits = ViewsAt(m_pressPoint, true);
    QGfxView* newFocus = m_focus;
    bool focusHit = false;
    // The candidates are a member, not a local, so that ForgetBranch can strike out views which a
    // handler removes during the press.
    m_pressCandidates.clear();
    for (QGfxView* view : hits)
    {
        // Hits come topmost first and each goes in at the front, so the topmost ends up at the
        // back: hits A, B, C are stored as C, B, A, and pop_back tries A first.
        if (view->AcceptsClicks())
            m_pressCandidates.insert(m_pressCandidates.begin(), view);
        if (view == m_focus)
        {
            focusHit = true;
        }
        else if (view->IsEnabled() && view->AcceptsClickAt(event))
        {
            // The first enabled view that accepts the click takes the focus and ends the walk, so
            // views beneath it do not become candidates.
            newFocus = view;
            break;
        }
    }

    if (newFocus == m_focus)
    {
        // No other view wants the focus. A press on the focus view keeps it, and a press anywhere
        // else takes it away.
        if (!focusHit && m_focus != nullptr)
        {
            m_focus->ResignFocus();
            m_focus = nullptr;
        }
    }
    else
    {
        if (m_focus != nullptr)
            m_focus->ResignFocus();
        // Stored before the signal, so receivers that ask for the focus already get the new view.
        m_focus = newFocus;
        newFocus->SignalFocus().emit(newFocus->GetId(), true);
    }

    // The focus view is tried first, then the candidates from the topmost
    // down, until one takes the press. A view that declines while another
    // is still to be tried has its gesture ended at once; the last one tried
    // keeps the capture and ends its gesture at the mouse up.
    QGfxView* view = m_focus;
    if (view == nullptr && !m_pressCandidates.empty())
    {
        view = m_pressCandidates.back();
        m_pressCandidates.pop_back();
    }
    while (view != nullptr)
    {
        const QGfxCanvasEvent local = LocalTo(view, event);
        view->SignalGesture().emit(true);
        // Set before the handler runs, so the handler can find itself as the capture and a removal
        // inside it is noticed by the check below.
        m_capture = view;
        if (view->OnMouseDown(local) || m_pressCandidates.empty())
            break;
        // If the handler removed the view, ForgetBranch has already cleared the capture and ended
        // the gesture, and the pointer must not be used again.
        if (m_capture == view)
            EndGesture(view);
        view = m_pressCandidates.back();
        m_pressCandidates.pop_back();
    }
    m_pressCandidates.clear();

    // The listener receives the event as it came in, in device coordinates.
    if (m_listener != nullptr)
        m_listener->OnMouseDown(i_event);
    FlushDirty();
    return m_capture != nullptr;
}

void QGfxCanvas::OnMouseMove(const QGfxCanvasEvent& i_event)
{
    if (m_surface == nullptr)
        return;
    if (i_event.x == m_lastRawPosition.x && i_event.y == m_lastRawPosition.y)
        return;
    QGfxCanvasEvent event = ToCanvasEvent(i_event);
    m_lastRawPosition = QGfxPointF(i_event.x, i_event.y);
    UpdateHover(event, false);
    // While a button is held, the capture view gets the movement as a drag even outside its rect,
    // and the hovered views get no hover calls.
    if (m_capture != nullptr)
        m_capture->OnMouseDrag(LocalTo(m_capture, event));
    else
        HoverViews(event);
    // Comes after the capture's drag handler, so a request posted in that handler is already
    // served by the same move.
    if (m_pendingRequest.source != nullptr)
        DragRequest(event);
    if (m_listener != nullptr)
        m_listener->OnMouseMove(i_event);
    // Flushed on both sides of the tick: first what the handlers changed, then what the animators
    // changed, including the immediate move that DragRequest has just started.
    FlushDirty();
    m_animationManager.Tick(&event);
    FlushDirty();
}

void QGfxCanvas::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    if (m_surface == nullptr)
        return;
    const QGfxCanvasEvent event = ToCanvasEvent(i_event);
    if (QGfxView* capture = m_capture)
    {
        // Hover changes held back during the press are caught up here, before the capture view
        // hears of the release. A view that tracks hover by itself is left out.
        if (!capture->TracksHoverDuringCapture())
            UpdateHover(event, true);
        // A hover handler may have removed the capture view, which then
        // has had its gesture ended.
        if (m_capture == capture)
            capture->OnMouseUp(LocalTo(capture, event));
        if (m_capture == capture)
            EndGesture(capture);
    }
    // The drop follows the capture's OnMouseUp, and m_capture is cleared after both, so handlers
    // called in between can still ask for the capture view.
    if (m_pendingRequest.source != nullptr)
        DropRequest(event);
    if (m_listener != nullptr)
        m_listener->OnMouseUp(i_event);
    m_capture = nullptr;
    // What lies under a resting pointer may have changed with the press.
    m_lastHoverPoint = QGfxPointF(-1.0e9f, -1.0e9f);
    FlushDirty();
}

void QGfxCanvas::RouteMouseEvent(QGfxView* i_view, int32_t i_type, const QGfxCanvasEvent& i_event)
{
    if (i_view == nullptr)
        return;
    QGfxCanvasEvent event = i_event;
    event.type = i_type;
    switch (i_type)
    {
    case QGfxCanvasEvent::e_mouseDown:
        OnMouseDown(event);
        return;
    case QGfxCanvasEvent::e_mouseUp:
        OnMouseUp(event);
        return;
    case QGfxCanvasEvent::e_mouseMove:
        OnMouseMove(event);
        return;
    case QGfxCanvasEvent::e_clickAtCentre:
        break;
    default:
        return;
    }
    // A click at the view's centre is played through the ordinary handlers. The centre is worked
    // out in device coordinates before Idle runs, because Idle may move or delete the view.
    const QGfxRectF rect = ViewToCanvasRect(i_view, 0);
    const QGfxPointF centre = CanvasToDevice(
        QGfxPointF(rect.left + (rect.right - rect.left) * 0.5f, rect.top + (rect.bottom - rect.top) * 0.5f));
    const auto at = [&centre](int32_t i_eventType) {
        QGfxCanvasEvent made;
        made.type = i_eventType;
        made.x = centre.x;
        made.y = centre.y;
        return made;
    };
    const QGfxCanvasEvent idle = at(0);
    Idle(idle);
    QGfxCanvasEvent down = at(QGfxCanvasEvent::e_mouseDown);
    down.time8 = idle.time8 + 1;
    OnMouseDown(down);
    // Only the press is delivered at once. Idle takes one queued event per call, so the move and
    // then the release follow on later passes.
    m_eventQueue.push_back(at(QGfxCanvasEvent::e_mouseMove));
    m_eventQueue.push_back(at(QGfxCanvasEvent::e_mouseUp));
}

void QGfxCanvas::UpdateHover(const QGfxCanvasEvent& i_event, bool i_force)
{
    // Disabled views are not looked up, so a view disabled while the pointer is on it counts as
    // left.
    const std::vector<QGfxView*> now = ViewsAt(QGfxPointF(i_event.x, i_event.y), false);
    // Without a capture any view may change. During a press just the capture view and those that
    // track hover do, unless the caller forces it, as OnMouseUp does.
    const auto mayChange = [this, i_force](QGfxView* i_view) {
        return m_capture == nullptr || i_view == m_capture || i_force || i_view->TracksHoverDuringCapture();
    };
    const auto hovered = [this](QGfxView* i_view) {
        return std::find(m_hover.begin(), m_hover.end(), i_view) != m_hover.end();
    };
    for (QGfxView* view : now)
    {
        // A handler may remove views; those left the tree and are skipped.
        if (hovered(view) || !IsInTree(view) || !mayChange(view))
            continue;
        view->SetMouseInside(true);
        if (view->IsEnabled())
            view->OnMouseEnter(i_event);
        m_hover.push_back(view);
    }
    // Copied after the enter calls, because leave handlers may change m_hover; each view is then
    // looked up again before it is used.
    const std::vector<QGfxView*> before = m_hover;
    for (QGfxView* view : before)
    {
        if (!hovered(view) || std::find(now.begin(), now.end(), view) != now.end() || !mayChange(view))
            continue;
        // The flag is cleared for a disabled view as well, but its leave handler is not called.
        view->SetMouseInside(false);
        if (view->IsEnabled())
            view->OnMouseLeave(i_event);
        EraseAll(m_hover, view);
    }
}

void QGfxCanvas::HoverViews(const QGfxCanvasEvent& i_event)
{
    // Idle comes here repeatedly with a resting pointer, and this keeps hover calls to real
    // changes of position. OnMouseUp sets an outlying point to force the next call.
    if (i_event.x == m_lastHoverPoint.x && i_event.y == m_lastHoverPoint.y)
        return;
    m_lastHoverPoint = QGfxPointF(i_event.x, i_event.y);
    // Copied: a handler may change the tree or the hover list.
    const std::vector<QGfxView*> views = m_hover;
    for (QGfxView* view : views)
    {
        if (std::find(m_hover.begin(), m_hover.end(), view) == m_hover.end() || !IsInTree(view))
            continue;
        if (view->IsEnabled())
            view->OnMouseHover(LocalTo(view, i_event));
    }
}

void QGfxCanvas::BroadcastEvent(QGfxView* i_view, const QGfxCanvasEvent& i_event)
{
    if (i_view == nullptr)
        return;
    QGfxCanvasEvent event = i_event;
    const QGfxRectF& frame = i_view->GetFrame(0);
    // The shifted event is passed down, so each level subtracts just its own frame: x = 30 becomes
    // 10 in a view at 20 and 5 in its child at 5. Hidden and disabled views are told too.
    event.x -= frame.left;
    event.y -= frame.top;
    i_view->OnBroadcast(event);
    // Copied: a view's handler may change the tree.
    const std::vector<QGfxView*> children = i_view->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        // An earlier sibling's handler may have removed this child, so the copied pointer is
        // checked against the tree before use.
        if (IsInTree(*child) || *child == m_root.get())
            BroadcastEvent(*child, event);
    }
}

// Keys and paste -----------------------------------------------------------------

void QGfxCanvas::OnEvent(QGfxCanvasEvent& io_event)
{
    if (m_focus != nullptr && m_surface != nullptr)
    {
        // The caller's event is overwritten, so both the listener and the caller see canvas
        // coordinates afterwards, along with whatever the focus view wrote into it.
        io_event = ToCanvasEvent(io_event);
        m_focus->OnEvent(io_event);
    }
    else
    {
        io_event.handled = 0;
    }
    if (m_listener != nullptr)
        m_listener->OnEvent(io_event);
    FlushDirty();
}

bool QGfxCanvas::PasteToFocus(const std::string& i_text)
{
    return m_focus != nullptr && m_focus->Paste(i_text);
}

// View requests --------------------------------------------------------------------

void QGfxCanvas::PostRequest(const QGfxViewRequest& i_request)
{
    // Only one request is pending at a time, and a request without a
    // source is no request.
    if (m_pendingRequest.source != nullptr || i_request.source == nullptr)
        return;
    QGfxView* view = i_request.view;
    // The root cannot float above itself, and a view hanging below a branch
    // outside this tree would end up with two parents.
    if (view != nullptr && (view == m_root.get() || (view->GetParent() != nullptr && !IsInTree(view))))
        return;
    m_pendingRequest = i_request;
    m_dropTarget = nullptr;
    if (view == nullptr)
        return;
    // Taken while the view still has its parents; after RemoveView its frame alone would no longer
    // tell its place on the canvas.
    const QGfxRectF place = ViewToCanvasRect(view, 0);
    // Keeps ForgetBranch from dropping the request that was stored just above.
    m_movingDragged = true;
    RemoveView(view);
    m_movingDragged = false;
    view->SetFloating(true);
    // Both states take the same place, so the view stays where it was seen and no distance is left
    // to animate.
    view->SetFrame(place, QGfxView::c_target, false, false);
    view->SetFrame(place, QGfxView::c_current, false, false);
    // Last child of the root: drawn over everything and hit first. It stays
    // detached until whoever takes it adds it to a parent again.
    m_root->QGfxViewInternal::AddChild(view);
    InvalidateView(view);
}

void QGfxCanvas::DragRequest(const QGfxCanvasEvent& i_event)
{
    DragOver(i_event);
    // Read after DragOver, whose handlers may have removed the view or the source and so ended the
    // request.
    QGfxView* view = m_pendingRequest.view;
    if (m_pendingRequest.source == nullptr || view == nullptr)
        return;
    // The view follows the mouse by the distance moved since the last
    // position; the tick at the end of the move applies the step.
    const QGfxPointF point(i_event.x, i_event.y);
    // m_pressPoint serves as the previous drag position: a press at 100 followed by moves to 110
    // and 115 gives steps of 10 and 5. Adding them to the target frame keeps steps that have not
    // been applied yet.
    const float dx = point.x - m_pressPoint.x;
    const float dy = point.y - m_pressPoint.y;
    m_pressPoint = point;
    m_animationManager.Start(new QGfxAnimator_Position(Offset(view->GetFrame(QGfxView::c_target), dx, dy), 0.0f, 0),
                             view);
}

void QGfxCanvas::DragOver(const QGfxCanvasEvent& i_event)
{
    if (m_pendingRequest.source == nullptr)
        return;
    const std::vector<QGfxView*> hits = ViewsAt(QGfxPointF(i_event.x, i_event.y), false);
    QGfxView* target = nullptr;
    // From the root towards the topmost view: the outermost accepting view wins.
    for (auto view = hits.rbegin(); view != hits.rend(); ++view)
    {
        if ((*view)->IsEnabled() && (*view)->AcceptsDrop(m_pendingRequest))
        {
            target = *view;
            break;
        }
    }
    // The rect is in canvas coordinates. Before a handler is called it is made relative to that
    // handler's view, so a drop target can read it as a place inside itself.
    const QGfxRectF rect =
        m_pendingRequest.view != nullptr ? ViewToCanvasRect(m_pendingRequest.view, 0) : QGfxRectF();
    // A request without a view keeps the empty rect throughout.
    if (m_dropTarget != nullptr && m_pendingRequest.view != nullptr)
        m_pendingRequest.rect = RelativeTo(rect, m_dropTarget);
    if (target == m_dropTarget)
    {
        if (target != nullptr)
            target->OnDragOver(m_pendingRequest, i_event);
    }
    else
    {
        // The old target leaves before the new one enters, and the request's rect is still
        // relative to the old one at this point.
        if (m_dropTarget != nullptr)
            m_dropTarget->OnDragLeave(m_pendingRequest, i_event);
        if (m_pendingRequest.view != nullptr)
            m_pendingRequest.rect = target != nullptr ? RelativeTo(rect, target) : rect;
        // The old target's handler may have taken the new one out of the tree.
        if (target != nullptr && !IsInTree(target))
            target = nullptr;
        if (target != nullptr)
            target->OnDragEnter(m_pendingRequest, i_event);
    }
    // A target that left the tree in its own handler is no target.
    m_dropTarget = target != nullptr && IsInTree(target) ? target : nullptr;
    // Back to canvas coordinates, which is what the request holds between mouse events.
    m_pendingRequest.rect = rect;
}

void QGfxCanvas::DropRequest(const QGfxCanvasEvent& i_event)
{
    QGfxView* dragged = m_pendingRequest.view;
    QGfxRectF rect;
    if (dragged != nullptr)
    {
        m_movingDragged = true;
        RemoveView(dragged);
        m_movingDragged = false;
        dragged->SetFloating(false);
        // The view was a direct child of the root and now has no parent, so this returns its own
        // frame, the place where it was dropped.
        rect = ViewToCanvasRect(dragged, 0);
    }
    QGfxDropRecord record(m_pendingRequest);
    // Places the dragged view's frames relative to the view that is meant
    // to take it, so it can be added there as it stands.
    const auto placeIn = [this, dragged, &rect, &record](QGfxView* i_owner) {
        if (dragged == nullptr)
            return;
        const QGfxRectF local = RelativeTo(rect, i_owner);
        dragged->SetFrame(local, QGfxView::c_target, false, false);
        dragged->SetFrame(local, QGfxView::c_current, false, false);
        record.rect = local;
    };
    if (QGfxView* target = m_dropTarget)
    {
        placeIn(target);
        // Set only when a view takes the drop, so the source can tell from the record in OnDragEnd
        // whether there was a target.
        record.target = target;
        target->OnDrop(record, i_event);
        // The drop handler may have taken the target out of the tree.
        // Told like every leave: with the rect relative to the target.
        if (m_dropTarget == target)
        {
            m_pendingRequest.rect = record.rect;
            target->OnDragLeave(m_pendingRequest, i_event);
        }
    }
    else if (m_pendingRequest.source != nullptr)
    {
        // Nobody took the view, so it is placed relative to the source, which can add it back
        // where it was dropped: a left edge at 130 with the source at 100 becomes 30.
        placeIn(m_pendingRequest.source);
    }
    // The request ends before the source hears of it, so the source may
    // post the next one from its handler.
    QGfxView* source = m_pendingRequest.source;
    m_pendingRequest = QGfxViewRequest();
    m_dropTarget = nullptr;
    if (source != nullptr)
        source->OnDragEnd(record, i_event);
}

QGfxRectF QGfxCanvas::RelativeTo(const QGfxRectF& i_rect, QGfxView* i_view)
{
    const QGfxRectF origin = ViewToCanvasRect(i_view, 0);
    // Undoes the offsets ViewToCanvasRect adds, giving the frame a direct child of i_view needs in
    // order to appear at i_rect.
    return Offset(i_rect, -origin.left, -origin.top);
}

// Invalidation -----------------------------------------------------------------------

void QGfxCanvas::AddDirty(const QGfxRectF& i_canvasRect)
{
    const QGfxRectF device = CanvasRectToDevice(i_canvasRect);
    // Searched from the newest entry, and the first overlapping one absorbs the new rect. The
    // grown rect is not compared with the others, so entries may still overlap one another.
    for (auto rect = m_dirty.rbegin(); rect != m_dirty.rend(); ++rect)
    {
        if (rect->Intersects(device))
        {
            rect->Union(device);
            return;
        }
    }
    m_dirty.push_back(device);
}

void QGfxCanvas::InvalidateView(QGfxView* i_view)
{
    AddDirty(ViewToCanvasRect(i_view, 0));
}

void QGfxCanvas::InvalidateRect(QGfxView* i_view, const QGfxRectF& i_rect)
{
    const QGfxRectF view = ViewToCanvasRect(i_view, 0);
    // i_rect is relative to the view. For positive coordinates the left and top are cut down,
    // while the right and bottom go to the nearest whole number: 10.4 ends at 10 and 10.6 at 11.
    QGfxRectF rect(std::trunc(view.left + i_rect.left), std::trunc(view.top + i_rect.top),
                   std::trunc(view.left + i_rect.right + 0.5f), std::trunc(view.top + i_rect.bottom + 0.5f));
    rect.Intersect(view);
    AddDirty(rect);
}

void QGfxCanvas::InvalidateAll()
{
    // One rect covering the canvas replaces the whole list, as it already includes whatever was
    // visible in the earlier entries.
    m_dirty.assign(1, QGfxRectF(0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height)));
}

void QGfxCanvas::MoveView(QGfxView* i_view, const QGfxRectF& i_frame)
{
    if (i_view == nullptr)
        return;
    // The old place has to be recorded before the frame changes and the new one after it, or the
    // view would leave a trace where it stood. The target frame is not touched.
    AddDirty(ViewToCanvasRect(i_view, 0));
    i_view->SetFrame(i_frame, 0, false, false);
    AddDirty(ViewToCanvasRect(i_view, 0));
}

void QGfxCanvas::FlushDirty()
{
    // Without a host the list is kept, so places collected before SetHost are reported on a later
    // flush.
    if (m_host == nullptr || m_dirty.empty())
        return;
    const QGfxRectF canvas(0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height));
    std::vector<QGfxRectF> flushed;
    for (QGfxRectF rect : m_dirty)
    {
        if (rect.Intersect(canvas))
            flushed.push_back(rect);
    }
    // Emptied before the host is called, so a host that repaints or invalidates from within the
    // call does not disturb the loop and adds to a fresh list.
    m_dirty.clear();
    for (const QGfxRectF& rect : flushed)
        m_host->InvalidateRect(rect);
}

// Painting -------------------------------------------------------------------------------

void QGfxCanvas::RenderRect(const QGfxRectF& i_deviceRect)
{
    if (m_surface == nullptr)
        return;
    // Only the part inside the surface is repainted, and the views draw
    // inside that part only, so no pixel outside the requested rectangle
    // changes and nothing is written outside the buffer.
    const QGfxSizeF size = m_surface->GetSize();
    // Rounded outwards to whole pixels because the background fill works on whole pixels; the
    // views' clip is derived from the same rect, so the two agree.
    QGfxRectF device(std::floor(i_deviceRect.left), std::floor(i_deviceRect.top), std::ceil(i_deviceRect.right),
                     std::ceil(i_deviceRect.bottom));
    if (!device.Intersect(QGfxRectF(0.0f, 0.0f, size.width, size.height)))
        return;
    const QGfxRectF clip = DeviceRectToCanvas(device);
    QGfxPainter* painter = GetPainter();
    // Writes device pixels directly, so it needs neither the painter's origin nor its clip.
    m_surface->FillRect(device, c_backgroundPixel);
    const double scale = m_surface->GetScale();
    // Pairs with the Restore below, which removes the clip so that the next rectangle does not
    // start inside this one. Origin and alpha are reset separately.
    painter->Save();
    painter->SetOrigin(QGfxPointF());
    painter->ClipRect(clip);
    PaintView(*painter, m_root.get(), clip, 0, 1.0, scale);
    painter->Restore();
    painter->SetOrigin(QGfxPointF());
    painter->SetAlpha(1.0);
}

void QGfxCanvas::PaintView(QGfxPainter& i_painter, QGfxView* i_view, const QGfxRectF& i_clip, int32_t i_which,
                           double i_alpha, double i_scale)
{
    // A hidden view hides its whole branch.
    if (i_view == nullptr || !i_view->IsShown(0))
        return;
    i_painter.SetOrigin(QGfxPointF());
    const QGfxRectF rect = ViewToCanvasRect(i_view, i_which);
    const bool isRoot = i_view == m_root.get();
    bool masking = false;
    QGfxDirtyArea dirty;
    dirty.scaleX = static_cast<float>(i_scale);
    dirty.scaleY = static_cast<float>(i_scale);
    // The root draws nothing itself; it just passes its alpha on to its children.
    if (!isRoot)
    {
        QGfxRectF local = rect;
        // A view that misses the clip is skipped together with its children.
        if (!local.Intersect(i_clip))
            return;
        i_painter.SetOrigin(QGfxPointF(rect.left, rect.top));
        // Alphas multiply down the tree: a view at 0.5 inside a parent at 0.5 is drawn at 0.25.
        i_painter.SetAlpha(static_cast<double>(i_view->GetAlpha(0)) * i_alpha);
        masking = i_view->IsMask();
        if (masking)
        {
            i_painter.MaskStep();
            // Saved before the mask view draws and restored after its children, so the clip set
            // from its drawing limits those children but not its siblings.
            i_painter.Save();
        }
        // The part to redraw in the view's own coordinates, the same ones its Draw uses.
        dirty.rect = Offset(local, -rect.left, -rect.top);
        i_view->Draw(i_painter, dirty);
        i_painter.SetOrigin(QGfxPointF());
        if (masking)
            i_painter.Clip();
    }
    const double alpha = static_cast<double>(i_view->GetAlpha(i_which)) * i_alpha;
    for (QGfxView* child : i_view->GetChildren())
        PaintView(i_painter, child, i_clip, i_which, alpha, i_scale);
    if (masking)
    {
        i_painter.MaskStep();
        i_painter.Restore();
    }
    if (!isRoot)
    {
        // The children have moved the origin and changed the alpha, so both are set again. The
        // view's own mask is already lifted, so DrawOver is not limited by it.
        i_painter.SetOrigin(QGfxPointF(rect.left, rect.top));
        i_painter.SetAlpha(alpha);
        i_view->DrawOver(i_painter, dirty);
    }
}

// Idle ---------------------------------------------------------------------------------------

void QGfxCanvas::Idle(const QGfxCanvasEvent& i_event)
{
    QGfxCanvasEvent event = ToCanvasEvent(i_event);
    // While made-up events are queued, one of them is played per pass and the real pointer is left
    // aside, so it cannot disturb a click in progress.
    if (m_eventQueue.empty())
    {
        if (m_surface != nullptr)
        {
            UpdateHover(event, false);
            if (m_capture == nullptr)
                HoverViews(event);
        }
        BroadcastEvent(m_root.get(), event);
    }
    else
    {
        // Copied and taken off the queue before it is delivered, because a handler may queue
        // further events.
        QGfxCanvasEvent queued = m_eventQueue.front();
        m_eventQueue.erase(m_eventQueue.begin());
        queued.time8 = i_event.time8;
        if (queued.type == QGfxCanvasEvent::e_mouseUp)
            OnMouseUp(queued);
        else if (queued.type == QGfxCanvasEvent::e_mouseMove)
            OnMouseMove(queued);
    }
    // Queued views are deleted only on a pass in which the tick answers 0; otherwise they stay for
    // a later one.
    if (m_animationManager.Tick(&event) == 0)
    {
        // Views queued while these are deleted wait for the next pass.
        std::vector<QGfxView*> deferred;
        deferred.swap(m_deferred);
        for (QGfxView* view : deferred)
        {
            view->OnDetached();
            delete view;
        }
    }
    FlushDirty();
}

// Resources ------------------------------------------------------------------------------------

QGfxResource QGfxCanvas::LoadResource(uint32_t i_type, const std::string& i_name)
{
    // Without a handler the caller gets a default resource rather than an error, and releasing one
    // is then a no-op.
    return m_resourceHandler != nullptr ? m_resourceHandler->LoadResource(i_type, i_name) : QGfxResource();
}

void QGfxCanvas::ReleaseResource(const QGfxResource& i_resource)
{
    if (m_resourceHandler != nullptr)
        m_resourceHandler->ReleaseResource(i_resource);
}

std::string QGfxCanvas::GetResourcePath(const std::string& i_name)
{
    return m_resourceHandler != nullptr ? m_resourceHandler->GetResourcePath(0, i_name) : std::string();
}
