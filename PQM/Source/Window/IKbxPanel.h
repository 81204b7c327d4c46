#pragma once
// A page of the drum tool's window that builds its own views and hears the
// window's messages, control changes and button clicks. The window holds its
// panels as members; neither owns the other through this interface.
#include <cstdint>

#include "Common/QGfx/EpMessage.h"

class CQPlugInUIShell;
class QGfxView;
class CKbxEventManager;

class IKbxPanel {
public:
    virtual ~IKbxPanel() = default;

    // Builds the panel's views on i_page. i_events may be null.
    virtual void CreateViews(CQPlugInUIShell* i_shell, QGfxView* i_page,
                             CKbxEventManager* i_events) = 0;
    virtual void ControlChanged(int32_t i_index, float i_value, int32_t i_step) = 0;
    virtual void HandleMessage(const EpMessage<4096>& i_message) = 0;
    // A click on one of the panel's buttons (the button's id).
    virtual void HandleCommand(int32_t i_id) = 0;
};
