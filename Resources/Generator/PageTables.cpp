/*
 * Turns each .txt page table in a source folder into one numbered resource file in the bundle's
 * resource map. WritePageTables checks the file name first, then ReadTable validates and strips
 * the text, so a malformed source throws before its own output is opened. Files already written in
 * the same run stay.
 */
#include "Resources/Generator/PageTables.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Platform/BundleResourceNames.h"

namespace resgen {

namespace {

constexpr uint32_t c_pageTableType = 0x70677462u;  // 'pgtb'

// A table is text: comment lines start with '#', every other non-empty line
// is "page <n>: <control> | <control> ...". Comments and blank lines are left
// out of the resource.
std::string ReadTable(const std::filesystem::path& i_file)
{
    std::ifstream in(i_file);
    if (!in)
        throw std::runtime_error("cannot read " + i_file.string());
    std::string line;
    std::string table;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        // Finding the prefix at position 0 anchors it to the line's start. A line of spaces is not
        // empty, so it ends up here and throws.
        if (line.rfind("page ", 0) != 0 || line.find(':') == std::string::npos)
            throw std::runtime_error(i_file.string() + ":" + std::to_string(lineNumber) +
                                     ": expected \"page <n>: <controls>\"");
        table += line;
        table += '\n';
    }
    if (table.empty())
        throw std::runtime_error(i_file.string() + ": no pages");
    return table;
}

} // namespace

void WritePageTables(const std::filesystem::path& i_sources, const std::filesystem::path& i_resources)
{
    const std::filesystem::path map = i_resources / zovud::c_resourceMapFolder;
    std::filesystem::create_directories(map);
    for (const auto& entry : std::filesystem::directory_iterator(i_sources)) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::string stem = entry.path().stem().string();
        int number = 0;
        try {
            size_t used = 0;
            // stoi stops at the first non-digit, so "300a" gives 300 with used = 3; comparing with
            // the length 4 rejects it. Text without a number, or one too large for int, throws
            // from stoi itself and gets the same message.
            number = std::stoi(stem, &used);
            if (used != stem.size())
                throw std::invalid_argument(stem);
        } catch (const std::exception&) {
            throw std::runtime_error(entry.path().string() + ": file name must be the table's number");
        }
        // This range also keeps the int16_t cast below lossless.
        if (number < 300 || number > 900 || number % 100 != 0)
            throw std::runtime_error(entry.path().string() + ": page tables are numbered 300, 400, ... 900");
        const std::string table = ReadTable(entry.path());
        const std::filesystem::path out = map / zovud::ResourceFileName(c_pageTableType, int16_t(number));
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << table;
        // A failed open leaves the stream failed, so this test covers it too.
        if (!file)
            throw std::runtime_error("cannot write " + out.string());
    }
}

} // namespace resgen
