#pragma once
// Writes an 8-bit RGB picture as a PNG file (libpng).
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

class SafeFile;

// i_rgb holds width x height x 3 bytes, rows top to bottom. Throws HostError
// when the file cannot be written.
void WriteRgbPng(const std::string& i_path, int32_t i_width, int32_t i_height, const std::vector<uint8_t>& i_rgb);
// The same into an open file, which the caller closes and puts in place.
void WriteRgbPng(SafeFile& io_file, int32_t i_width, int32_t i_height, const std::vector<uint8_t>& i_rgb);

} // namespace hostsim
