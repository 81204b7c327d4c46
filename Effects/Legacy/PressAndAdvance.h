#pragma once
// The click of the legacy push-style buttons: the view's highlight on while
// the button is held (the host idling meanwhile), then one step forward on
// the release, wherever the mouse is.
class CZLibView;

void PressAndAdvance(CZLibView& io_view);
