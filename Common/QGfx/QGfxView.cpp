/*
 * Keeps a view's frame, alpha and opacity twice, as current and target state: a detached view
 * changes both at once, an attached one hands fades and moves to animators run by the canvas. The
 * first attach applies the stored attributes; later changes are merged and the whole set is read
 * again. Frames go through LayOut, which resolves bind margins against the parent, stores the
 * result and then repeats the work for the children. Emitted values and steps come back to the
 * view through its own recorder slots. Most input and drawing hooks are empty defaults for derived
 * views.
 */
#include "Common/QGfx/QGfxView.h"

#include "Common/QGfx/IQGfxViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimationManager.h"
#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxAnimator_Hide.h"
#include "Common/QGfx/QGfxAnimator_Position.h"
#include "Common/QPlugIn/QAssert.h"

#include <algorithm>
#include <cmath>
#include "Common/QGfx/QGfxClampUnit.h"

namespace
{
bool IsPresent(const QAttributes& i_set, const QAttribute& i_key)
{
    return i_set.Find(i_key).isSet != 0;
}

} // namespace

QGfxView::QGfxView(const QAttributes& i_attributes) : QGfxView(QGfxSizeF(), i_attributes)
{
}

// The attributes are only stored here. ApplyAttributes is virtual, and a constructor would not
// reach a derived override, so reading them waits for AttachToCanvas.
QGfxView::QGfxView(const QGfxSizeF& i_size, const QAttributes& i_attributes)
    : QGfxViewInternal(QGfxRectF(0.0f, 0.0f, i_size.width, i_size.height)),
      m_backgroundColor(this),
      m_attributes(i_attributes)
{
    m_self = this;
    ConnectRecorders();
}

QGfxView::~QGfxView()
{
    // The recorder lambdas capture a bare this, which sigc::trackable cannot follow, so they have
    // to be disconnected by hand.
    m_valueRecorder.disconnect();
    m_stepRecorder.disconnect();
}

void QGfxView::ConnectRecorders()
{
    // Connected during construction, so the recorder runs before slots that owners add later.
    // SetValue is called before m_value is written: an override can still read the previous value
    // through GetValue and compare it with the new one.
    m_valueRecorder = m_valueSignal.connect([this](float i_value) {
        SetValue(i_value);
        m_value = i_value;
    });
    m_stepRecorder = m_stepSignal.connect([this](int32_t i_step) {
        SetStep(i_step);
        m_step = i_step;
    });
}

// Events ---------------------------------------------------------------------

void QGfxView::OnEvent(QGfxCanvasEvent& io_event)
{
    io_event.handled = 0;
}

bool QGfxView::OnMouseDown(const QGfxCanvasEvent&)
{
    return false;
}

void QGfxView::OnMouseMove(const QGfxCanvasEvent&)
{
}

void QGfxView::OnMouseUp(const QGfxCanvasEvent&)
{
}

// Visibility and enabling ----------------------------------------------------

bool QGfxView::IsVisible()
{
    // Asks up the parent chain, so one hidden ancestor hides the whole branch. Both states must be
    // above zero: a view fading out counts as invisible as soon as its target alpha is 0, and one
    // fading in until its current alpha leaves 0.
    return m_parent != nullptr && m_parent->IsVisible() && GetAlpha(c_target) > 0.0f && GetAlpha(c_current) > 0.0f;
}

void QGfxView::Show(float i_seconds)
{
    if (m_canvas == nullptr)
    {
        // With no canvas to animate on, i_seconds is ignored. Opacity and dim factor stay, so a
        // view with opacity 0.4 ends up drawn at 0.4, not 1.
        SetAlpha(1.0f, c_current);
        SetAlpha(1.0f, c_target);
        return;
    }
    m_canvas->RelayoutBranch(this);
    StartAnimator(new QGfxAnimator_FadeIn(i_seconds, 0));
}

void QGfxView::Hide()
{
    if (m_canvas == nullptr)
    {
        SetAlpha(0.0f, c_current);
        SetAlpha(0.0f, c_target);
        return;
    }
    StartAnimator(new QGfxAnimator_Hide());
}

void QGfxView::SetShown(bool i_shown)
{
    // Tests the stored target alpha, so repeated calls do not restart a fade, and a view hidden
    // only by zero opacity counts as shown. A target of 0.5 with i_shown true matches neither
    // branch and stays 0.5.
    const float targetAlpha = GetStoredAlpha(c_target);
    if (targetAlpha == 0.0f && i_shown)
        Show(0.0f);
    else if (targetAlpha != 0.0f && !i_shown)
        Hide();
}

bool QGfxView::IsShown(int i_which)
{
    // Looks at this view's own stored alpha alone; IsVisible also weighs opacity, dimming and the
    // ancestors.
    return GetStoredAlpha(i_which) > 0.0f;
}

void QGfxView::SetEnabled(bool i_enabled, float i_dimFactor)
{
    // Only the view called is dimmed; its subtree is dimmed with it when drawn.
    for (QGfxView* child : m_children)
        child->SetEnabled(i_enabled, 1.0f);
    const float dim = i_enabled ? 1.0f : i_dimFactor;
    // When the state does not change, only the dim factor may. Leaving here also protects the
    // saved click flags: a second disable would otherwise save the zeros written by the first, and
    // enabling could not bring the clicks back.
    if ((m_enabled != 0) == i_enabled)
    {
        if (m_dimFactor == dim)
            return;
        m_dimFactor = dim;
        Invalidate();
        return;
    }
    m_enabled = i_enabled ? 1 : 0;
    if (i_enabled)
    {
        m_click = m_savedClick;
        m_conditionalClick = m_savedConditionalClick;
    }
    else
    {
        // Save before clearing; the enabling branch restores exactly these two flags.
        m_savedClick = m_click;
        m_savedConditionalClick = m_conditionalClick;
        m_click = 0;
        m_conditionalClick = 0;
    }
    m_dimFactor = dim;
    Invalidate();
}

bool QGfxView::IsEnabled()
{
    return m_enabled != 0;
}

void QGfxView::Invalidate()
{
    if (m_canvas != nullptr)
        m_canvas->InvalidateView(this);
}

// Values ---------------------------------------------------------------------

float QGfxView::GetValue()
{
    return m_value;
}

int32_t QGfxView::GetStep()
{
    return m_step;
}

void QGfxView::SetValue(float)
{
    // The value itself is not stored here but by the recorder or StoreValue, so calling SetValue
    // directly only redraws.
    Invalidate();
}

void QGfxView::SetStep(int32_t)
{
    Invalidate();
}

bool QGfxView::TracksHoverDuringCapture()
{
    return false;
}

void QGfxView::DisconnectBindings()
{
    // From here on emitted values and steps reach neither SetValue and SetStep nor m_value and
    // m_step; StoreValue and StoreStep still write.
    m_valueRecorder.disconnect();
    m_stepRecorder.disconnect();
}

// Attributes -----------------------------------------------------------------

const QAttributes& QGfxView::GetAttributes()
{
    return m_attributes;
}

// Absent keys behave in two ways. Background, mask and opacity are reset when the set lacks them,
// while id, click flag, factors, direction and margins keep what they had. A partial set passed
// here directly therefore puts opacity back to 1.
void QGfxView::ApplyAttributes(const QAttributes& i_attributes)
{
    // The set is read as given: a key it lacks takes its absent value even
    // when the own set held it before.
    const QAttributes set = i_attributes;
    // SetAttributes and AttachToCanvas pass m_attributes itself, which needs no merging with its
    // own copy.
    if (&i_attributes != &m_attributes)
        m_attributes.Merge(set);

    if (IsPresent(set, a_id))
        m_id = set.Find(a_id).GetViewId();

    const QGfxColor background = set.Find(a_backgroundColor).GetColour();
    m_backgroundColor.Set(background, c_current);
    m_backgroundColor.Set(background, c_target);

    // The key can only take clicks away; a false or missing flag leaves m_click as it was.
    const QAttribute rejectClick = set.Find(a_rejectClick);
    if (rejectClick.isSet && rejectClick.GetFlag())
        m_click = 0;

    const QAttribute mask = set.Find(a_maskLinkedViews);
    m_mask = (mask.isSet && mask.GetFlag()) ? 1 : 0;

    const QAttribute opacity = set.Find(a_opacity);
    const float opacityValue = opacity.isSet ? static_cast<float>(opacity.GetNumber()) : 1.0f;
    // NaN is replaced by full opacity before the clamp, as ordered comparisons with NaN are always
    // false.
    const float clampedOpacity = std::isnan(opacityValue) ? 1.0f : QGfxClampUnit(opacityValue);
    m_current.opacity = clampedOpacity;
    m_target.opacity = clampedOpacity;

    const QAttribute coarse = set.Find(a_coarseFactor);
    if (coarse.isSet)
    {
        // A new coarse factor also replaces the fine one, so the fine key must be read afterwards
        // to win. Coarse 2 alone gives fine 6; coarse 2 with fine 5 keeps 5.
        m_coarseFactor = static_cast<float>(coarse.GetNumber());
        m_fineFactor = c_fineFactorRatio * m_coarseFactor;
    }
    const QAttribute fine = set.Find(a_fineFactor);
    if (fine.isSet)
        m_fineFactor = static_cast<float>(fine.GetNumber());
    // An editor's attribute set is data: a factor that is not above zero
    // (the bare key carries 0) falls back to the default rather than
    // stopping the host.
    if (!(m_coarseFactor > 0.0f))
        m_coarseFactor = c_defaultCoarseFactor;
    // Must follow the coarse fallback, whose result it uses: a bare coarse key gives 0 and 0, then
    // coarse 1, then fine 3. The negated test catches NaN as well.
    if (!(m_fineFactor > 0.0f))
        m_fineFactor = c_fineFactorRatio * m_coarseFactor;
    // Applying attributes drops any factor chosen through SetActiveFactor.
    m_activeFactor = m_coarseFactor;

    const QAttribute reverse = set.Find(a_reverseDirection);
    if (reverse.isSet)
        m_reverseDirection = reverse.GetFlag() ? 1 : 0;

    const QAttribute* const marginKeys[4] = {&a_leftBindMargin, &a_topBindMargin, &a_rightBindMargin,
                                             &a_bottomBindMargin};
    for (int side = 0; side < 4; ++side)
    {
        const QAttribute margin = set.Find(*marginKeys[side]);
        if (margin.isSet)
            m_bindMargins[side] = margin.GetInteger();
    }
}

void QGfxView::SetAttributes(const QAttributes& i_attributes)
{
    // Before the first attach the keys are only collected. Afterwards the full merged set is
    // applied, so keys given earlier are read again instead of falling to their absent values.
    m_attributes.Merge(i_attributes);
    if (m_applied)
        ApplyAttributes(m_attributes);
}

// Canvas-facing defaults -------------------------------------------------------

bool QGfxView::IsMouseInside()
{
    return m_mouseInside != 0;
}

bool QGfxView::HasMouseCapture()
{
    // Asks the canvas each time, whereas IsMouseInside answers from a flag the canvas sets on the
    // view.
    return m_canvas != nullptr && m_canvas->GetCapture() == this;
}

void QGfxView::OnAttached()
{
}

void QGfxView::OnDetached()
{
}

void QGfxView::OnResize(int)
{
}

void QGfxView::ChildFrameChanged(QGfxView*)
{
}

void QGfxView::Relayout()
{
}

QGfxRectF QGfxView::GetCanvasRect(int i_which)
{
    return m_canvas != nullptr ? m_canvas->ViewToCanvasRect(this, i_which) : QGfxRectF();
}

bool QGfxView::IsMask()
{
    return m_mask != 0;
}

void QGfxView::Draw(QGfxPainter&, const QGfxDirtyArea&)
{
}

void QGfxView::DrawOver(QGfxPainter&, const QGfxDirtyArea&)
{
}

bool QGfxView::HitTest(QGfxPainter&, const QGfxPointF&)
{
    return true;
}

void QGfxView::OnMouseDrag(const QGfxCanvasEvent&)
{
}

void QGfxView::OnMouseEnter(const QGfxCanvasEvent&)
{
}

void QGfxView::OnMouseLeave(const QGfxCanvasEvent&)
{
}

void QGfxView::OnMouseHover(const QGfxCanvasEvent&)
{
}

void QGfxView::OnBroadcast(const QGfxCanvasEvent&)
{
}

bool QGfxView::AcceptsClicks()
{
    return m_click != 0 || m_conditionalClick != 0;
}

bool QGfxView::AcceptsClickAt(const QGfxCanvasEvent&)
{
    // The position is ignored and only the conditional flag counts, so a view with default flags
    // answers true in AcceptsClicks and false here.
    return m_conditionalClick != 0;
}

void QGfxView::OnFocusLost()
{
}

bool QGfxView::Paste(const std::string&)
{
    return false;
}

void QGfxView::OnDragEnter(const QGfxViewRequest&, const QGfxCanvasEvent&)
{
}

void QGfxView::OnDragOver(const QGfxViewRequest&, const QGfxCanvasEvent&)
{
}

void QGfxView::OnDragLeave(const QGfxViewRequest&, const QGfxCanvasEvent&)
{
}

bool QGfxView::AcceptsDrop(const QGfxViewRequest&)
{
    return false;
}

void QGfxView::OnDrop(const QGfxDropRecord&, const QGfxCanvasEvent&)
{
}

void QGfxView::OnDragEnd(const QGfxDropRecord&, const QGfxCanvasEvent&)
{
}

bool QGfxView::AttachToCanvas(IQGfxViewCanvas* i_canvas)
{
    m_canvas = i_canvas;
    if (m_applied)
        return false;
    // The canvas pointer is already set, so an override may use the canvas. m_applied follows
    // afterwards, so a SetAttributes call made from inside only merges and does not recurse. A
    // later attach skips all this and keeps the view's live state.
    ApplyAttributes(m_attributes);
    m_applied = 1;
    return true;
}

void QGfxView::SnapToTarget()
{
    if (m_current.alpha == m_target.alpha && m_current.frame == m_target.frame)
        return;
    // Written straight into the state, not through SetFrame: children are not laid out and
    // OnResize is not called.
    m_current.alpha = m_target.alpha;
    m_current.opacity = m_target.opacity;
    m_current.frame = m_target.frame;
    Invalidate();
}

bool QGfxView::StartAnimator(QGfxAnimator* i_animator)
{
    // Refused while detached, which is why Show, Hide and ChangeFrame take their immediate path
    // before creating an animator.
    if (m_canvas == nullptr)
        return false;
    m_canvas->GetAnimationManager().Start(i_animator, this);
    return true;
}

// State ----------------------------------------------------------------------

QGfxRectF QGfxView::GetBounds(int i_which) const
{
    const QGfxRectF& frame = GetFrame(i_which);
    return QGfxRectF(0.0f, 0.0f, frame.Width(), frame.Height());
}

float QGfxView::GetAlpha(int i_which) const
{
    const QGfxViewState& state = State(i_which);
    // The three factors multiply: alpha 1, opacity 0.5 and dim factor 0.4 draw at 0.2.
    return state.alpha * state.opacity * m_dimFactor;
}

void QGfxView::SetAlpha(float i_alpha, int i_which)
{
    // Does not redraw; the caller invalidates if the change must show.
    State(i_which).alpha = QGfxClampUnit(i_alpha);
}

void QGfxView::SetBindMargins(int32_t i_left, int32_t i_top, int32_t i_right, int32_t i_bottom)
{
    m_bindMargins[0] = i_left;
    m_bindMargins[1] = i_top;
    m_bindMargins[2] = i_right;
    m_bindMargins[3] = i_bottom;
}

void QGfxView::GetBindMargins(int32_t o_margins[4]) const
{
    std::copy(m_bindMargins, m_bindMargins + 4, o_margins);
}

QGfxRectF QGfxView::ApplyBindMargins(const QGfxRectF& i_frame, int i_which) const
{
    // Margins need a parent to measure from, and a floating view ignores them.
    if (m_parent == nullptr || m_floating)
        return i_frame;
    const QGfxRectF& parentFrame = m_parent->GetFrame(i_which);
    QGfxRectF frame = i_frame;
    // Handles one axis in the parent's own units. One margin moves the view and keeps its size,
    // two stretch it, none leaves it alone. In a parent 200 wide, a view from 10 to 60 with only a
    // right margin of 20 goes to 130..180; adding a left margin of 10 makes it 10..180.
    const auto bind = [](float& io_low, float& io_high, int32_t i_lowMargin, int32_t i_highMargin, float i_extent) {
        const float size = io_high - io_low;
        const bool lowSet = i_lowMargin != c_unsetMargin;
        const bool highSet = i_highMargin != c_unsetMargin;
        if (lowSet && !highSet)
        {
            io_low = static_cast<float>(i_lowMargin);
            io_high = io_low + size;
        }
        else if (!lowSet && highSet)
        {
            io_high = i_extent - static_cast<float>(i_highMargin);
            io_low = io_high - size;
        }
        else if (lowSet && highSet)
        {
            io_low = static_cast<float>(i_lowMargin);
            io_high = i_extent - static_cast<float>(i_highMargin);
        }
    };
    bind(frame.left, frame.right, m_bindMargins[0], m_bindMargins[2], parentFrame.Width());
    bind(frame.top, frame.bottom, m_bindMargins[1], m_bindMargins[3], parentFrame.Height());
    return frame;
}

void QGfxView::SetFrame(const QGfxRectF& i_frame, int i_which, bool i_force, bool i_tellParent)
{
    LayOut(i_frame, i_which, i_force, i_tellParent);
}

void QGfxView::LayOut(const QGfxRectF& i_frame, int i_which, bool i_force, bool i_tellParent)
{
    QGfxRectF frame = ApplyBindMargins(i_frame, i_which);
    if (i_which != c_current)
    {
        // The size is taken before the origin is cut, so snapping moves the view without resizing
        // it: 10.75..30.25 becomes 10..29.5. Truncation goes towards zero, so -0.5 becomes 0.
        const float width = frame.Width();
        const float height = frame.Height();
        frame.left = std::trunc(frame.left);
        frame.top = std::trunc(frame.top);
        frame.right = frame.left + width;
        frame.bottom = frame.top + height;
    }
    QGfxRectF& stored = State(i_which).frame;
    // Compared before the new frame overwrites the old one. i_force makes OnResize run even for an
    // equal size.
    const bool sizeChanged = i_force || stored.Width() != frame.Width() || stored.Height() != frame.Height();
    // Stored before the children are laid out, because their margins read this frame. They are
    // laid out without telling the parent, so a pass going down does not call ChildFrameChanged
    // back up.
    stored = frame;
    for (QGfxView* child : m_children)
        child->LayOut(child->GetFrame(i_which), i_which, false, false);
    if (sizeChanged)
        OnResize(i_which);
    if (i_tellParent && sizeChanged && i_which != c_current && m_parent != nullptr)
        m_parent->ChildFrameChanged(this);
}

// Tree -----------------------------------------------------------------------

QGfxView* QGfxView::AddChild(const QGfxRectF& i_frame, QGfxView* i_child)
{
    QASSERT(i_child);
    // Gives the child a frame in both states before it joins the tree, so it already has one when
    // OnViewAdded runs.
    i_child->SetFrame(i_frame, c_target, false);
    i_child->SetFrame(i_child->GetFrame(c_target), c_current, false);
    QGfxViewInternal::AddChild(i_child);
    if (m_canvas != nullptr)
        m_canvas->OnViewAdded(i_child);
    // Now that the child has its parent, its bind margins apply against it.
    i_child->SetFrame(i_frame, c_target, true);
    // Forced like the target pass before it, so OnResize runs for both states even if the size is
    // unchanged. Only the target pass also calls ChildFrameChanged on this view.
    i_child->SetFrame(i_frame, c_current, true);
    return i_child;
}

QGfxView* QGfxView::AddChild(const QGfxPointF& i_origin, const QGfxSizeF& i_size, QGfxView* i_child)
{
    return AddChild(QGfxRectF(i_origin.x, i_origin.y, i_origin.x + i_size.width, i_origin.y + i_size.height),
                    i_child);
}

QGfxView* QGfxView::AddChild(const QGfxSizeF& i_size, QGfxView* i_child)
{
    return AddChild(QGfxRectF(0.0f, 0.0f, i_size.width, i_size.height), i_child);
}

QGfxView* QGfxView::AddChild(const QGfxPointF& i_origin, QGfxView* i_child)
{
    QASSERT(i_child);
    return AddChild(i_origin, i_child->GetSize(c_target), i_child);
}

QGfxView* QGfxView::RemoveView(QGfxView* i_view)
{
    // Removal goes through the canvas, which keeps focus, capture and hover right.
    if (m_canvas == nullptr)
        QASSERT(false);
    return m_canvas->RemoveView(i_view);
}

// Moving and sizing ------------------------------------------------------------

void QGfxView::ChangeFrame(const QGfxRectF& i_frame, float i_seconds)
{
    if (m_canvas == nullptr)
    {
        SetFrame(i_frame, c_target, false);
        SetFrame(i_frame, c_current, false);
        return;
    }
    StartAnimator(new QGfxAnimator_Position(i_frame, i_seconds, 0));
}

void QGfxView::SetSize(float i_width, float i_height)
{
    // Only a size of zero both ways is ignored; 0 by 20 is accepted and collapses the width.
    if (i_width == 0.0f && i_height == 0.0f)
        return;
    const QGfxRectF& target = GetFrame(c_target);
    ChangeFrame(QGfxRectF(target.left, target.top, target.left + i_width, target.top + i_height), 0.0f);
}

void QGfxView::MoveTo(const QGfxPointF& i_origin)
{
    // Measured from the target, so a move made during an animation keeps the size the view is
    // heading for.
    const QGfxRectF& target = GetFrame(c_target);
    ChangeFrame(QGfxRectF(i_origin.x, i_origin.y, i_origin.x + target.Width(), i_origin.y + target.Height()), 0.0f);
}

void QGfxView::AnimateFrame(const QGfxRectF& i_frame, float i_seconds)
{
    ChangeFrame(i_frame, i_seconds < 0.0f ? 0.0f : i_seconds);
}

// Canvas services ----------------------------------------------------------------

bool QGfxView::IsFocused()
{
    return m_canvas != nullptr && m_canvas->GetFocus() == this;
}

void QGfxView::ResignFocus()
{
    if (m_canvas != nullptr)
        m_canvas->ResignFocus(this);
}

void QGfxView::InvalidateRect(const QGfxRectF& i_rect)
{
    if (m_canvas != nullptr)
        m_canvas->InvalidateRect(this, i_rect);
}

void QGfxView::RouteMouseEvent(int32_t i_type, const QGfxCanvasEvent& i_event)
{
    if (m_canvas != nullptr)
        m_canvas->RouteMouseEvent(this, i_type, i_event);
}

void QGfxView::PostRequest(const QGfxViewRequest& i_request)
{
    if (m_canvas != nullptr)
        m_canvas->PostRequest(i_request);
}

QGfxResource QGfxView::LoadResource(uint32_t i_type, const std::string& i_name)
{
    return m_canvas != nullptr ? m_canvas->LoadResource(i_type, i_name) : QGfxResource();
}

void QGfxView::ReleaseResource(const QGfxResource& i_resource)
{
    // Needs the canvas just as loading does, so a view must release its resources while still
    // attached.
    if (m_canvas != nullptr)
        m_canvas->ReleaseResource(i_resource);
}

std::string QGfxView::GetResourcePath(const std::string& i_name)
{
    return m_canvas != nullptr ? m_canvas->GetResourcePath(i_name) : std::string();
}
