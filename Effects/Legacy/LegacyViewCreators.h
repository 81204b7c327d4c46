#pragma once
// The creators of the legacy view kinds, as the view registry calls them:
// no arguments, a new unattached view that the layout parser then
// initialises from its layout string. A failed allocation throws.
class CPlugInView;

CPlugInView* CreateZLibView();
CPlugInView* CreateToggleSwitch();
CPlugInView* CreateNeedleMeter();
CPlugInView* CreateBPMTapButton();
CPlugInView* CreateLEDDisplay();
CPlugInView* CreateLEDNumber();
CPlugInView* CreateZonedButton();
CPlugInView* CreateNoteValueButtons();
CPlugInView* CreatePushButton();
CPlugInView* CreateHoverButton();
CPlugInView* CreateClickArea();
