// Stands in for the resource generator's entry until the generator proper
// joins this folder: it only makes the output folder, so the build's
// resource step succeeds. Weak, so the generator's own main replaces it.
#include <cstdio>
#include <filesystem>
#include <system_error>

__attribute__((weak)) int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zovud-resgen <source Resources folder> <bundle Resources folder>\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);
    if (error) {
        std::fprintf(stderr, "zovud-resgen: cannot make %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    return 0;
}
