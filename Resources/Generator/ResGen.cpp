// The build's resource generator: zovud-resgen <repo>/Resources <bundle>/Contents/Resources
// Each step makes one kind of bundle resource from its sources in the repository.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "Resources/Generator/ArtImages.h"
#include "Resources/Generator/PageTables.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zovud-resgen <source Resources folder> <bundle Resources folder>\n");
        return 2;
    }
    const std::filesystem::path source = argv[1];
    const std::filesystem::path target = argv[2];
    try {
        std::filesystem::create_directories(target);
        resgen::WritePageTables(source / "PageTables", target);
        resgen::WriteArt(target);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zovud-resgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
