#pragma once
// Art of the older effects' editors: the shapes their filmstrips share and
// the hand-over of each product's strips to the catalogue. Each product
// draws its own strips in its own file (LegacyProbeArt.cpp, ...) and is
// listed in AddLegacyArt.
//
// The layouts of different products name the same file ("input.z",
// "background.z"), but their resource numbers differ: a product's strip is
// therefore stored as the numbered resource its layout gives (resourceID),
// found when no file of the layout's name exists, and its file is named
// "<product>.<what>.<w>x<h>.z" like all other art. A strip that a layout
// reads with a key frame is stored with one (useKeyAsFirstFrame).
#include <string>
#include <vector>

#include "Resources/Generator/ArtImages.h"

namespace resgen {

// A knob of the given frames, minimum to maximum.
FilmstripArt LegacyKnob(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_bipolar = false);
// A lever switch, one frame per caption (the lever's position and the
// caption of that position lit).
FilmstripArt LegacyToggle(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions);
// A row of zones, one frame per caption: zone k lit in frame k. Zone 0 lies
// before the start offset, then zones of the zone size.
FilmstripArt LegacyZones(const std::string& i_name, int i_w, int i_h, int i_start, int i_zoneSize,
                         std::vector<std::string> i_captions);
// A push button with two frames per step (plain, pressed), showing the
// step's caption.
FilmstripArt LegacyPushButton(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions);
// A one-frame picture stored as a key frame (layouts read backgrounds with
// the key flag).
FilmstripArt LegacyPicture(const std::string& i_name, int i_w, int i_h, std::function<void(cairo_t*)> i_draw);

// Each product's strips.
void AddLegacyProbeArt(std::vector<FilmstripArt>& io_strips);

// Every older effect's strips, in product order.
void AddLegacyArt(std::vector<FilmstripArt>& io_strips);

} // namespace resgen
