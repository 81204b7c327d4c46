/*
 * Checks that the pixels fill the picture, then feeds them to libpng row by row into a SafeFile's
 * stream. The path version opens and commits the file itself; the other leaves that to its caller.
 * A libpng error jumps back into the writer, which frees the structures and throws through the
 * file.
 */
#include "HostSim/PngFile.h"

#include <cstdio>
#include <png.h>

#include "HostSim/HostError.h"
#include "HostSim/SafeFile.h"

namespace hostsim {

namespace {

// libpng's own handlers print; the failure is reported once, by the caller.
void Refuse(png_structp i_png, png_const_charp)
{
    // libpng requires its error handler not to return; this lands in the setjmp branch of
    // WriteRgbPng.
    png_longjmp(i_png, 1);
}

void Ignore(png_structp, png_const_charp) {}

} // namespace

void WriteRgbPng(const std::string& i_path, int32_t i_width, int32_t i_height, const std::vector<uint8_t>& i_rgb)
{
    // Checked before the file is opened, so a wrong size creates nothing; 2 x 2 pixels need 12
    // bytes.
    if (i_width <= 0 || i_height <= 0 || i_rgb.size() != size_t(i_width) * size_t(i_height) * 3)
        throw HostError("no picture to write to " + i_path);
    SafeFile file(i_path);
    WriteRgbPng(file, i_width, i_height, i_rgb);
    file.Commit();
}

void WriteRgbPng(SafeFile& file, int32_t i_width, int32_t i_height, const std::vector<uint8_t>& i_rgb)
{
    if (i_width <= 0 || i_height <= 0 || i_rgb.size() != size_t(i_width) * size_t(i_height) * 3)
        throw HostError("no picture to write to " + file.Target());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &Refuse, &Ignore);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        file.Fail("out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        // Freed first, as Fail throws.
        png_destroy_write_struct(&png, &info);
        file.Fail("the picture could not be written");
    }
    png_init_io(png, file.Stream());
    png_set_IHDR(png, info, png_uint_32(i_width), png_uint_32(i_height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < i_height; ++y)
        png_write_row(png, i_rgb.data() + size_t(y) * size_t(i_width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace hostsim
