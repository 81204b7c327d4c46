#pragma once
// The root of one editor window's user interface. The canvas owns the view
// tree's root, the drawing surface and the animation manager; it converts
// between device pixels and canvas units under a zoom and a location,
// decides which view a mouse event reaches, keeps the keyboard focus, the
// mouse capture and the hover state, hands key and paste events to the focus
// view, gathers the areas to redraw for its host, paints the tree into the
// surface and runs the idle pass (queued events, hover, broadcast, animation
// tick, deferred deletion).
//
// Everything runs on the host's user-interface thread; nothing is locked.
// Events, conversions and painting need a surface: until Init they do
// nothing (and answer false or null).
#include "Common/QGfx/IQGfxCanvasEventHandler.h"
#include "Common/QGfx/IQGfxViewCanvas.h"
#include "Common/QGfx/QGfxAnimationManager.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxSizeF.h"
#include "Common/QGfx/QGfxViewRequest.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IQGfxCanvasHost;
class IQGfxCanvasResourceHandler;
class IQGfxSurface;
class QGfxPainter;
class QGfxRootView;
class QGfxView;

class QGfxCanvas : public IQGfxCanvasEventHandler, public sigc::trackable, public IQGfxViewCanvas
{
public:
    // The pixel written under every repainted rectangle before the views
    // are drawn: alpha 0xFF, red 0x00, green 0x8F, blue 0xAF.
    static constexpr uint32_t c_backgroundPixel = 0xFF008FAFu;
    // Largest side of the surface; larger requests are limited to it so the
    // pixel buffer's size stays representable.
    static constexpr int32_t c_maxSurfaceSide = 16384;
    // Most a fit zooms out (a scale of 1 / 1001); a larger rectangle is
    // shown at that scale, so the zoom arithmetic stays exact.
    static constexpr int32_t c_maxZoom = 1000000;

    // The canvas a view is attached to, or null.
    static QGfxCanvas* Of(QGfxView* i_view);

    QGfxCanvas();
    QGfxCanvas(const QGfxCanvas&) = delete;
    QGfxCanvas& operator=(const QGfxCanvas&) = delete;
    ~QGfxCanvas() override;

    // Events in device units.
    void OnEvent(QGfxCanvasEvent& io_event) override;
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseMove(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    virtual void DropFocus();

    // Set-up.
    virtual void Init(int32_t i_width, int32_t i_height, bool i_centreOnResize);
    virtual void SetHost(IQGfxCanvasHost* i_host);
    virtual void SetResourceHandler(IQGfxCanvasResourceHandler* i_handler);
    // The listener receives every key and mouse event after the views. When
    // it is a view, its canvas becomes this canvas.
    virtual void SetListener(IQGfxCanvasEventHandler* i_listener);
    virtual unsigned char* GetPixels();
    virtual void InvalidateAll();
    virtual void SetSize(int32_t i_width, int32_t i_height);
    virtual QGfxSizeF GetSize();

    // The view transform. A zoom step z gives the scale 1000 / (z + 1000).
    void SetZoomAndLocation(int32_t i_zoom, const QGfxPointF& i_location, int i_which) override;
    int32_t GetZoom(int i_which) override;
    QGfxPointF GetLocation(int i_which) override;
    virtual void ScrollStep(double i_delta);
    virtual void Nothing() {}

    // Focus and capture.
    bool ResignFocus(QGfxView* i_view) override;
    virtual void BringToFront(QGfxView* i_view);
    QGfxView* GetFocus() override;
    QGfxView* GetCapture() override;
    virtual void ClearFocus();
    virtual void LoseFocus();

    virtual QGfxSizeF GetSurfaceSize();
    virtual QGfxRectF GetContentBounds();
    virtual QGfxRootView* GetRoot();

    // Tree, invalidation and painting.
    void MoveView(QGfxView* i_view, const QGfxRectF& i_frame) override;
    QGfxView* RemoveView(QGfxView* i_view) override;
    // Unlinks the view at once and deletes it in the first idle pass that
    // finds no animation running.
    virtual void RemoveAndDelete(QGfxView* i_view);
    // Repaints a device rectangle of the pixel buffer.
    virtual void RenderRect(const QGfxRectF& i_deviceRect);
    virtual void PaintView(QGfxPainter& i_painter, QGfxView* i_view, const QGfxRectF& i_clip, int32_t i_which,
                           double i_alpha, double i_scale);
    void InvalidateView(QGfxView* i_view) override;
    void InvalidateRect(QGfxView* i_view, const QGfxRectF& i_rect) override;
    // One idle pass; the event is at the mouse position in device units.
    virtual void Idle(const QGfxCanvasEvent& i_event);
    virtual bool PasteToFocus(const std::string& i_text);
    virtual void SetViewValue(QGfxView* i_view, float i_value);
    virtual void SetViewStep(QGfxView* i_view, int32_t i_step);
    void RouteMouseEvent(QGfxView* i_view, int32_t i_type, const QGfxCanvasEvent& i_event) override;

    // Coordinates.
    QGfxRectF ViewToCanvasRect(QGfxView* i_view, int i_which) override;
    virtual QGfxRectF DeviceRectToCanvas(const QGfxRectF& i_rect);
    // Covers every touched pixel: left and top floored, right and bottom ceiled.
    virtual QGfxRectF CanvasRectToDevice(const QGfxRectF& i_rect);
    virtual QGfxPointF DeviceToCanvas(const QGfxPointF& i_point);
    virtual QGfxPointF CanvasToDevice(const QGfxPointF& i_point);

    // Resources through the resource handler.
    QGfxResource LoadResource(uint32_t i_type, const std::string& i_name) override;
    void ReleaseResource(const QGfxResource& i_resource) override;
    std::string GetResourcePath(const std::string& i_name) override;
    virtual QGfxPainter* GetPainter();
    virtual void CanvasRectToDeviceInPlace(QGfxRectF& io_rect);
    virtual QGfxCanvasEvent ToCanvasEvent(const QGfxCanvasEvent& i_event);
    void OnViewAdded(QGfxView* i_view) override;
    virtual void AccumulateBounds(QGfxView* i_view, QGfxRectF& io_bounds);
    // Hands the event to the view and its subtree, each in its own units.
    virtual void BroadcastEvent(QGfxView* i_view, const QGfxCanvasEvent& i_event);
    virtual void UpdateHover(const QGfxCanvasEvent& i_event, bool i_force);
    // Tells the views under the pointer that it moved, while no view holds
    // the mouse; a pointer resting on one spot is told once.
    void HoverViews(const QGfxCanvasEvent& i_event);
    // Takes a view request when none is pending: its view, if any, leaves
    // its parent and floats above the whole tree until the mouse-up.
    void PostRequest(const QGfxViewRequest& i_request) override;
    // The drag step of a pending request with a mouse event in canvas
    // units: tracks the accepting view under the mouse and tells it when
    // the drag enters, moves over and leaves it.
    void DragOver(const QGfxCanvasEvent& i_event);
    const QGfxViewRequest& GetPendingRequest() const { return m_pendingRequest; }
    QGfxView* GetDropTarget() const { return m_dropTarget; }

    void RelayoutBranch(QGfxView* i_view) override;
    QGfxAnimationManager& GetAnimationManager() override { return m_animationManager; }

    // Hit testing; canvas points unless said otherwise.
    QGfxView* FindViewAt(QGfxView* i_view, const QGfxPointF& i_point, bool i_includeDisabled);
    QGfxView* ViewAtPoint(const QGfxPointF& i_devicePoint, bool i_includeDisabled);
    // Topmost, deepest first; every view after its descendants.
    std::vector<QGfxView*> ViewsAt(const QGfxPointF& i_point, bool i_includeDisabled);

    // Animates the view transform so that the canvas rectangle fits the
    // canvas area (never magnifying) over i_seconds.
    void ZoomToRect(const QGfxRectF& i_rect, float i_seconds);

    // Inspection.
    const std::vector<QGfxRectF>& GetDirtyRects() const { return m_dirty; }
    const std::vector<QGfxView*>& GetHoverList() const { return m_hover; }
    const std::vector<QGfxView*>& GetDeferredDeletions() const { return m_deferred; }
    std::size_t GetQueuedEventCount() const { return m_eventQueue.size(); }
    double GetScale(int i_which) const { return State(i_which).scale; }
    double GetScrollAccumulator() const { return m_scrollAccumulator; }
    const QGfxPointF& GetPressPoint() const { return m_pressPoint; }
    IQGfxSurface* GetSurface() const { return m_surface.get(); }

private:
    struct TransformState
    {
        QGfxPointF location;
        int32_t zoom = 100;
        double scale = 1.0;
    };

    TransformState& State(int i_which) { return i_which != 0 ? m_targetState : m_currentState; }
    const TransformState& State(int i_which) const { return i_which != 0 ? m_targetState : m_currentState; }

    void AddDirty(const QGfxRectF& i_canvasRect);
    void FlushDirty();
    void StartCanvasAnimator(const QGfxPointF& i_location, int32_t i_zoom, float i_seconds, int i_curveKind);
    void CollectViewsAt(QGfxView* i_view, const QGfxPointF& i_point, bool i_includeDisabled,
                        std::vector<QGfxView*>& io_views);
    bool Passes(QGfxView* i_view, bool i_includeDisabled);
    bool Accepts(QGfxView* i_view, const QGfxPointF& i_point);
    QGfxCanvasEvent LocalTo(QGfxView* i_view, const QGfxCanvasEvent& i_event);
    bool IsInTree(QGfxView* i_view);
    // Clears every pointer the canvas keeps into a branch leaving the tree.
    void ForgetBranch(QGfxView* i_branch);
    // Ends the gesture of a view that was pressed and no longer takes part.
    static void EndGesture(QGfxView* i_view);
    // A mouse move and the mouse-up while a request is pending; events in
    // canvas units.
    void DragRequest(const QGfxCanvasEvent& i_event);
    void DropRequest(const QGfxCanvasEvent& i_event);
    // The rectangle moved by the negated canvas origin of the view.
    QGfxRectF RelativeTo(const QGfxRectF& i_rect, QGfxView* i_view);

    std::vector<QGfxRectF> m_dirty;
    std::unique_ptr<QGfxRootView> m_root;
    QGfxView* m_focus = nullptr;
    QGfxView* m_capture = nullptr;
    std::vector<QGfxView*> m_hover;
    QGfxPointF m_pressPoint;
    QGfxPointF m_lastRawPosition;
    QGfxPointF m_lastHoverPoint{-1.0e9f, -1.0e9f};
    std::vector<QGfxView*> m_deferred;
    IQGfxCanvasHost* m_host = nullptr;
    IQGfxCanvasResourceHandler* m_resourceHandler = nullptr;
    IQGfxCanvasEventHandler* m_listener = nullptr;
    bool m_centreOnResize = false;
    TransformState m_targetState;
    TransformState m_currentState;
    double m_scrollAccumulator = 0.0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<QGfxCanvasEvent> m_eventQueue;
    QGfxAnimationManager m_animationManager;
    QGfxViewRequest m_pendingRequest;
    QGfxView* m_dropTarget = nullptr;
    // Set while the drag itself moves the request's view in or out of the
    // root, which the request must not take for someone taking it away.
    bool m_movingDragged = false;
    std::unique_ptr<IQGfxSurface> m_surface;
    // The views of a mouse down still to be tried; a view removed while
    // they are tried leaves this list too.
    std::vector<QGfxView*> m_pressCandidates;
};
