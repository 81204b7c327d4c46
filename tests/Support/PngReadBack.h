#pragma once
// A PNG file read back with libpng as 8-bit RGB rows, for tests that check a
// written picture by its pixels (header only: the end-to-end tests link no
// support sources).
#include <png.h>
#include <string>
#include <vector>

namespace testsupport {

// The pixels, width and height; empty when the file cannot be read.
inline std::vector<uint8_t> ReadPngRgb(const std::string& i_path, int* o_width, int* o_height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, i_path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    *o_width = int(image.width);
    *o_height = int(image.height);
    return pixels;
}

} // namespace testsupport
