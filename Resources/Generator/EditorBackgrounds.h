#pragma once
// The backgrounds of the framework editors, each drawn from its label
// layout so the tests can check where every label lands.
#include <string>
#include <vector>

#include <cairo.h>

#include "Resources/Generator/LabelLayout.h"

namespace resgen {

// Every background the generator draws, with the controls the editor puts
// on it and the labels it prints for them.
const std::vector<BackgroundLayout>& BackgroundLayouts();

// The layout of that picture name; throws when there is none.
const BackgroundLayout& FindBackgroundLayout(const std::string& i_name);

// The tape delay's background (TapeDelayArt.cpp).
BackgroundLayout TapeDelayBackgroundLayout();

void DrawNb7Background(cairo_t* i_cr);

// The older effects' backgrounds drawn from a label layout (their art files).
BackgroundLayout MaximizerLayout();
BackgroundLayout DistortionLayout();
BackgroundLayout TapeToneLayout();
BackgroundLayout IxOrnelLayout();
BackgroundLayout LegacyProbeLayout();
void DrawPk4Panel(cairo_t* i_cr);

} // namespace resgen
