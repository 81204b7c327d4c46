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
    std::function<void(cairo_t*, int i_frame)> draw;
};

struct PngArt {
    std::string name; // the file name, extension included
    int width = 0;
    int height = 0;
    std::function<void(cairo_t*)> draw;
};

const std::vector<FilmstripArt>& FilmstripCatalogue();
const std::vector<PngArt>& PngCatalogue();

// The entry of that name, or null.
const FilmstripArt* FindFilmstrip(const std::string& i_name);

// Frame f of a strip exactly as the generator draws it.
Frame RenderFrame(const FilmstripArt& i_art, int i_frame);

// Writes every picture into the bundle's resource folder: "<name>.z" for
// the filmstrips, the PNG files under their names. Throws on failure.
void WriteArt(const std::filesystem::path& i_resources);

} // namespace resgen
