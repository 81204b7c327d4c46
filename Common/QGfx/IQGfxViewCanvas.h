#pragma once
// What a view and its animators ask of the canvas they are attached to. The
// canvas implements it; views keep a pointer to it while attached. All
// rectangles are in canvas units unless said otherwise; which selects the
// current (0) or the target (1) state.
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxRectF.h"
#include "Common/QGfx/QGfxResource.h"

#include <cstdint>
#include <string>

class QGfxAnimationManager;
class QGfxPainter;
class QGfxView;
struct QGfxViewRequest;

class IQGfxViewCanvas
{
public:
    virtual ~IQGfxViewCanvas() = default;

    // Tree.
    // After a view was added under an attached parent: attaches its subtree.
    virtual void OnViewAdded(QGfxView* i_view) = 0;
    // Unlinks the view from the tree; answers it when found, else null.
    virtual QGfxView* RemoveView(QGfxView* i_view) = 0;
    // Relayout of the top-level branch holding the view (before it shows).
    virtual void RelayoutBranch(QGfxView* i_view) = 0;

    // Geometry and drawing.
    virtual QGfxRectF ViewToCanvasRect(QGfxView* i_view, int i_which) = 0;
    virtual void InvalidateView(QGfxView* i_view) = 0;
    // A rectangle in the view's own units.
    virtual void InvalidateRect(QGfxView* i_view, const QGfxRectF& i_rect) = 0;
    // Invalidates the old place, sets the current frame, invalidates the new place.
    virtual void MoveView(QGfxView* i_view, const QGfxRectF& i_frame) = 0;

    // Zoom step and scroll location of the view transform.
    virtual void SetZoomAndLocation(int32_t i_zoom, const QGfxPointF& i_location, int i_which) = 0;
    virtual int32_t GetZoom(int i_which) = 0;
    virtual QGfxPointF GetLocation(int i_which) = 0;

    // Focus, capture and events.
    virtual QGfxView* GetFocus() = 0;
    virtual QGfxView* GetCapture() = 0;
    // Answers false when the view is not the focus view.
    virtual bool ResignFocus(QGfxView* i_view) = 0;
    virtual void RouteMouseEvent(QGfxView* i_view, int32_t i_type, const QGfxCanvasEvent& i_event) = 0;
    virtual void PostRequest(const QGfxViewRequest& i_request) = 0;

    // Resources through the canvas's resource handler.
    virtual QGfxResource LoadResource(uint32_t i_type, const std::string& i_name) = 0;
    virtual void ReleaseResource(const QGfxResource& i_resource) = 0;
    virtual std::string GetResourcePath(const std::string& i_name) = 0;

    virtual QGfxAnimationManager& GetAnimationManager() = 0;
};
