#pragma once
// The bundle's pictures: every filmstrip and PNG image the editors name,
// drawn here from code at the sizes and frame counts their names and
// controls imply (knobs that turn, buttons that light, meters that fill,
// backgrounds with legible labels).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Resources/Generator/ArtPainting.h"
#include "Resources/Generator/LabelLayout.h"

namespace resgen {

struct FilmstripArt {
    std::string name; // the resource's name without ".z"
    int width = 0;
    int height = 0;
    int frames = 0;
    // Stored the way the views that show them read them.
    bool useKeyAsFirstFrame = false;
    bool deltaGroups = false;
    bool pairedPressedFrames = false;
    // Not 0: the strip is also the bundle's numbered resource 'xxxx' of this
    // number (the older editors read strips by number).
    int resourceID = 0;
    std::function<void(cairo_t*, int i_frame)> draw;
    // For a strip whose frames print text: frame f's captions, the faces
    // they lie on and the parts they must keep clear of, as drawn (the label
    // checks cover them). Empty for strips without text.
    std::function<BackgroundLayout(int i_frame)> captions;
};

struct PngArt {
    std::string name; // the file name, extension included
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*)> draw;
};

const std::vector<FilmstripArt>& FilmstripCatalogue();

// Shapes other art files reuse. A knob at position t (0..1) on a
// panel-coloured square: a scale of ticks, a lit arc for the value (from the
// top for bipolar controls) and a body with a pointer.
void DrawKnob(cairo_t* cr, int w, int h, double t, bool bipolar);
// A rounded button with its caption, lit when on, sunk when pressed, and
// the caption's layout as it draws it.
void DrawLampButton(cairo_t* cr, int w, int h, const std::string& i_caption, bool i_on, bool i_pressed);
BackgroundLayout LampButtonCaption(int w, int h, const std::string& i_caption, bool i_on, bool i_pressed);
const std::vector<PngArt>& PngCatalogue();
// The drum tool window's pictures.
void AddDrumWindowArt(std::vector<PngArt>& io_pictures);
// The drum tool's Samples page pictures, appended to the catalogue.
void AddDrumSamplesArt(std::vector<PngArt>& io_pictures);

// The entry of that name, or null.
const FilmstripArt* FindFilmstrip(const std::string& i_name);

// Frame f of a strip exactly as the generator draws it.
Frame RenderFrame(const FilmstripArt& i_art, int i_frame);

// Writes every picture into the bundle's resource folder: "<name>.z" for
// the filmstrips, the PNG files under their names. Throws on failure.
void WriteArt(const std::filesystem::path& i_resources);

} // namespace resgen
