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

// The strip as the numbered resource i_id, read with or without the key flag
// as the layout says.
FilmstripArt NumberedStrip(FilmstripArt i_art, int i_id, bool i_keyFrame);

// A knob of the given frames, minimum to maximum.
FilmstripArt LegacyKnob(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_bipolar = false);
// A lever switch, one frame per caption (the lever's position and the
// caption of that position lit).
FilmstripArt LegacyToggle(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions);
// A row of zones, one frame per caption: zone k lit in frame k. Zone 0 lies
// before the start offset, then zones of the zone size. With i_noneFirst
// (a zoned button whose step 0 selects no zone) frame 0 lights none and
// frame k + 1 lights zone k.
FilmstripArt LegacyZones(const std::string& i_name, int i_w, int i_h, int i_start, int i_zoneSize,
                         std::vector<std::string> i_captions, bool i_noneFirst = false);
// A push button with two frames per step (plain, pressed), showing the
// step's caption.
FilmstripArt LegacyPushButton(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions);
// A one-frame picture stored as a key frame (layouts read backgrounds with
// the key flag).
FilmstripArt LegacyPicture(const std::string& i_name, int i_w, int i_h, std::function<void(cairo_t*)> i_draw);
// A fader: a slot along the longer side and a cap at the frame's position
// (from the left, or from the bottom), the slot lit from its start to the
// cap, or with i_fillFromEnd from the cap to its end (a fader whose view
// shows its frames reversed, so that the fill grows with the value).
FilmstripArt LegacyFader(const std::string& i_name, int i_w, int i_h, int i_frames, bool i_fillFromEnd = false);
// A ladder of lamps along the longer side: frame k lights k lamps (frame 0
// all dark), green, then yellow, then red at the top.
FilmstripArt LegacyLadder(const std::string& i_name, int i_w, int i_h, int i_frames);
// A seven-segment digit: frame 0 dark, frame d + 1 shows digit d.
FilmstripArt LegacyDigit(const std::string& i_name, int i_w, int i_h);
// A decimal point: dark, lit.
FilmstripArt LegacyPoint(const std::string& i_name, int i_w, int i_h);
// One lit caption of several, one frame per caption.
FilmstripArt LegacyIndicator(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions);
// A tap button's animation: a flash at frame 0 fading to rest at the last.
FilmstripArt LegacyTapButton(const std::string& i_name, int i_w, int i_h, int i_frames, const std::string& i_caption);
// A bar with two frames per step (plain, hovered) showing the step's caption.
FilmstripArt LegacyHoverBar(const std::string& i_name, int i_w, int i_h, std::vector<std::string> i_captions);

// A background panel whose title and captions are a label layout's (the
// title band as high as the layout's band), so the label checks cover it;
// i_face draws what else the panel shows, under the labels.
struct BackgroundLayout;
FilmstripArt LegacyLabelledPanel(const BackgroundLayout& i_layout, bool i_keyFrame,
                                 std::function<void(cairo_t*)> i_face = {});

// Each product's strips.
void AddLegacyProbeArt(std::vector<FilmstripArt>& io_strips);
void AddTapeDelayArt(std::vector<FilmstripArt>& io_strips);
void AddDistortionArt(std::vector<FilmstripArt>& io_strips);
void AddTapeToneArt(std::vector<FilmstripArt>& io_strips);
void AddMaximizerArt(std::vector<FilmstripArt>& io_strips);
void AddIxOrnelArt(std::vector<FilmstripArt>& io_strips);
// Picture resources ('PICT', the key frame of a one-frame strip) made from
// frame 0 of a strip: the strip's name and the picture's resource number.
struct SPictureResource {
    const char* strip;
    int id;
};
const std::vector<SPictureResource>& PictureResources();

// Every older effect's strips, in product order.
void AddLegacyArt(std::vector<FilmstripArt>& io_strips);

} // namespace resgen
