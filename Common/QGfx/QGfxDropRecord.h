#pragma once
// What a drop hands the view that receives it and the view that started the
// drag: the request's fields in the same order, then the view that took the
// drop. A receiver may read it as a request; the source tells from target
// whether the drop was taken.
#include "Common/QGfx/QGfxViewRequest.h"

struct QGfxDropRecord : QGfxViewRequest
{
    // The view that received the drop, or null when none did.
    QGfxView* target = nullptr;

    QGfxDropRecord() = default;
    explicit QGfxDropRecord(const QGfxViewRequest& i_request) : QGfxViewRequest(i_request) {}

    bool IsAccepted() const { return target != nullptr; }
};
