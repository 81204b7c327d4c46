/*
 * Advances the control one step per click and updates the picture at once.
 */
#include "Effects/Legacy/CToggleSwitch.h"

int32_t CToggleSwitch::Click(const ZvEventRecord&)
{
    AdvanceStep();
    UpdateFromControl();
    return 0;
}
