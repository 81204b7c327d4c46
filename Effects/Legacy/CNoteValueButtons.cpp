/*
 * Sets the step of the clicked zone and remembers any step but 0.
 */
#include "Effects/Legacy/CNoteValueButtons.h"

int32_t CNoteValueButtons::Click(const ZvEventRecord& i_event)
{
    const int32_t zones = GetNumSteps();
    const int32_t current = GetStep();
    if (InsideMargins(i_event.h, i_event.v) && zones > 0) {
        const int32_t zone = ZoneOf(i_event.h - GetViewRect().left, zones);
        if (zone >= 0 && zone != current) {
            SetStep(zone);
            if (zone != 0)
                m_remembered = zone;
        } else if (zone == 0 && current == 0 && m_remembered > 0) {
            // Clicking zone 0 at step 0 with 4 remembered sets step 4.
            SetStep(m_remembered);
        }
    }
    // Runs even when the click changed nothing.
    if (HasMaster())
        MasterIdle();
    return 0;
}
