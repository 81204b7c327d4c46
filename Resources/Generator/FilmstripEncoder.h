#pragma once
// Writes filmstrip images (".z"): a key frame followed by zlib-compressed
// difference frames, in the form the bundle's filmstrip loader reads.
//
// Frames are given as 32-bit ARGB words, 0xAARRGGBB, width x height per
// frame, rows top down (cairo's ARGB32 read as words). Only red, green and
// blue are stored; alpha is dropped, so premultiplied art comes out as if
// drawn over black. Draw filmstrip art opaque.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zovud {

struct FilmstripOptions {
    // The reader's use-key flag (the views' a_useKeyAsFirstFrame): frame 0
    // is the key frame itself and needs no record. Without it every frame,
    // frame 0 included, is a record. The flag is not stored in the image;
    // encode with the value the reading view will use.
    bool useKeyAsFirstFrame = true;
    // Store frames in groups of three around a frame kept against the key
    // frame, so neighbours are small differences (header flag 2).
    bool deltaGroups = false;
    // Frames come in pairs, a state and its pressed look (header flag 16).
    bool pairedPressedFrames = false;
    int compressionLevel = 9;
};

struct FilmstripResult {
    std::vector<uint8_t> bytes;
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};

// With delta groups, a last frame whose number is 0 modulo 3 would need a
// group reference past the last record; such strips cannot be stored that way.
bool DeltaGroupsCanHold(size_t i_frameCount, bool i_useKeyAsFirstFrame);

FilmstripResult EncodeFilmstrip(uint32_t i_width, uint32_t i_height, const std::vector<std::vector<uint32_t>>& i_frames,
                                const FilmstripOptions& i_options);

} // namespace zovud
