/*
 * Highlights and updates the view, then blocks until the mouse button is up; only after that does
 * the step advance.
 */
#include "Effects/Legacy/PressAndAdvance.h"

#include "Effects/Legacy/CZLibView.h"
#include "Platform/EditorEvents.h"

void PressAndAdvance(CZLibView& io_view)
{
    io_view.SetHighlighted(true);
    io_view.UpdateFromControl();
    while (zovud::StillDown())
        if (io_view.HasMaster())
            io_view.MasterIdle();
    io_view.SetHighlighted(false);
    io_view.AdvanceStep();
    io_view.UpdateFromControl();
}
