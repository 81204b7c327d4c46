/*
 * Makes one default-constructed view of a fixed class per function and returns it as a
 * CPlugInView. The functions share one signature without arguments, so a single function pointer
 * type fits them all.
 */
#include "Effects/Legacy/LegacyViewCreators.h"

#include "Effects/Legacy/CBPMTapButton.h"
#include "Effects/Legacy/CClickArea.h"
#include "Effects/Legacy/CHoverButton.h"
#include "Effects/Legacy/CLEDDisplay.h"
#include "Effects/Legacy/CLEDNumber.h"
#include "Effects/Legacy/CNeedleMeter.h"
#include "Effects/Legacy/CNoteValueButtons.h"
#include "Effects/Legacy/CPushButton.h"
#include "Effects/Legacy/CToggleSwitch.h"
#include "Effects/Legacy/CZLibView.h"

CPlugInView* CreateZLibView()
{
    return new CZLibView();
}

CPlugInView* CreateToggleSwitch()
{
    return new CToggleSwitch();
}

CPlugInView* CreateNeedleMeter()
{
    return new CNeedleMeter();
}

CPlugInView* CreateBPMTapButton()
{
    return new CBPMTapButton();
}

CPlugInView* CreateLEDDisplay()
{
    return new CLEDDisplay();
}

CPlugInView* CreateLEDNumber()
{
    return new CLEDNumber();
}

CPlugInView* CreateZonedButton()
{
    // Until SetZones is called, start offset and zone size are both 0, so a click inside the view
    // finds no zone and leaves the step alone.
    return new CZonedButton();
}

CPlugInView* CreateNoteValueButtons()
{
    return new CNoteValueButtons();
}

CPlugInView* CreatePushButton()
{
    return new CPushButton();
}

CPlugInView* CreateHoverButton()
{
    return new CHoverButton();
}

CPlugInView* CreateClickArea()
{
    return new CClickArea();
}
