#pragma once
// Page tables: the 'pgtb' resources that tell the host how each product's
// controls are laid out on its control-surface pages.
#include <filesystem>

namespace resgen {

// Makes one 'pgtb' resource per <number>.txt in i_sources, numbered by the
// file name (300 to 900), into the bundle's resource map under i_resources.
// Throws std::runtime_error on a malformed source.
void WritePageTables(const std::filesystem::path& i_sources, const std::filesystem::path& i_resources);

} // namespace resgen
