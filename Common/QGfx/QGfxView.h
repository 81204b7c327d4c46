#pragma once
// The base of every element of an editor: the canvas's root view, every
// widget and every container. A view reads its configuration from an
// attribute set, places itself inside its parent by bind margins, reports to
// its owners through four signals and receives drawing, mouse, keyboard,
// focus and drag-and-drop calls from the canvas through virtual operations
// whose defaults do nothing.
//
// Once a view is attached its frame and alpha change through animators, so
// the canvas can redraw the old and the new place; detached, they change at
// once. Operations that need the canvas do nothing, answer false or return an
// empty value while the view is detached.
#include "Common/QGfx/CNamedObject.h"
#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/IQGfxView.h"
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxAnimatedValue.h"
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfx/QGfxResource.h"
#include "Common/QGfx/QGfxSizeF.h"
#include "Common/QGfx/QGfxViewInternal.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class QGfxAnimator;
class QGfxPainter;
struct QGfxDirtyArea;
struct QGfxViewRequest;
struct QGfxDropRecord;

// The part of a view to draw, in the view's own units, with the drawing
// scale of the surface in both directions.
struct QGfxDirtyArea
{
    QGfxRectF rect;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

class QGfxView : public QGfxViewInternal, public IQGfxView, public sigc::trackable, public CNamedObject
{
public:
    using GestureSignal = sigc::signal<void, bool>;
    using ValueSignal = sigc::signal<void, float>;
    using StepSignal = sigc::signal<void, int32_t>;
    using FocusSignal = sigc::signal<void, int64_t, bool>;

    // Slider mouse-movement factors before any attribute sets them.
    static constexpr float c_defaultCoarseFactor = 1.0f;
    static constexpr float c_fineFactorRatio = 3.0f;

    explicit QGfxView(const QAttributes& i_attributes);
    QGfxView(const QGfxSizeF& i_size, const QAttributes& i_attributes);
    ~QGfxView() override;

    // Events from the canvas.
    void OnEvent(QGfxCanvasEvent& io_event) override;
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseMove(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;

    virtual bool IsVisible();
    // Fades in over i_seconds.
    virtual void Show(float i_seconds);
    // Fades out at the next animation tick.
    virtual void Hide();
    virtual void SetShown(bool i_shown);
    virtual bool IsShown(int i_which);
    // Disabling dims this view (its subtree through drawing) and stops it taking clicks.
    virtual void SetEnabled(bool i_enabled, float i_dimFactor);
    virtual bool IsEnabled();
    virtual void Invalidate();
    virtual float GetValue();
    virtual int32_t GetStep();
    virtual bool TracksHoverDuringCapture();
    virtual void DisconnectBindings();
    virtual const QAttributes& GetAttributes();
    virtual void ApplyAttributes(const QAttributes& i_attributes);
    virtual void SetAttributes(const QAttributes& i_attributes);
    virtual bool IsMouseInside();
    virtual bool HasMouseCapture();
    virtual void OnAttached();
    virtual void OnDetached();
    virtual void OnResize(int i_which);
    virtual void ChildFrameChanged(QGfxView* i_child);
    virtual void Relayout();
    virtual QGfxRectF GetCanvasRect(int i_which);
    virtual bool IsMask();
    virtual void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty);
    virtual void DrawOver(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty);
    virtual bool HitTest(QGfxPainter& i_painter, const QGfxPointF& i_point);
    virtual void OnMouseDrag(const QGfxCanvasEvent& i_event);
    virtual void OnMouseEnter(const QGfxCanvasEvent& i_event);
    virtual void OnMouseLeave(const QGfxCanvasEvent& i_event);
    // The pointer moved over the view with no button down.
    virtual void OnMouseHover(const QGfxCanvasEvent& i_event);
    virtual void OnBroadcast(const QGfxCanvasEvent& i_event);
    virtual bool AcceptsClicks();
    virtual bool AcceptsClickAt(const QGfxCanvasEvent& i_event);
    virtual void OnFocusLost();
    virtual bool Paste(const std::string& i_text);
    virtual void OnDragEnter(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event);
    virtual void OnDragOver(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event);
    virtual void OnDragLeave(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event);
    virtual bool AcceptsDrop(const QGfxViewRequest& i_request);
    virtual void OnDrop(const QGfxDropRecord& i_request, const QGfxCanvasEvent& i_event);
    virtual void OnDragEnd(const QGfxDropRecord& i_request, const QGfxCanvasEvent& i_event);
    virtual void SetValue(float i_value);
    virtual void SetStep(int32_t i_step);
    // Answers true at the first attach, which applies the view's own attributes.
    virtual bool AttachToCanvas(IQGfxViewCanvas* i_canvas);
    virtual void SnapToTarget();
    bool StartAnimator(QGfxAnimator* i_animator) override;

    // State.
    const QGfxRectF& GetFrame(int i_which) const { return State(i_which).frame; }
    QGfxRectF GetBounds(int i_which) const;
    QGfxSizeF GetSize(int i_which) const { return State(i_which).frame.Size(); }
    // Alpha x opacity x dim factor: what drawing uses.
    float GetAlpha(int i_which) const;
    // The stored alpha, which fades move.
    float GetStoredAlpha(int i_which) const { return State(i_which).alpha; }
    float GetOpacity(int i_which) const { return State(i_which).opacity; }
    float GetDimFactor() const { return m_dimFactor; }
    void SetAlpha(float i_alpha, int i_which);
    void SetBindMargins(int32_t i_left, int32_t i_top, int32_t i_right, int32_t i_bottom);
    void GetBindMargins(int32_t o_margins[4]) const;
    // Sets the frame of a state after applying the bind margins; the target
    // frame is snapped to a whole-pixel origin. i_tellParent off keeps the
    // parent's ChildFrameChanged from being called.
    void SetFrame(const QGfxRectF& i_frame, int i_which, bool i_force, bool i_tellParent = true);

    // Tree.
    QGfxView* AddChild(const QGfxRectF& i_frame, QGfxView* i_child);
    QGfxView* AddChild(const QGfxPointF& i_origin, const QGfxSizeF& i_size, QGfxView* i_child);
    QGfxView* AddChild(const QGfxSizeF& i_size, QGfxView* i_child);
    QGfxView* AddChild(const QGfxPointF& i_origin, QGfxView* i_child);
    using QGfxViewInternal::AddChild;
    QGfxView* RemoveView(QGfxView* i_view);

    // Moving and sizing.
    void SetSize(float i_width, float i_height);
    void MoveTo(const QGfxPointF& i_origin);
    void AnimateFrame(const QGfxRectF& i_frame, float i_seconds);

    // Signals.
    GestureSignal& SignalGesture() { return m_gestureSignal; }
    ValueSignal& SignalValue() { return m_valueSignal; }
    StepSignal& SignalStep() { return m_stepSignal; }
    FocusSignal& SignalFocus() { return m_focusSignal; }
    void EmitSignal2(float i_value) { m_valueSignal.emit(i_value); }
    void EmitSignal3(int32_t i_step) { m_stepSignal.emit(i_step); }

    // Canvas services.
    bool IsFocused();
    void ResignFocus();
    void InvalidateRect(const QGfxRectF& i_rect);
    void RouteMouseEvent(int32_t i_type, const QGfxCanvasEvent& i_event);
    void PostRequest(const QGfxViewRequest& i_request);
    QGfxResource LoadResource(uint32_t i_type, const std::string& i_name);
    void ReleaseResource(const QGfxResource& i_resource);
    std::string GetResourcePath(const std::string& i_name);

    // Configuration read from the attributes.
    int64_t GetId() const { return m_id; }
    QGfxAnimatedValue<QGfxColor>& BackgroundColor() { return m_backgroundColor; }
    bool IsReverseDirection() const { return m_reverseDirection != 0; }
    float GetCoarseFactor() const { return m_coarseFactor; }
    float GetFineFactor() const { return m_fineFactor; }
    float GetActiveFactor() const { return m_activeFactor; }
    void SetActiveFactor(float i_factor) { m_activeFactor = i_factor; }
    bool IsApplied() const { return m_applied != 0; }
    EpMessage<4096>& GetMessage() { return m_message; }

    // Maintained by the canvas.
    void SetMouseInside(bool i_inside) { m_mouseInside = i_inside ? 1 : 0; }
    // Stores a value or step as the view's own recorders do.
    void StoreValue(float i_value) { m_value = i_value; }
    void StoreStep(int32_t i_step) { m_step = i_step; }

protected:
    void SetClickFlag(bool i_click) { m_click = i_click ? 1 : 0; }
    void SetConditionalClickFlag(bool i_click) { m_conditionalClick = i_click ? 1 : 0; }

    GestureSignal m_gestureSignal;
    ValueSignal m_valueSignal;
    StepSignal m_stepSignal;
    FocusSignal m_focusSignal;
    QGfxAnimatedValue<QGfxColor> m_backgroundColor;
    uint8_t m_reverseDirection = 0;
    float m_coarseFactor = c_defaultCoarseFactor;
    float m_fineFactor = c_defaultCoarseFactor * c_fineFactorRatio;
    float m_activeFactor = c_defaultCoarseFactor;
    int64_t m_id = 0;
    uint8_t m_applied = 0;
    QAttributes m_attributes;
    EpMessage<4096> m_message;
    uint8_t m_mask = 0;
    uint8_t m_conditionalClick = 0;
    uint8_t m_click = 1;
    uint8_t m_enabled = 1;
    uint8_t m_savedConditionalClick = 0;
    uint8_t m_savedClick = 1;
    uint8_t m_mouseInside = 0;
    sigc::connection m_valueRecorder;
    sigc::connection m_stepRecorder;
    float m_value = 0.0f;
    int32_t m_step = 0;

private:
    void ConnectRecorders();
    void LayOut(const QGfxRectF& i_frame, int i_which, bool i_force, bool i_tellParent);
    QGfxRectF ApplyBindMargins(const QGfxRectF& i_frame, int i_which) const;
    void ChangeFrame(const QGfxRectF& i_frame, float i_seconds);
};
