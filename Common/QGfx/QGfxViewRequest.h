#pragma once
// The envelope in which a view hands the canvas a message and, optionally, a
// view to drag. A request with a null source is no request.
#include "Common/QGfx/EpMessage.h"
#include "Common/QGfx/QGfxRectF.h"

class QGfxView;

struct QGfxViewRequest
{
    QGfxView* source = nullptr;
    EpMessage<4096> message;
    QGfxView* view = nullptr;
    // The dragged view's rectangle; zero when built, kept by the canvas
    // during the drag.
    QGfxRectF rect;

    QGfxViewRequest() = default;
    QGfxViewRequest(QGfxView* i_source, const EpMessage<4096>& i_message, QGfxView* i_view)
        : source(i_source), message(i_message), view(i_view)
    {
    }
};
